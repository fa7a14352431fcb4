/*
 * Forwards each look-up to one LocalisationManager, which Initialise makes and whose language
 * InitializeInGame sets. Until Initialise has run there is no manager, and the look-ups answer a
 * default instead: the fallback text, zero, an empty list or false.
 */
#include "core/localisation/TextManager.h"

#include "core/facade/CoreAccess.h"

namespace TBLocalisation::Localisation {

// The manager has to exist before InitializeInGame, which returns early without one. A second call
// replaces it, so a pointer taken from GetLocalisationManager before then must not be kept.
void TextManager::Initialise() {
    m_localisationManager = std::make_unique<LocalisationManager>();
    InitializeInGame();
}

void TextManager::InitializeInGame() {
    if (m_localisationManager == nullptr) return;
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    // Without a core the language code is nullopt, and the choice is left to SetLanguage.
    m_localisationManager->SetLanguage(core == nullptr ? std::nullopt : core->DeviceGetLanguageCode());
}

std::string TextManager::Get(const std::string& key) const {
    if (m_localisationManager == nullptr) return LocalisationManager::FALLBACK_TEXT;
    return m_localisationManager->GetString(key);
}

std::string TextManager::Get(const std::string& key, int index) const {
    if (m_localisationManager == nullptr) return LocalisationManager::FALLBACK_TEXT;
    return m_localisationManager->GetArrayEntry(key, index);
}

std::string TextManager::GetRandom(const std::string& arrayKey) const {
    if (m_localisationManager == nullptr) return LocalisationManager::FALLBACK_TEXT;
    return m_localisationManager->GetArrayRandomEntry(arrayKey);
}

int32_t TextManager::Count(const std::string& key) const {
    return m_localisationManager == nullptr ? 0 : m_localisationManager->GetArrayCount(key);
}

std::vector<std::string> TextManager::GetAll(const std::string& key) const {
    if (m_localisationManager == nullptr) return {};
    return m_localisationManager->GetArray(key);
}

bool TextManager::Contains(const std::string& key) const {
    return m_localisationManager != nullptr && m_localisationManager->Contains(key);
}

}  // namespace TBLocalisation::Localisation
