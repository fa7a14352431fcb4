/*
 * Stores the consent manager it is given, sharing its ownership from then on.
 */
#include "core/facade/GDPRAccess.h"

#include "core/facade/AssignIfEmpty.h"

namespace TBCore {

Brolvane::GDPRAccess::GDPRAccess(std::shared_ptr<TBGDPR::GDPR::GDPRManager> gdprManager) {
    FacadeDetail::AssignIfEmpty(m_gdprManager, std::move(gdprManager));
}

}  // namespace TBCore
