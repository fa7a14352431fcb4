/*
 * Writes the caller's text into the body label when both of them exist.
 */
#include "core/ui/PopUpInfo.h"

namespace TBCore::UI {

void PopUpInfo::Init(const std::optional<std::string>& bodyTextOverride) {
    if (!bodyTextOverride || bodyTextOverride->empty() || !m_bodyText) return;
    m_bodyText->SetText(*bodyTextOverride);
}

}  // namespace TBCore::UI
