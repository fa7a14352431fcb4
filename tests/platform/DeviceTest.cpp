// Device facts: the locale from the environment or a setter, keyboards,
// culture names and the runtime permissions.
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Culture.h"
#include "platform/device/Permissions.h"

namespace {

using platform::Device;
using Locale = Device::Locale;

// Exercises the static functions of Device, Culture and Permissions, comparing their results with
// tables of inputs or with values set just before. The state belongs to the process and not to a
// test object: environment variables stay set after a test, so both tests that read the locale
// from them first set or clear LC_ALL, LC_MESSAGES and LANG. Culture and the locale parser are
// checked as plain functions from a name to a result.
TEST(Device, ParsesPosixLocaleNames) {
    struct Case {
        const char* name;
        std::optional<Locale> expected;
    };
    // The accepted rows drop an encoding or modifier and fix the case, so "pt_BR.utf8@euro" gives
    // pt and BR, and "DE_at" gives de and AT. A language of three letters and a region of three
    // digits pass, but three letters as a region do not. A missing region is fine in "fr", while
    // the dangling underscore in "en_" spoils the whole name.
    const Case cases[] = {
        {"de_AT.UTF-8", Locale{"de", "AT"}},
        {"en_US", Locale{"en", "US"}},
        {"fr", Locale{"fr", ""}},
        {"pt_BR.utf8@euro", Locale{"pt", "BR"}},
        {"sr_RS@latin", Locale{"sr", "RS"}},
        {"es_419.UTF-8", Locale{"es", "419"}},
        {"DE_at", Locale{"de", "AT"}},
        {"fil_PH", Locale{"fil", "PH"}},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"en_", std::nullopt},
        {"english_US", std::nullopt},
        {"e1_US", std::nullopt},
        {"en_USA", std::nullopt},
        {"../../etc_XX", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::ParsePosixLocale(c.name), c.expected) << c.name;
}

TEST(Device, TheEnvironmentsFirstSetVariableNamesTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Locale expected;
    };
    // An empty LC_ALL counts as not set, so the second row moves on to LC_MESSAGES. "C.UTF-8" is
    // set and ends the search: it gives the default locale although fr_FR stands right behind it.
    const Case cases[] = {
        {"de_AT.UTF-8", "fr_FR", "it_IT", {"de", "AT"}},
        {"", "fr_FR.UTF-8", "it_IT", {"fr", "FR"}},
        {nullptr, nullptr, "it_IT.UTF-8", {"it", "IT"}},
        {"C.UTF-8", "fr_FR", "it_IT", Device::DefaultLocale()},
        {nullptr, nullptr, "not a locale", Device::DefaultLocale()},
        {nullptr, nullptr, nullptr, Device::DefaultLocale()},
    };
    for (const Case& c : cases) {
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        for (const auto& [name, value] : variables) {
            // Null removes the variable, while an empty string is stored as a value, and the table
            // needs both states. Writing all three in each round keeps one row's values out of the
            // next.
            if (value == nullptr) {
                unsetenv(name);
            } else {
                setenv(name, value, 1);
            }
        }
        EXPECT_EQ(Device::LocaleFromEnvironment(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
}

TEST(Device, LocaleAndKeyboardsComeFromTheEnvironmentUntilSet) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "pt_BR.UTF-8", 1);

    EXPECT_EQ(Device::GetLanguage(), "pt");
    EXPECT_EQ(Device::GetRegion(), "BR");
    EXPECT_EQ(Device::GetCultureName(), "pt-BR");
    // With no list set, the keyboards follow the locale, joined by an underscore where the culture
    // name has a hyphen.
    EXPECT_EQ(Device::GetKeyboardLanguages(), std::vector<std::string>{"pt_BR"});
    EXPECT_EQ(Device::GetPlatformName(), "Android");

    // An empty region also drops the separator, giving "en" and not "en-" or "en_".
    Device::SetLocale({"en", ""});
    EXPECT_EQ(Device::GetCultureName(), "en");
    EXPECT_EQ(Device::GetRegion(), "");
    EXPECT_EQ(Device::GetKeyboardLanguages(), std::vector<std::string>{"en"});

    // A list set explicitly replaces the one derived from the locale, and its order is kept.
    Device::SetKeyboardLanguages({"de_DE", "ja_JP"});
    EXPECT_EQ(Device::GetKeyboardLanguages(), (std::vector<std::string>{"de_DE", "ja_JP"}));
}

TEST(Culture, NamesEachLanguageInItself) {
    // The neutral name is the part before the first hyphen or underscore, in lower case, so script
    // and region both fall away here.
    EXPECT_EQ(platform::Culture::NeutralName("zh-Hant-TW"), "zh");
    EXPECT_EQ(platform::Culture::NeutralName("PT_br"), "pt");
    EXPECT_EQ(platform::Culture::NeutralName("en"), "en");
    EXPECT_EQ(platform::Culture::NativeLanguageName("pt-BR"), "português");
    EXPECT_EQ(platform::Culture::NativeLanguageName("en-GB"), "English");
    EXPECT_EQ(platform::Culture::NativeLanguageName("de"), "Deutsch");
    EXPECT_EQ(platform::Culture::NativeLanguageName("ar"), "العربية");
    EXPECT_EQ(platform::Culture::NativeLanguageName("zh"), "中文");
    // A well-formed but unknown code, an empty name, a lone separator and a language's English
    // name all give no value instead of a fallback.
    for (const char* unknown : {"xx-YY", "", "-", "english"}) {
        EXPECT_EQ(platform::Culture::NativeLanguageName(unknown), std::nullopt) << unknown;
    }
}

TEST(Permissions, NothingIsGrantedUntilSetAndRequestsAreRecorded) {
    using platform::Permissions;
    const char* storage = Permissions::WRITE_EXTERNAL_STORAGE;
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(storage));

    Permissions::RequestUserPermission(storage);
    Permissions::RequestUserPermission("android.permission.CAMERA");
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(storage)) << "a request grants nothing";
    EXPECT_EQ(Permissions::GetRequests(), (std::vector<std::string>{storage, "android.permission.CAMERA"}));

    // Granting twice and revoking once ends in not granted: the state is a flag, not a count.
    Permissions::SetGranted(storage, true);
    Permissions::SetGranted(storage, true);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(storage));
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission("android.permission.CAMERA"));
    Permissions::SetGranted(storage, false);
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(storage));
}

}  // namespace
