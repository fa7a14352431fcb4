/*
 * Cuts a culture name down to its lower-case language part and finds that in a sorted table of
 * native names. The table's codes are lower case and compared exactly, so the lookup depends on
 * NeutralName for its key.
 */
#include "platform/device/Culture.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

using NativeName = std::pair<std::string_view, std::string_view>;

// Sorted by language code.
constexpr std::array<NativeName, 34> NATIVE_NAMES = {{
    {"ar", "العربية"},
    {"bg", "български"},
    {"ca", "català"},
    {"cs", "čeština"},
    {"da", "dansk"},
    {"de", "Deutsch"},
    {"el", "Ελληνικά"},
    {"en", "English"},
    {"es", "español"},
    {"fi", "suomi"},
    {"fr", "français"},
    {"he", "עברית"},
    {"hi", "हिन्दी"},
    {"hr", "hrvatski"},
    {"hu", "magyar"},
    {"id", "Indonesia"},
    {"it", "italiano"},
    {"ja", "日本語"},
    {"ko", "한국어"},
    {"ms", "Melayu"},
    {"nb", "norsk bokmål"},
    {"nl", "Nederlands"},
    {"pl", "polski"},
    {"pt", "português"},
    {"ro", "română"},
    {"ru", "русский"},
    {"sk", "slovenčina"},
    {"sr", "српски"},
    {"sv", "svenska"},
    {"th", "ไทย"},
    {"tr", "Türkçe"},
    {"uk", "українська"},
    {"vi", "Tiếng Việt"},
    {"zh", "中文"},
}};

}  // namespace

std::string Culture::NeutralName(std::string_view cultureName) {
    // Without a separator find_first_of gives npos and substr keeps the whole name; an empty name
    // stays empty.
    std::string neutral(cultureName.substr(0, cultureName.find_first_of("-_")));
    for (char& c : neutral) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return neutral;
}

std::optional<std::string> Culture::NativeLanguageName(std::string_view cultureName) {
    const std::string neutral = NeutralName(cultureName);
    const auto byCode = [](const NativeName& entry, const std::string& code) { return entry.first < code; };
    // The binary search needs the table sorted by code; an entry out of order could make lookups
    // miss.
    const auto found = std::lower_bound(NATIVE_NAMES.begin(), NATIVE_NAMES.end(), neutral, byCode);
    // lower_bound gives the first code not below the key, so a miss shows only by comparing: "et"
    // lands on "fi".
    if (found == NATIVE_NAMES.end() || found->first != neutral) return std::nullopt;
    return std::string(found->second);
}

}  // namespace platform
