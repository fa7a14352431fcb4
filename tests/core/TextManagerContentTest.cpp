// The shipped language files, and localised texts reached through the
// facade once start-up has run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/localisation/LocalisationFiles.h"
#include "core/facade/LocalisationAccess.h"
#include "core/localisation/LocalisedLanguage.h"
#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/device/Device.h"
#include "platform/objects/SceneManager.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::JsonTable;
using TBLocalisation::Localisation::LocalisedLanguage;

LocalisedLanguage Parse(std::string_view text) {
    LocalisedLanguage language;
    language.ParseJsonData(TBCore::Utils::JsonSerializer::JsonDecode(text));
    return language;
}

// Goes through nested tables depth first and records the dotted path of each leaf, so {"Generic":
// {"Level": "..."}} yields "Generic.Level". A nested table adds no key of its own, so an empty one
// leaves no trace in the list.
void CollectKeys(const JsonTable& table, const std::string& path, std::vector<std::string>& keys) {
    for (const auto& [name, value] : table) {
        // At the top level the path is still empty; joining it anyway would give every key a
        // leading dot.
        const std::string key = path.empty() ? name.str() : path + "." + name;
        if (const JsonTable* nested = value.AsTable()) {
            CollectKeys(*nested, key, keys);
        } else {
            keys.push_back(key);
        }
    }
}

std::vector<std::string> KeysOf(const LocalisedLanguage& language) {
    std::vector<std::string> keys;
    CollectKeys(language.GetStrings(), "", keys);
    return keys;
}

TEST(ShippedLocalisation, GermanHasEveryEnglishKeyAndEveryTextFormatsCleanly) {
    const LocalisedLanguage english = Parse(Content::LocalisationFiles::English());
    const LocalisedLanguage german = Parse(Content::LocalisationFiles::German());
    EXPECT_EQ(english.GetID(), Content::LocalisationFiles::ENGLISH_ID);
    EXPECT_EQ(german.GetID(), Content::LocalisationFiles::GERMAN_ID);
    // Two empty lists would compare equal, so the comparison below means something only once
    // English is known to have keys.
    ASSERT_FALSE(KeysOf(english).empty());
    // The lists are compared element by element, so the order in which the keys are visited counts
    // as well as the keys themselves.
    EXPECT_EQ(KeysOf(german), KeysOf(english));

    for (const LocalisedLanguage* language : {&english, &german}) {
        for (const std::string& key : KeysOf(*language)) {
            // A new capture for each key ties a warning to the text that caused it.
            testsupport::LogCapture log;
            // Three arguments give {0}, {1} and {2} a value. The formatted result is dropped,
            // because only a logged warning counts as a failure here.
            TBCore::Utils::Format::Composite(*language->GetString(key), {1, 2, 3});
            EXPECT_FALSE(log.Any(platform::LogLevel::Warning)) << language->GetID() << " " << key;
        }
    }
}

class LocalisedBoot : public ::testing::Test {
protected:
    // Storage, locale and content are set before the scene loads, so that start-up finds them; the
    // step afterwards lets the loaded scene run a frame before texts are read.
    void Boot(platform::Device::Locale locale) {
        testsupport::UseMemoryStorage();
        platform::Device::SetLocale(std::move(locale));
        RegisterContent();
        bootstraptest::RegisterBootScene("BootTest", {}, {});
        ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
        m_engine.Step();
    }

    static std::string Localised(const std::string& key) {
        return TBCore::Brolvane::Localisation()->GetLocalisedString(key);
    }

    testsupport::TestEngine m_engine;
};

TEST_F(LocalisedBoot, TheDevicesRegionalLanguageReadsItsLanguagesFile) {
    Boot({"de", "AT"});
    EXPECT_EQ(Localised("SettingsScreen.Title"), "Einstellungen");
    EXPECT_EQ(Tamble::GetLocalisedText("PopupNoConnection.Title"), "Keine Verbindung");
    EXPECT_EQ(Tamble::GetLocalisedText("Generic.Level", {3}), "Level 3");
    // The digits are grouped with commas although the language is German, so the grouping does not
    // follow the device's locale.
    EXPECT_EQ(Tamble::GetLocalisedText("Generic.MoneyFormat", {int64_t{1234567}}), "1,234,567");
    // The price goes in as finished text and keeps its own decimal comma.
    EXPECT_EQ(Tamble::GetLocalisedText("SubscriptionPopup.SmallButtonText", {3, "0,99 €"}),
              "3 Tage gratis, danach 0,99 € pro Woche");
}

TEST_F(LocalisedBoot, ALanguageWithoutAFileReadsEnglish) {
    Boot({"fr", "FR"});
    EXPECT_EQ(Localised("SettingsScreen.Title"), "Settings");
    EXPECT_EQ(Tamble::GetLocalisedText("Generic.Level", {1}), "Level 1");
    EXPECT_EQ(Tamble::GetLocalisedText("Missing.Key"), "-KEY NOT FOUND-");
    EXPECT_EQ(Tamble::GetLocalisedText("Generic.GameName", {1, 2}), "Quillhaven") << "no placeholders, unchanged";
}

}  // namespace
