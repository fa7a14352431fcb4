// What the phone's settings say about its user: the platform, the locale
// (language and region) and the installed keyboard languages. On a desktop
// host the locale comes from the environment the first time it is asked for
// (LC_ALL, else LC_MESSAGES, else LANG, the first one set); tests and the
// runner may set it instead. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Device {
public:
    static constexpr const char* PLATFORM_NAME = "Android";

    // A language ("de", lower case) and an optional region ("AT", upper case,
    // or digits such as "419").
    struct Locale {
        std::string language;
        std::string region;
        bool operator==(const Locale&) const = default;
    };

    // Where neither the environment nor a setter names a usable locale.
    static Locale DefaultLocale() { return {"en", ""}; }

    static std::string GetPlatformName() { return PLATFORM_NAME; }

    static Locale GetLocale();
    static std::string GetLanguage();
    // Empty when the locale names no region.
    static std::string GetRegion();
    // The language tag: "de-AT", or "de" without a region.
    static std::string GetCultureName();
    static void SetLocale(Locale locale);

    // language[_REGION][.codeset][@modifier], as in "de_AT.UTF-8". None for
    // "C", "POSIX", an empty name or one whose parts are not letters and
    // digits of the usual lengths.
    static std::optional<Locale> ParsePosixLocale(std::string_view name);
    // The locale the environment names, else DefaultLocale().
    static Locale LocaleFromEnvironment();

    // The keyboard languages as the system names them ("en_GB"); until set,
    // one keyboard in the device's locale.
    static std::vector<std::string> GetKeyboardLanguages();
    static void SetKeyboardLanguages(std::vector<std::string> languages);
};

}  // namespace platform
