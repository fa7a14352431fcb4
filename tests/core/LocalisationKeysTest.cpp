// Every key the game and the framework look up, read from the shipped
// language files after start-up: none may give the not-found text, in English
// or in German, which has no per-key fall-back to English. The pop-up
// templates name their fixed texts' keys themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/configs/GameSettingsConfig.h"
#include "content/trains/TrainTemplates.h"
#include "content/ui/CoreUITemplates.h"
#include "content/ui/GDPRTemplates.h"
#include "content/ui/RewardAdBlockerTemplate.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/LocalisationManager.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpSettings.h"
#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonSerializer.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "game/ui/UITextLookup.h"
#include "game/upgrades/UpgradeEarningsTitle.h"
#include "gameplay/bank/CoinWidget.h"
#include "gameplay/cosmetics/CosmeticData.h"
#include "gameplay/upgrades/UpgradeButton.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/interface/GameSettingsScriptable.h"
#include "settings/gdpr/GDPRData.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBLocalisation::Localisation::LocalisationManager;
using ::testing::HasSubstr;
using ::testing::Not;

// Keys written out where they are asked for, and the texts of the framework's
// rating, subscription and feedback pop-ups.
const std::vector<std::string> kCallSiteKeys = {
    "Generic.Level",
    "Generic.CollectButton",
    "Generic.DoubleButton",
    "Generic.TripleButton",
    "RatingWidget.Title",
    "RatingWidget.PleaseRate",
    "RatingWidget.Feedback",
    "RatingWidget.Low",
    "RatingWidget.HighPrize",
    "RatingWidget.Rate",
    "RatingWidget.Thanks",
    "RatingWidget.Dismiss",
    "SubscriptionPopup.SmallButtonText",
    "SubscriptionPopup.CostMonth",
    "SubscriptionPopup.SmallPrintAndroid",
    "SubscriptionPopup.PrivacyPolicy",
    "SubscriptionPopup.TermsOfUse",
    "Feedback.EmailRecipient",
    "Feedback.EmailSubject",
    "Feedback.EmailBody",
};

// Does not return null. If the file cannot be read or does not decode to a table, a failure is
// recorded with the path, and the caller gets a document that was never filled.
std::shared_ptr<GameSettings> PeerDocument() {
    const std::string path = std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data/games-settings.json";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    bool decoded = false;
    const TBCore::Utils::JsonValue value = TBCore::Utils::JsonSerializer::JsonDecode(text.str(), decoded);
    auto document = std::make_shared<GameSettings>();
    if (const auto* table = value.AsTable()) document->ParseResponse(*table, true);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that has a result.
    EXPECT_TRUE(decoded && value.IsTable()) << path;
    return document;
}

// The built-in document and the one the local back end serves.
std::vector<std::shared_ptr<GameSettings>> SettingsDocuments() {
    Content::GameSettingsConfig::Register();
    std::vector<std::shared_ptr<GameSettings>> documents{Content::GameSettingsConfig::Load()->gameSettings,
                                                         PeerDocument()};
    // A null document is reported here but stays in the list, so callers still have to test each
    // entry before using it.
    for (const auto& document : documents) EXPECT_NE(document, nullptr);
    return documents;
}

// The pointers returned are owned by the document, so they are valid only while it lives. The
// callers keep it alive through the list they loop over.
std::vector<const GameSettings::UpgradeSettings*> UpgradeTracks(const GameSettings& document) {
    EXPECT_NE(document.upgrades, nullptr);
    // The check above only records the failure, so this return is what prevents the null access
    // below.
    if (document.upgrades == nullptr) return {};
    std::vector<const GameSettings::UpgradeSettings*> tracks;
    for (const auto& track : {document.upgrades->powerSettings, document.upgrades->fuelSettings,
                              document.upgrades->offlineUpgradeSettings}) {
        // A missing track is reported and left out, so callers may use each returned pointer
        // without a test.
        EXPECT_NE(track, nullptr);
        if (track != nullptr) tracks.push_back(track.get());
    }
    return tracks;
}

// An absent value asks for no text and is skipped, while a present but empty one is still added
// and looked up.
void AddKey(std::vector<std::string>& keys, const std::optional<std::string>& key) {
    if (key.has_value()) keys.push_back(*key);
}

