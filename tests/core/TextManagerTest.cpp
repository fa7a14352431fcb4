/*
 * Checks how language files are registered, chosen and searched, using small JSON files that each
 * test registers as text resources. Setting a language reads the file for its id, registers it
 * under the locale the file declares, and falls back to the part before the underscore and then to
 * English. Lookups walk dotted keys through the current language and answer a fixed fallback text
 * when there is no text to give. The last tests go through the text manager, which passes its
 * questions on to a localisation manager that exists only after initialisation. A file must be
 * registered before the language is set, since that is when it is read.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/localisation/LocalisationManager.h"
#include "core/localisation/TextManager.h"
#include "platform/frame/Random.h"
#include "platform/objects/Resources.h"
#include "tests/support/LogCapture.h"

namespace {

using TBLocalisation::Localisation::LocalisationManager;
using TBLocalisation::Localisation::TextManager;

constexpr const char* NOT_FOUND = LocalisationManager::FALLBACK_TEXT;

// Uses the path the manager itself derives from the id, so a later read of that id finds this
// text. Registering the same id again puts a new file in its place, which the version test relies
// on.
void RegisterFile(const std::string& id, const std::string& json) {
    platform::Resources::RegisterText(LocalisationManager::FilePath(id), json);
}

// A file declaring `locale` whose "Hello" text names the file it came from.
void RegisterGreeting(const std::string& fileId, const std::string& locale, int version = 1) {
    // The version goes in as a bare number and the rest as quoted text. File "de" with locale
    // "de_DE" becomes {"locale":"de_DE","version":1,"text":{"Hello":"hello from de v1"}}.
    RegisterFile(fileId, R"({"locale":")" + locale + R"(","version":)" + std::to_string(version) +
                             R"(,"text":{"Hello":"hello from )" + fileId + " v" + std::to_string(version) + R"("}})");
}

// "Tips" exists both at the root with two entries and under "Hints" with three, so a lookup that
// ignored the path would give the wrong count.
const char* const kEnglish = R"({
    "locale": "en", "version": 1,
    "text": {
        "Generic": {"GameName": "Quillhaven", "Level": "Level {0}"},
        "SettingsScreen": {"EmailSubject": "{0} support"},
        "Tips": ["one", "two"],
        "Hints": {"Tips": ["a", "b", "c"], "None": []}
    }
})";

TEST(LocalisationManager, LooksUpTextsByDottedKey) {
    RegisterFile("en", kEnglish);
    LocalisationManager manager;
    manager.SetLanguage("en");

    struct Case {
        const char* key;
        const char* expected;
    };
    // A key has to end exactly on a text. Stopping at a table ("Generic") or an array ("Tips"),
    // going on past a text, and leaving a segment empty on either side of a dot all give the
    // fallback.
    const Case cases[] = {
        {"Generic.GameName", "Quillhaven"},
        {"SettingsScreen.EmailSubject", "{0} support"},
        {"Generic", NOT_FOUND},
        {"Generic.GameName.Extra", NOT_FOUND},
        {"Generic.Missing", NOT_FOUND},
        {"Missing.Key", NOT_FOUND},
        {"Tips", NOT_FOUND},
        {"", NOT_FOUND},
        {"Generic.", NOT_FOUND},
        {".Generic", NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(manager.GetString(c.key), c.expected) << c.key;
    // Contains answers for a group of texts and not for a single text, so the same key can be
    // found by GetString and still be false here.
    EXPECT_TRUE(manager.Contains("Generic"));
    EXPECT_FALSE(manager.Contains("Generic.GameName"));
}

TEST(LocalisationManager, ArraysByDottedPath) {
    RegisterFile("en", kEnglish);
    LocalisationManager manager;
    manager.SetLanguage("en");

    EXPECT_EQ(manager.GetArray("Tips"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(manager.GetArrayCount("Tips"), 2);
    EXPECT_EQ(manager.GetArrayCount("Hints.Tips"), 3);
    EXPECT_EQ(manager.GetArrayEntry("Hints.Tips", 1), "b");
    EXPECT_EQ(manager.GetArrayCount("Missing"), 0);
    // "Hints" is there but is a table, which reads as an empty array, just as a missing path does.
    EXPECT_TRUE(manager.GetArray("Hints").empty());
    // The array has three entries, so the valid indexes are 0 to 2 and these two lie just outside.
    for (int index : {-1, 3}) EXPECT_EQ(manager.GetArrayEntry("Hints.Tips", index), NOT_FOUND) << index;
    EXPECT_EQ(manager.GetArrayEntry("Missing", 0), NOT_FOUND);
    EXPECT_EQ(manager.GetArrayRandomEntry("Hints.None"), NOT_FOUND);
    EXPECT_EQ(manager.GetArrayRandomEntry("Missing"), NOT_FOUND);

    // The fixed seed makes the draws repeatable. Comparing the whole set asks for each of the
    // three entries to turn up and for nothing else to.
    platform::Random::InitState(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 100; ++i) drawn.insert(manager.GetArrayRandomEntry("Hints.Tips"));
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
}

// An id of "en" alone does not show that English was loaded, so each case also gives the text
// expected for "Hello". Without a usable file the id is still "en", but the text is the fallback.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> files;
    std::optional<std::string> deviceCode;
    const char* expectedId;
    const char* expectedHello;
};

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoice, PicksTheCodeThenItsLanguageThenEnglish) {
    const ChoiceCase& c = GetParam();
    // Each file declares its own id as its locale, so it can be found under the id it was read by.
    for (const std::string& id : c.files) RegisterGreeting(id, id);
    LocalisationManager manager;
    manager.SetLanguage(c.deviceCode);
    EXPECT_EQ(manager.GetCurrentLanguageID(), c.expectedId);
    EXPECT_EQ(manager.GetString("Hello"), c.expectedHello);
}

// "pt_BR" has no file in the second case, so the part before the underscore, "pt", is tried next.
// "_de" has nothing before its underscore, so no base is tried and English answers even though a
// "de" file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(ChoiceCase{"exact", {"en", "de"}, "de", "de", "hello from de v1"},
                      ChoiceCase{"region falls back to its language", {"en", "pt"}, "pt_BR", "pt", "hello from pt v1"},
                      ChoiceCase{"script falls back to its language", {"zh"}, "zh_Hant", "zh", "hello from zh v1"},
                      ChoiceCase{"region file wins over language", {"pt", "pt_BR"}, "pt_BR", "pt_BR",
                                 "hello from pt_BR v1"},
                      ChoiceCase{"missing language", {"en", "de"}, "fr_FR", "en", "hello from en v1"},
                      ChoiceCase{"leading underscore tries no base", {"en", "de"}, "_de", "en", "hello from en v1"},
                      ChoiceCase{"no code", {"en", "de"}, std::nullopt, "en", "hello from en v1"},
                      ChoiceCase{"empty code", {"en", "de"}, "", "en", "hello from en v1"},
                      ChoiceCase{"no English needed", {"de"}, "de", "de", "hello from de v1"},
                      ChoiceCase{"nothing to fall back on", {"de"}, "fr", "en", NOT_FOUND}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "no code"
        // becomes "no_code". Two case names must not become equal this way, as the names have to
        // be unique.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// A file declaring another locale registers under that locale; the language
// asked for then counts as missing, so English answers instead of nothing.
TEST(LocalisationManager, AFileDeclaringAnotherLocaleFallsBackToEnglish) {
    RegisterGreeting("en", "en");
    RegisterGreeting("de", "de_DE");
    testsupport::LogCapture log;
    LocalisationManager manager;

    manager.SetLanguage("de");

    EXPECT_EQ(manager.GetCurrentLanguageID(), "en");
    EXPECT_EQ(manager.GetString("Hello"), "hello from en v1");
    EXPECT_TRUE(manager.DoLanguageExist("de_DE"));
    EXPECT_FALSE(manager.DoLanguageExist("de"));
    // The log names the locale the file declared, which tells a maintainer where the texts ended
    // up.
    EXPECT_TRUE(log.Contains("de_DE"));
}

TEST(LocalisationManager, OnlyANewerFileReplacesARegisteredOne) {
    RegisterGreeting("en", "en", 2);
    LocalisationManager manager;
    manager.SetLanguage("en");
    // False here means that nothing new was registered; the file itself is readable.
    EXPECT_FALSE(manager.ReadLanguageFile("en")) << "the same version again";

    RegisterGreeting("en", "en", 1);
    // Setting the language that is already current reads its file again. Version 1 is older than
    // the registered 2, so the old texts stay; version 3 further down replaces them.
    manager.SetLanguage("en");
    EXPECT_EQ(manager.GetString("Hello"), "hello from en v2");

    RegisterGreeting("en", "en", 3);
    // This pointer is used only until the next SetLanguage, which replaces the language; after
    // that the current one is fetched anew.
    const TBLocalisation::Localisation::LocalisedLanguage* before = manager.GetCurrentLanguage();
    EXPECT_EQ(before->GetVersion(), 2);
    manager.SetLanguage("en");
    EXPECT_EQ(manager.GetString("Hello"), "hello from en v3");
    EXPECT_EQ(manager.GetCurrentLanguage()->GetVersion(), 3);
}

// Here "registered" is the result expected from ReadLanguageFile, while key and expected are
// checked after the language has been set.
struct BrokenFileCase {
    const char* name;
    const char* json;
    bool registered;
    const char* key;
    const char* expected;
};

// Every failure is logged; a file that got as far as its locale is kept with
// what was read before the failure.
TEST(LocalisationManager, BrokenFilesAreLoggedAndKeepWhatWasRead) {
    // A version that is not a whole number, or a "text" that is not an object, leaves nothing
    // registered even though the locale is present. With no "text" at all the language is
    // registered but has no texts. In the two cases with a stray number, "A" and "N.A" come before
    // it and so survive.
    const BrokenFileCase cases[] = {
        {"not JSON", "this is not JSON", false, "A", NOT_FOUND},
        {"not an object", R"(["en"])", false, "A", NOT_FOUND},
        {"text version", R"({"locale":"en","version":"1","text":{"A":"a"}})", false, "A", NOT_FOUND},
        {"fractional version", R"({"locale":"en","version":1.5,"text":{"A":"a"}})", false, "A", NOT_FOUND},
        {"text is a list", R"({"locale":"en","version":1,"text":["a"]})", false, "A", NOT_FOUND},
        {"number among texts", R"({"locale":"en","version":1,"text":{"A":"a","B":5,"C":"c"}})", true, "A", "a"},
        {"number in an array", R"({"locale":"en","version":1,"text":{"N":{"A":"a"},"L":["x",1]}})", true, "N.A",
         "a"},
        {"no text", R"({"locale":"en","version":1})", true, "A", NOT_FOUND},
    };
    for (const BrokenFileCase& c : cases) {
        platform::Resources::RegisterText(LocalisationManager::FilePath("en"), c.json);
        testsupport::LogCapture log;
        // A new manager for each case keeps the version rule out of the way: a language kept from
        // an earlier case would turn down another file of version 1.
        LocalisationManager manager;
        EXPECT_EQ(manager.ReadLanguageFile("en"), c.registered) << c.name;
        // The same message covers well-formed JSON of the wrong shape, not only text that fails to
        // parse.
        EXPECT_TRUE(log.Contains(LocalisationManager::NOT_JSON_MESSAGE)) << c.name;
        manager.SetLanguage("en");
        EXPECT_EQ(manager.GetString(c.key), c.expected) << c.name;
    }
}

TEST(LocalisationManager, AFileWithoutLocaleIsNotRegistered) {
    RegisterFile("en", R"({"version":1,"text":{"A":"a"}})");
    LocalisationManager manager;
    EXPECT_FALSE(manager.ReadLanguageFile("en"));
    EXPECT_FALSE(manager.DoLanguageExist("en"));
    // The missing locale must not turn into a language registered under an empty id.
    EXPECT_FALSE(manager.DoLanguageExist(""));
}

// Until Initialise has run, each reader gives its own form of "missing": the fallback text, zero,
// an empty list or false. Callers can therefore ask early without a check.
TEST(TextManager, AnswersMissingBeforeItIsInitialised) {
    const TextManager manager;
    EXPECT_EQ(manager.Get("Generic.GameName"), NOT_FOUND);
    EXPECT_EQ(manager.Get("Tips", 0), NOT_FOUND);
    EXPECT_EQ(manager.GetRandom("Tips"), NOT_FOUND);
    EXPECT_EQ(manager.Count("Tips"), 0);
    EXPECT_TRUE(manager.GetAll("Tips").empty());
    EXPECT_FALSE(manager.Contains("Generic"));
}

// Without the facade's core access there is no device code: English.
TEST(TextManager, InitialiseChoosesEnglishWithoutADeviceCode) {
    RegisterFile("en", kEnglish);
    // With a German file also present, English is a real choice and not just the only file there.
    RegisterGreeting("de", "de");
    TextManager manager;
    manager.Initialise();
    EXPECT_EQ(manager.GetLocalisationManager()->GetCurrentLanguageID(), "en");
    EXPECT_EQ(manager.Get("Generic.GameName"), "Quillhaven");
    EXPECT_EQ(manager.Get("Hints.Tips", 2), "c");
    EXPECT_EQ(manager.Count("Tips"), 2);
    EXPECT_EQ(manager.GetAll("Tips"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(manager.Contains("Hints"));
}

}  // namespace
