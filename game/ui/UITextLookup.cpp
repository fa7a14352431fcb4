/*
 * Awake finds the text component; after that, a changed key is looked up, shown and reported to
 * the delegate. The last key handled is remembered, so setting the same key again costs no lookup.
 */
#include "game/ui/UITextLookup.h"

#include <optional>

#include "core/facade/Brolvane.h"
#include "core/facade/LocalisationAccess.h"
#include "platform/objects/GameObject.h"

namespace {

// None while there is no localisation; a missing key still answers, with the
// localisation's not-found text.
std::optional<std::string> LocalisedString(const std::string& key) {
    const TBCore::Brolvane::LocalisationAccess* localisation = TBCore::Brolvane::Localisation();
    if (localisation == nullptr) return std::nullopt;
    return localisation->GetLocalisedString(key);
}

}  // namespace

void UITextLookup::Awake() {
    m_textObject.Reset(GetGameObject().GetComponent<platform::Text>());
    LookupText();
}

void UITextLookup::SetText(const std::string& key) {
    m_stringKey = key;
    LookupText();
}

void UITextLookup::LookupText() {
    // A key set before Awake is only stored, as there is no text object yet; Awake then looks it
    // up.
    if (!m_textObject || m_stringKey == m_prevStringKey) return;
    if (std::optional<std::string> text = LocalisedString(m_stringKey)) {
        m_textObject->SetText(std::move(*text));
        // Called after the text is set, so the delegate finds the new text in place.
        if (m_delegate != nullptr) m_delegate->OnTextLocalised();
    }
    m_prevStringKey = m_stringKey;
}
