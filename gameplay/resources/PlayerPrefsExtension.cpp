/*
 * Stores types the preferences are not asked to hold directly, by converting them to text or int
 * on writing and back on reading.
 */
#include "gameplay/resources/PlayerPrefsExtension.h"

#include <charconv>
#include <system_error>

#include "platform/storage/PlayerPrefs.h"

namespace TBGameplay {

namespace {

// The whole text, an optional sign and digits, within 64 bits; else 0.
int64_t ParseDecimal(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but not a plus, so a plus is stepped over first.
    if (first != last && *first == '+') ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Requiring the parse to reach the end rejects "12abc", which would otherwise read as 12.
    if (error != std::errc() || end != last) return 0;
    return value;
}

}  // namespace

int64_t PlayerPrefsExtension::GetLong(const std::string& key, int64_t defaultValue) {
    const std::string text = platform::PlayerPrefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    return ParseDecimal(text);
}

void PlayerPrefsExtension::SetLong(const std::string& key, int64_t value) {
    platform::PlayerPrefs::SetString(key, std::to_string(value));
}

bool PlayerPrefsExtension::GetBool(const std::string& key, bool defaultValue) {
    // Exactly 1 means true, so a stored 2 reads as false.
    return platform::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsExtension::SetBool(const std::string& key, bool value) {
    platform::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace TBGameplay