// The registry is localised, so a document's upgrade names and formats are
// keys, and so are its notification titles and messages.
void AddDocumentKeys(const GameSettings& document, std::vector<std::string>& keys) {
    for (const GameSettings::UpgradeSettings* track : UpgradeTracks(document)) {
        AddKey(keys, track->upgradeName);
        AddKey(keys, track->costFormat);
        AddKey(keys, track->benefitFormat);
    }
    // ASSERT leaves only this function, not the test. The caller carries on with the keys gathered
    // so far, the remaining keys of this document go unchecked, and the recorded failure still
    // fails the test.
    ASSERT_TRUE(document.pushNotificationInfos.has_value());
    for (const auto& info : *document.pushNotificationInfos) {
        ASSERT_NE(info, nullptr);
        AddKey(keys, info->title);
        AddKey(keys, info->message);
    }
    // Both levels are pointers, so each is checked before the title and message are read through
    // it.
    ASSERT_NE(document.projectPushNotificationSettings, nullptr);
    ASSERT_NE(document.projectPushNotificationSettings->maxOfflineEarnings, nullptr);
    AddKey(keys, document.projectPushNotificationSettings->maxOfflineEarnings->title);
    AddKey(keys, document.projectPushNotificationSettings->maxOfflineEarnings->message);
}

// The keys the framework's pop-up templates look their fixed texts up by.
void AddTemplateKeys(std::vector<std::string>& keys) {
    for (const char* path : {TBUserInterface::PopUpSettings::TEMPLATE_PATH, Content::CoreUITemplates::INFO_POP_UP,
                             Content::CoreUITemplates::FORCE_CONNECTION_POP_UP, Content::GDPRTemplates::GDPR_POP_UP,
                             Content::RewardAdBlockerTemplate::PATH}) {
        // The keys are read from a built object and not from a list kept here, so a text added to
        // a template is covered without changing this test.
        platform::GameObject* built = platform::Resources::Instantiate(path);
        EXPECT_NE(built, nullptr) << path;
        if (built == nullptr) continue;
        const std::vector<UITextLookup*> lookups = built->GetComponentsInChildren<UITextLookup>(true);
        // A template without look-ups would add no keys and pass unnoticed, so that counts as a
        // failure.
        EXPECT_FALSE(lookups.empty()) << path;
        for (const UITextLookup* lookup : lookups) keys.push_back(lookup->m_stringKey);
        // The keys have been copied into the list by now. The look-up pointers belong to the built
        // object and may not be used after this.
        platform::Destroy(*built);
    }
}

// Gathers from the fixed lists, the consent data, the built templates, the train catalogue and
// both settings documents. Problems met on the way are recorded as failures, and gathering goes
// on.
std::set<std::string> KeysTheContentAsksFor() {
    std::vector<std::string> keys = kCallSiteKeys;
    keys.insert(keys.end(), {
                                Tamble::NO_AD_TO_SHOW_KEY,
                                TBGameplay::CoinWidget::MONEY_FORMAT,
                                TBGameplay::UpgradeButton::MAX_TEXT_KEY,
                                UpgradeEarningsTitle::EARNINGS_KEY,
                                UpgradeEarningsTitle::OFFLINE_EARNINGS_KEY,
                                ProjectUpgrades::POWER,
                                ProjectUpgrades::FUEL,
                                ProjectUpgrades::OFFLINE_EARNINGS,
                                TBUserInterface::PopUpSettings::KEY_EMAIL_RECIPIENT,
                                TBUserInterface::PopUpSettings::KEY_EMAIL_SUBJECT,
                                TBUserInterface::PopUpSettings::KEY_EMAIL_BODY,
                                TBUserInterface::PopUpSettings::KEY_GAME_NAME,
                            });

    const auto consent = Content::GDPRTemplates::CreateGDPRData();
    keys.insert(keys.end(), {consent->titleKey, consent->revokeConsentIosKey, consent->revokeConsentAndroidKey,
                             consent->footerKey, consent->acceptButton});
    for (const auto& paragraph : consent->bodyLinks) {
        // A paragraph may have only a body or only a link. The empty key marks the part it lacks
        // and must not be looked up.
        if (!paragraph.bodyKey.empty()) keys.push_back(paragraph.bodyKey);
        if (!paragraph.linkKey.empty()) keys.push_back(paragraph.linkKey);
    }

    AddTemplateKeys(keys);

    const auto& catalogue = Content::TrainTemplates::Catalogue();
    // An empty catalogue would make the loop below check nothing, so it is reported.
    EXPECT_FALSE(catalogue.empty());
    for (const auto& cosmetic : catalogue) keys.push_back(cosmetic->localKey);

    for (const auto& document : SettingsDocuments()) {
        // SettingsDocuments has already reported a null document.
        if (document != nullptr) AddDocumentKeys(*document, keys);
    }
    // The set drops repeats, such as keys that both documents share, so each key is looked up once
    // per language.
    return {keys.begin(), keys.end()};
}

