// One parsed language file: its texts by dotted key, its arrays of texts by
// dotted path, its version and the language id it declares.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBLocalisation::Localisation {

class LocalisedLanguage {
public:
    // The file held something other than texts, arrays of texts and objects,
    // or a version that is not a 32-bit integer.
    struct ParseError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Reads the file's "text", "version" and "locale". Throws ParseError;
    // whatever was read before the failure stays.
    void ParseJsonData(const TBCore::Utils::JsonValue& root);
    // The text under a dotted key ("Generic.GameName"); null when a segment
    // is missing or the key names a table.
    const TBCore::Utils::JsonText* GetString(std::string_view key) const;

    // Empty when the file declared none.
    const std::string& GetID() const { return m_id; }
    int32_t GetVersion() const { return m_version; }
    // Nested tables whose leaves are texts.
    const TBCore::Utils::JsonTable& GetStrings() const { return m_strings; }
    const std::map<std::string, std::vector<std::string>>& GetArrays() const { return m_arrays; }

private:
    void ParseTable(const TBCore::Utils::JsonTable& table, TBCore::Utils::JsonTable& into, const std::string& path);
    void ParseArray(const TBCore::Utils::JsonList& list, const std::string& path);

    TBCore::Utils::JsonTable m_strings;
    int32_t m_version = 0;
    std::string m_id;
    std::map<std::string, std::vector<std::string>> m_arrays;
};

}  // namespace TBLocalisation::Localisation
