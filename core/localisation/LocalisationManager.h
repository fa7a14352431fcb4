// The languages read so far and the one texts are looked up in. Language
// files are text resources "Configs/Localisation/Localisation_" + id, read
// synchronously when a language is chosen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/localisation/LocalisedLanguage.h"

namespace TBLocalisation::Localisation {

class LocalisationManager {
public:
    static constexpr const char* FALLBACK_TEXT = "-KEY NOT FOUND-";
    static constexpr const char* DEFAULT_LANGUAGE_ID = "en";
    static constexpr const char* BASEFILENAME = "Localisation_";
    static constexpr const char* FILEEXTENSION = ".txt";
    static constexpr const char* FILEFOLDER = "Configs/Localisation";
    static constexpr const char* NOT_JSON_MESSAGE = "The text file is not in JSON format, ";

    // Tries the id, then its language before the first "_" ("pt" for
    // "pt_BR"), then English. A null or empty id goes straight to English.
    void SetLanguage(const std::optional<std::string>& languageID);
    void SetCurrentLanguage(const std::optional<std::string>& languageID) { SetLanguage(languageID); }
    // Reads and registers the file of that id under the id the file
    // declares; true when it was registered. A file no newer than the one
    // registered under its id changes nothing.
    bool ReadLanguageFile(const std::string& languageId);
    bool DoLanguageExist(const std::string& languageID) const;

    // "-KEY NOT FOUND-" without a current language or a text under the key.
    std::string GetString(std::string_view key) const;
    // Empty when there is no such array.
    std::vector<std::string> GetArray(const std::string& key) const;
    int32_t GetArrayCount(const std::string& key) const;
    // "-KEY NOT FOUND-" when there is no such array or no such entry.
    std::string GetArrayEntry(const std::string& key, int index) const;
    // Uniformly at random; "-KEY NOT FOUND-" for a missing or empty array.
    std::string GetArrayRandomEntry(const std::string& key) const;
    // Whether the current language's top-level table holds the key.
    bool Contains(const std::string& key) const;

    // The id the last SetLanguage chose; "en" before any.
    const std::string& GetCurrentLanguageID() const { return m_currentLanguageID; }
    const LocalisedLanguage* GetCurrentLanguage() const { return m_currentLanguage.get(); }

    // Where the file of a language id is found.
    static std::string FilePath(const std::string& languageId);

private:
    // Reads the id's file and answers whether a language is now registered
    // under that id.
    bool TryLanguage(const std::string& languageID);
    const std::vector<std::string>* FindArray(const std::string& key) const;

    std::string m_currentLanguageID = DEFAULT_LANGUAGE_ID;
    std::map<std::string, std::shared_ptr<const LocalisedLanguage>> m_languages;
    // Shared with the map, so a newer copy replacing it there never leaves
    // this dangling.
    std::shared_ptr<const LocalisedLanguage> m_currentLanguage;
};

}  // namespace TBLocalisation::Localisation
