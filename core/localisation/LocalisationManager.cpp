/*
 * Keeps one copy of each language read, keyed by the locale its file declares, and answers lookups
 * from the one chosen as current. SetLanguage works through its candidates, with ReadLanguageFile
 * loading, parsing and registering their files, then points m_currentLanguage at the result.
 * Lookups go through that pointer alone and return copies, so until a language has been found they
 * give the fallback text or an empty answer.
 */
#include "core/localisation/LocalisationManager.h"

#include "core/utils/json/JsonSerializer.h"
#include "platform/frame/Log.h"
#include "platform/frame/Random.h"
#include "platform/objects/Resources.h"

namespace TBLocalisation::Localisation {

namespace {

// The file name without its folders and its extension.
std::string FileNameWithoutExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Only the last dot counts: "Localisation_pt_BR.txt" becomes "Localisation_pt_BR".
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::shared_ptr<LocalisedLanguage> ParseLanguageFile(const std::string& text) {
    auto language = std::make_shared<LocalisedLanguage>();
    bool decoded = false;
    const TBCore::Utils::JsonValue root = TBCore::Utils::JsonSerializer::JsonDecode(text, decoded);
    try {
        // Thrown here to share the logging below with errors from ParseJsonData. Text that does
        // not decode leaves the new object unfilled, and ReadLanguageFile turns away a language
        // with an empty id.
        if (!decoded) throw LocalisedLanguage::ParseError("the text is not valid JSON");
        language->ParseJsonData(root);
    } catch (const LocalisedLanguage::ParseError& error) {
        platform::Log::Error(std::string(LocalisationManager::NOT_JSON_MESSAGE) + error.what());
    }
    return language;
}

}  // namespace

std::string LocalisationManager::FilePath(const std::string& languageId) {
    return std::string(FILEFOLDER) + "/" + FileNameWithoutExtension(BASEFILENAME + languageId + FILEEXTENSION);
}

// A file that declares another locale than the id asked for is registered
// under its locale but does not answer for the id, so the choice moves on
// to the next candidate instead of ending with no language at all.
void LocalisationManager::SetLanguage(const std::optional<std::string>& languageID) {
    // An empty id marks that no candidate has answered yet; the fallback to English further down
    // relies on it.
    m_currentLanguageID.clear();
    const std::string requested = languageID.value_or(std::string());
    if (!requested.empty() && TryLanguage(requested)) {
        m_currentLanguageID = requested;
    } else if (const size_t underscore = requested.find('_'); underscore != std::string::npos && underscore > 0) {
        // For "pt_BR" the underscore is at 2 and the base is "pt". An id that starts with "_" has
        // no base and goes on to English.
        const std::string base = requested.substr(0, underscore);
        if (TryLanguage(base)) m_currentLanguageID = base;
    }
    if (m_currentLanguageID.empty()) {
        m_currentLanguageID = DEFAULT_LANGUAGE_ID;
        if (!DoLanguageExist(DEFAULT_LANGUAGE_ID)) ReadLanguageFile(DEFAULT_LANGUAGE_ID);
    }
    const auto found = m_languages.find(m_currentLanguageID);
    if (found != m_languages.end()) {
        m_currentLanguage = found->second;
    } else {
        platform::Log::Error("LocalisationManager: no language file for \"" + m_currentLanguageID + "\"");
    }
}

bool LocalisationManager::ReadLanguageFile(const std::string& languageId) {
    const std::string path = FilePath(languageId);
    if (!platform::Resources::HasAsset(path)) return false;
    const std::optional<std::string> text = platform::Resources::LoadText(path);
    if (!text) return false;
    std::shared_ptr<LocalisedLanguage> language = ParseLanguageFile(*text);
    const std::string& id = language->GetID();
    if (id.empty()) return false;
    if (id != languageId) {
        platform::Log::Warning("LocalisationManager: " + path + " declares the locale \"" + id + "\"");
    }
    const auto registered = m_languages.find(id);
    if (registered != m_languages.end()) {
        // Equal versions count as not newer: with version 3 registered, a file of version 3 is
        // dropped and one of version 4 replaces it.
        if (registered->second->GetVersion() >= language->GetVersion()) return false;
        // emplace leaves an existing key untouched, so the old entry has to go first. If it is the
        // current language, lookups stay on the old copy until SetLanguage chooses it again.
        m_languages.erase(registered);
    }
    m_languages.emplace(id, std::move(language));
    return true;
}

bool LocalisationManager::DoLanguageExist(const std::string& languageID) const {
    return m_languages.contains(languageID);
}

std::string LocalisationManager::GetString(std::string_view key) const {
    const auto* text = m_currentLanguage == nullptr ? nullptr : m_currentLanguage->GetString(key);
    return text == nullptr ? std::string(FALLBACK_TEXT) : text->str();
}

std::vector<std::string> LocalisationManager::GetArray(const std::string& key) const {
    const std::vector<std::string>* array = FindArray(key);
    return array == nullptr ? std::vector<std::string>() : *array;
}

int32_t LocalisationManager::GetArrayCount(const std::string& key) const {
    const std::vector<std::string>* array = FindArray(key);
    return array == nullptr ? 0 : static_cast<int32_t>(array->size());
}

// An index outside the array answers as a missing key rather than reading
// past it.
std::string LocalisationManager::GetArrayEntry(const std::string& key, int index) const {
    const std::vector<std::string>* array = FindArray(key);
    if (array == nullptr || index < 0 || static_cast<size_t>(index) >= array->size()) return FALLBACK_TEXT;
    return (*array)[static_cast<size_t>(index)];
}

std::string LocalisationManager::GetArrayRandomEntry(const std::string& key) const {
    const std::vector<std::string>* array = FindArray(key);
    if (array == nullptr || array->empty()) return FALLBACK_TEXT;
    // Counts on Range leaving out its upper bound: three entries give indexes 0 to 2. An empty
    // array is turned away above, as it has no index to draw.
    return (*array)[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(array->size())))];
}

bool LocalisationManager::Contains(const std::string& key) const {
    return m_currentLanguage != nullptr && m_currentLanguage->GetStrings().Contains(key);
}

bool LocalisationManager::TryLanguage(const std::string& languageID) {
    // The result is not used, because false can also mean that the registered copy is already as
    // new; the registry itself gives the answer.
    ReadLanguageFile(languageID);
    return DoLanguageExist(languageID);
}

// Points into the current language, so the result holds only while m_currentLanguage keeps that
// language. The callers copy out what they need before returning.
const std::vector<std::string>* LocalisationManager::FindArray(const std::string& key) const {
    if (m_currentLanguage == nullptr) return nullptr;
    const auto& arrays = m_currentLanguage->GetArrays();
    const auto found = arrays.find(key);
    return found == arrays.end() ? nullptr : &found->second;
}

}  // namespace TBLocalisation::Localisation