// One language to run the tests in. The id names the test, and continueText is the known text of
// one key, used to prove that this language was loaded.
struct Language {
    platform::Device::Locale locale;
    const char* id;
    const char* continueText;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as Language.
// Without it, a failure would print the parameter as raw bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.id; }

class ShippedKeys : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        testsupport::UseMemoryStorage();
        // Storage and locale are set before the scene loads, because start-up chooses the
        // language. Setting the locale later would leave the wrong texts loaded.
        platform::Device::SetLocale(GetParam().locale);
        RegisterContent();
        bootstraptest::RegisterBootScene("BootTest", {}, {});
        ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
        // The localisation is asked for only after the engine has made one step with the scene
        // loaded.
        m_engine.Step();
        ASSERT_NE(TBCore::Brolvane::Localisation(), nullptr);
        // If the German run had loaded English, the tests would pass without reading a single
        // German text. A fatal failure in SetUp also keeps the test body from running, so no
        // misleading results follow.
        ASSERT_EQ(Tamble::GetLocalisedText("Generic.Continue"), GetParam().continueText)
            << "the language under test is not the one read";
    }

    testsupport::TestEngine m_engine;
};

TEST_P(ShippedKeys, EveryKeyTheGameAndFrameworkAskForReadsAsAText) {
    for (const std::string& key : KeysTheContentAsksFor()) {
        // The two checks cover different faults: a key that gives the not-found text, and a key
        // whose text is blank. Both are EXPECT, so one run lists all the bad keys.
        const std::string text = Tamble::GetLocalisedText(key);
        EXPECT_NE(text, LocalisationManager::FALLBACK_TEXT) << key;
        EXPECT_FALSE(text.empty()) << key;
    }
}

// What an upgrade button shows for each track of either document: a name,
// and the number inside the cost and the benefit texts.
TEST_P(ShippedKeys, TheDocumentsUpgradesShowANameAndTheirNumbers) {
    for (const auto& document : SettingsDocuments()) {
        ASSERT_NE(document, nullptr);
        for (const GameSettings::UpgradeSettings* track : UpgradeTracks(*document)) {
            const TBGameplay::UpgradeData data = TBGameplay::UpgradeManager::BuildUpgradeData(*track);
            // Used only to name the track in failure messages; it is the key, not the shown text.
            const std::string label = track->upgradeName.value_or("(no name)");
            // Looks for the not-found text anywhere in the name, so it is also caught when other
            // text surrounds it.
            EXPECT_THAT(data.GetName(true), Not(HasSubstr(LocalisationManager::FALLBACK_TEXT))) << label;

            // The expected number is made with the same pattern as the call below, so the two
            // differ only in the text around it. A translated cost format that lost its
            // placeholder would lack the number and fail.
            const std::string cost = TBCore::Utils::Format::Value(TBCore::Utils::JsonValue(data.GetCost(0)), "#,##0");
            EXPECT_THAT(data.GetCostFormatted(0, "#,##0", true), HasSubstr(cost)) << label;

            // std::lround rounds halves away from zero, so 2.5 is looked for as 3. std::to_string
            // adds no group separators, so a benefit of 1200 has to appear as 1200.
            const auto whole = static_cast<int64_t>(std::lround(data.GetValue(0, false)));
            EXPECT_THAT(data.GetValueFormatted(0, true), HasSubstr(std::to_string(whole))) << label;
        }
    }
}

// Each test runs once per language. The returned id becomes the end of the test's name, where
// GoogleTest accepts only letters, digits and underscores and needs each name to be unique, so an
// id such as en-GB would not work.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedKeys,
                         ::testing::Values(Language{{"en", "GB"}, "en", "Continue"},
                                           Language{{"de", "DE"}, "de", "Weiter"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.id); });

}  // namespace
