// Localised texts by dotted key.
#pragma once

#include <memory>
#include <string>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::LocalisationAccess {
public:
    // The manager may be null; lookups then give empty texts.
    explicit LocalisationAccess(std::shared_ptr<TBLocalisation::Localisation::TextManager> textManager);

    // Returned by value, so the caller's text stays valid whatever later happens to the manager.
    std::string GetLocalisedString(const std::string& key) const;

private:
    std::shared_ptr<TBLocalisation::Localisation::TextManager> m_textManager;
};

}  // namespace TBCore
