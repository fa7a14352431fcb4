/*
 * Looks up a text by key in the text manager, which is asked anew each time.
 */
#include "core/facade/LocalisationAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "core/localisation/TextManager.h"

namespace TBCore {

Brolvane::LocalisationAccess::LocalisationAccess(
    std::shared_ptr<TBLocalisation::Localisation::TextManager> textManager) {
    FacadeDetail::AssignIfEmpty(m_textManager, std::move(textManager));
}

std::string Brolvane::LocalisationAccess::GetLocalisedString(const std::string& key) const {
    // An empty text, not the key, comes back without a text manager.
    if (m_textManager == nullptr) return {};
    return m_textManager->Get(key);
}

}  // namespace TBCore
