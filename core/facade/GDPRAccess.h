// Holds the consent manager for the process; consent is reached through its
// own events and the services linked to it.
#pragma once

#include <memory>

#include "core/facade/Brolvane.h"

namespace TBCore {

class Brolvane::GDPRAccess {
public:
    explicit GDPRAccess(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager);

private:
    std::shared_ptr<TBGDPR::GDPR::GDPRManager> m_gdprManager;
};

}  // namespace TBCore
