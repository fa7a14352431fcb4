// The localisation service behind the facade: every text the player reads,
// by dotted key, in the device's language or else in English. Look-ups
// never fail: a missing key gives "-KEY NOT FOUND-".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/localisation/LocalisationManager.h"

namespace TBLocalisation::Localisation {

class TextManager {
public:
    static constexpr const char* kTypeName = "TBLocalisation.Localisation.TextManager";

    // Called once by start-up: makes the manager and picks the language.
    void Initialise();
    // Picks the language from the device's language code ("en_GB", "zh_Hant").
    void InitializeInGame();

    std::string Get(const std::string& key) const;
    // Entry `index` of the array at the dotted path.
    std::string Get(const std::string& key, int index) const;
    std::string GetRandom(const std::string& arrayKey) const;
    int32_t Count(const std::string& key) const;
    std::vector<std::string> GetAll(const std::string& key) const;
    // Whether the current language's top-level table holds the key; a
    // dotted key is never found.
    bool Contains(const std::string& key) const;

    // Null before Initialise.
    const LocalisationManager* GetLocalisationManager() const { return m_localisationManager.get(); }

private:
    std::unique_ptr<LocalisationManager> m_localisationManager;
};

}  // namespace TBLocalisation::Localisation
