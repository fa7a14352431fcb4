/*
 * Answers locale and keyboard languages from values that were set, or else from the process
 * environment. The environment is read once, when a locale is first needed, and the result is kept
 * until SetLocale replaces it. Keyboard languages that were not set are derived from the current
 * locale at each call. One mutex guards both values, and the public getters return copies.
 */
#include "platform/device/Device.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex s_mutex;
std::optional<Device::Locale> s_locale;
std::optional<std::vector<std::string>> s_keyboards;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) return false;
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool IsLanguage(std::string_view text) {
    return (text.size() == 2 || text.size() == 3) && AllOf(text, IsAsciiLetter);
}

bool IsRegion(std::string_view text) {
    return (text.size() == 2 && AllOf(text, IsAsciiLetter)) || (text.size() == 3 && AllOf(text, IsAsciiDigit));
}

// The first variable that is set and not empty, as the C library picks the
// locale of its messages.
std::string_view EnvironmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// Called with the mutex held.
const Device::Locale& CurrentLocale() {
    if (!s_locale) s_locale = Device::LocaleFromEnvironment();
    return *s_locale;
}

}  // namespace

Device::Locale Device::GetLocale() {
    std::lock_guard lock(s_mutex);
    return CurrentLocale();
}

std::string Device::GetLanguage() { return GetLocale().language; }

std::string Device::GetRegion() { return GetLocale().region; }

std::string Device::GetCultureName() {
    // One copy serves both parts, so a SetLocale on another thread cannot mix the language of one
    // locale with the region of another.
    const Locale locale = GetLocale();
    return locale.region.empty() ? locale.language : locale.language + "-" + locale.region;
}

void Device::SetLocale(Locale locale) {
    std::lock_guard lock(s_mutex);
    s_locale = std::move(locale);
}

std::optional<Device::Locale> Device::ParsePosixLocale(std::string_view name) {
    // Modifier first, then codeset: "de_AT.UTF-8@euro" becomes "de_AT.UTF-8", then "de_AT". A
    // missing mark gives npos, which keeps the whole name.
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    if (name == "C" || name == "POSIX") return std::nullopt;
    const size_t underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    const std::string_view region =
        underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
    // Also refuses the empty name that EnvironmentLocaleName gives when no variable is set, so
    // LocaleFromEnvironment falls back to the default.
    if (!IsLanguage(language)) return std::nullopt;
    // The region may be absent but not malformed: "en" passes with an empty region, "en_" is
    // refused.
    if (underscore != std::string_view::npos && !IsRegion(region)) return std::nullopt;
    return Locale{Lower(language), Upper(region)};
}

Device::Locale Device::LocaleFromEnvironment() {
    return ParsePosixLocale(EnvironmentLocaleName()).value_or(DefaultLocale());
}

std::vector<std::string> Device::GetKeyboardLanguages() {
    std::lock_guard lock(s_mutex);
    // A list that was set is returned as it is, even when empty.
    if (s_keyboards) return *s_keyboards;
    // GetLocale would lock the mutex already held here, and std::mutex is not recursive.
    const Locale& locale = CurrentLocale();
    // Joined with an underscore, "pt_BR", where GetCultureName uses a hyphen.
    return {locale.region.empty() ? locale.language : locale.language + "_" + locale.region};
}

void Device::SetKeyboardLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(s_mutex);
    s_keyboards = std::move(languages);
}

}  // namespace platform
