// The static game facade: what it answers before start-up published the
// access objects, and what it reaches once the start-up has run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "settings/gamesettings/GameSettings.h"
#include "platform/frame/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/core/BrolvaneTestServices.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::SaveData::BucketProducts;
using TBCore::SaveData::BucketRating;
using TBCore::SaveData::BucketSpecialOffer;
using platform::NetworkReachability;

const TBAudio::AudioClipReference& AnyClip() { return testsupport::PlaceholderValue<TBAudio::AudioClipReference>(); }

// Pairs a name for the failure message with a call that is true when the answer is the one for a
// missing service. The call is only made when the loop runs it.
struct AnswerCase {
    const char* operation;
    std::function<bool()> answersAsAbsent;
};

// Before start-up nothing is published: every answer is the missing
// service's, and nothing is called back.
TEST(TambleBeforeStartUp, AnswersAsForMissingServices) {
    // Getters hand back the default they were given, and collections come back empty.
    // IncrementAndSetInt counts from 0, so adding 4 answers 4. CheckCanPlay answers true, so a
    // missing service does not keep the player out, and a settings group is never null but comes
    // with its default values.
    const AnswerCase cases[] = {
        {"GetInt", [] { return Tamble::GetInt("repeat_shown_count", 7, "offer") == 7; }},
        {"GetFloat", [] { return Tamble::GetFloat("debugger_settings", 1.5f) == 1.5f; }},
        {"GetBool", [] { return Tamble::GetBool(BucketRating::RATING_SHOWN, true); }},
        {"GetLong", [] { return Tamble::GetLong("last_offer_time", -3) == -3; }},
        {"GetString", [] { return Tamble::GetString("AB_TEST_GROUP", "none", "t") == "none"; }},
        {"GetList", [] { return Tamble::GetList<std::string>("debugger_settings").empty(); }},
        {"GetDictionary", [] { return Tamble::GetDictionary<std::string, int>("debugger_settings").empty(); }},
        {"IncrementAndSetInt", [] { return Tamble::IncrementAndSetInt("repeat_shown_count", "o", 4) == 4; }},
        {"CheckCanPlay", [] { return Tamble::CheckCanPlay(nullptr); }},
        {"IsInAirplaneMode", [] { return !Tamble::IsInAirplaneMode(); }},
        {"GetSubscribed", [] { return !Tamble::GetSubscribed(); }},
        {"HasPurchasedNoAds", [] { return !Tamble::HasPurchasedNoAds(); }},
        {"GetGameSettings", [] { return Tamble::GetGameSettings() == nullptr; }},
        {"GetSettingsGroup",
         [] { return Tamble::GetSettingsGroup(&Tamble::GameSettings::economySettings)->levelCoinValueBase == 100.0f; }},
        {"GetLocalisedText", [] { return Tamble::GetLocalisedText("Generic.Level").empty(); }},
        {"GetLocalisedText with arguments", [] { return Tamble::GetLocalisedText("Generic.Level", {3}).empty(); }},
    };
    for (const AnswerCase& c : cases) EXPECT_TRUE(c.answersAsAbsent()) << c.operation;

    // One counter is shared by the calls that take a callback. The others in this block have no
    // answer to compare: they must simply return without a service behind them.
    int callbacks = 0;
    const auto count = [&callbacks] { ++callbacks; };
    Tamble::EnableBannerAds(true);
    Tamble::ShowInterstitialAd("level_end", count);
    Tamble::TryToShowSpecialOfferAtLocation("shop");
    Tamble::SendEvent("tutorial_done");
    Tamble::SendProgressionEvent(1, 0, Tamble::ProgressPhase::LEVEL_PROGRESS, Tamble::ProgressState::START, -1);
    Tamble::IncreaseRewardAdOfferedCount();
    Tamble::PlaySFX(AnyClip(), 0, false, false, count, 1, 1.0f);
    Tamble::PlayMusic(AnyClip(), 0, false, true, count, 0, 1.0f);
    Tamble::PlayOneShotSFX(AnyClip(), 1.0f, 1, 1.0f);
    Tamble::StopSFX(1);
    Tamble::SetChannelVolume(0, 0.5f);
    Tamble::SetChannelVolumeInTime(0, 0.5f, 1.0f);
    Tamble::TriggerHaptics(Tamble::HapticType::LIGHT);
    Tamble::ShowRateUs();
    Tamble::ShowPopUpInfo(count, "body");
    Tamble::RecordNewPlay();
    // Writes before start-up have no store to go to and must be dropped quietly, as must the Save
    // after them.
    Tamble::SetInt("repeat_shown_count", 1);
    Tamble::SetList<int>("debugger_settings", {1});
    Tamble::SetDictionary<std::string, int>("debugger_settings", {{"a", 1}});
    Tamble::Save();
    EXPECT_EQ(callbacks, 0);
}

// The whole start-up booted over in-memory preferences.
class TambleBooted : public ::testing::Test {
protected:
    TambleBooted() {
        // Memory storage has to be in place before the scene loads, since the start-up reads saved
        // data from it; otherwise a test could see values from an earlier run.
        testsupport::UseMemoryStorage();
        bootstraptest::RegisterBootScene("BootTest", {}, {});
        // An EXPECT and not an ASSERT, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(platform::SceneManager::LoadScene("BootTest"));
        m_engine.Step();
    }

    testsupport::TestEngine m_engine;
};

TEST_F(TambleBooted, SavedValuesGoToTheSaveStoreAndSaveWritesThem) {
    // The last argument is a sub-key: the value belongs to offerA alone. The read for offerB below
    // therefore gets its own default, 9, and not 5.
    Tamble::SetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 5, "offerA");
    Tamble::SetFloat("debugger_settings", 2.5f);
    Tamble::SetBool(BucketRating::RATING_SHOWN, true);
    // 2^53 + 1 is the first whole number a double cannot hold; it would come back as 2^53. Reading
    // it back unchanged shows that longs are not passed through a floating-point value on the way.
    Tamble::SetLong(BucketSpecialOffer::LAST_OFFER_TIME, (int64_t{1} << 53) + 1);
    Tamble::SetString("AB_TEST_GROUP", "B", "test1");
    Tamble::SetList<std::string>(BucketProducts::VIDEO_REWARD_KEY, {"a", "b"});
    Tamble::SetDictionary<std::string, int>("free_no_ads_time", {{"x", 1}, {"y", 2}});

    EXPECT_EQ(Tamble::GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "offerA"), 5);
    EXPECT_EQ(Tamble::GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 9, "offerB"), 9);
    EXPECT_EQ(Tamble::GetFloat("debugger_settings"), 2.5f);
    EXPECT_TRUE(Tamble::GetBool(BucketRating::RATING_SHOWN));
    EXPECT_EQ(Tamble::GetLong(BucketSpecialOffer::LAST_OFFER_TIME), (int64_t{1} << 53) + 1);
    EXPECT_EQ(Tamble::GetString("AB_TEST_GROUP", "", "test1"), "B");
    EXPECT_EQ(Tamble::GetList<std::string>(BucketProducts::VIDEO_REWARD_KEY), (std::vector<std::string>{"a", "b"}));
    // The extra brackets keep the comma between the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((Tamble::GetDictionary<std::string, int>("free_no_ads_time")),
              (Tamble::Dictionary<std::string, int>{{"x", 1}, {"y", 2}}));
    // The same values, seen through the core access.
    EXPECT_EQ(TBCore::Brolvane::Core()->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "offerA"), 5);

    // Setting a value changes only the store in memory. The bucket's key appears in the
    // preferences after Save, so values set since the last save are not yet kept.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(BucketRating::BUCKET_KEY));
    Tamble::Save();
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(BucketRating::BUCKET_KEY));
}

TEST_F(TambleBooted, IncrementAndSetIntStartsFromNothingAndStoresTheSum) {
    EXPECT_EQ(Tamble::IncrementAndSetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, "offer", 3), 3);
    EXPECT_EQ(Tamble::GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "offer"), 3);
    // Carries on from the stored 3: 3 - 5 = -2. Negative steps are allowed and the sum may go
    // below zero.
    EXPECT_EQ(Tamble::IncrementAndSetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, "offer", -5), -2);
    EXPECT_EQ(Tamble::GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, "offer"), -2);

    Tamble::SetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, INT32_MAX, "full");
    // INT32_MAX + 1 does not fit an int. The sum must stay at the maximum and not wrap round to a
    // large negative count.
    EXPECT_EQ(Tamble::IncrementAndSetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, "full", 1), INT32_MAX);
}

TEST_F(TambleBooted, RewardAdOffersAreCountedOnOneOpenRecordUntilItIsSent) {
    using TBAnalytics::Analytics::RewardAdOfferedSchema;
    Tamble::IncreaseRewardAdOfferedCount();
    Tamble::IncreaseRewardAdOfferedCount();
    // Joins the record the two calls above have been counting on. Had each call opened a record of
    // its own, the count here would not be 2.
    const auto record = TBCore::Brolvane::Analytics()->GetOrJoinEvent<RewardAdOfferedSchema>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetOfferedCount(), 2);

    // A pause sends the open records; counting starts again on a new one.
    platform::Engine::Pause(true);
    Tamble::IncreaseRewardAdOfferedCount();
    const auto next = TBCore::Brolvane::Analytics()->GetOrJoinEvent<RewardAdOfferedSchema>();
    EXPECT_NE(next, record);
    // 1 and not 3: the earlier offers went out with the record that was sent and must not be
    // counted twice.
    EXPECT_EQ(next->GetOfferedCount(), 1);
}

TEST_F(TambleBooted, RecordNewPlayCountsOnTheStatisticsOfUse) {
    Tamble::RecordNewPlay();
    Tamble::RecordNewPlay();
    const auto stats = TBCore::Brolvane::Core()->GetUseStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetNumberOfPlaysThisBoot(), 2);
    // The total equals this boot's count only because the fixture starts from empty storage, with
    // no plays from earlier boots.
    EXPECT_EQ(stats->GetTotalNumberOfPlays(), 2);
}

TEST_F(TambleBooted, GetGameSettingsAnswersTheSettingsManagersDocument) {
    // The test scene gives no start document: a constructed one stands in.
    const auto settings = Tamble::GetGameSettings();
    ASSERT_NE(settings, nullptr);
    // Compares identity and not content: the facade has to hand out the manager's own document, so
    // that a change made through either one is seen by both.
    EXPECT_EQ(settings, TBCore::Brolvane::GameSettings()->GetGameSettings());
    EXPECT_NE(settings->gdpr, nullptr);
    // A document can be there while one of its groups is null, so code that reads a group straight
    // from the document has to check it first.
    EXPECT_EQ(settings->trainSettings, nullptr);
}

TEST_F(TambleBooted, GetSettingsGroupAnswersTheDocumentsGroupOrThatGroupsDefaults) {
    using Economy = Tamble::GameSettings::EconomySettings;
    const auto settings = Tamble::GetGameSettings();
    ASSERT_NE(settings, nullptr);
    // The gdpr group exists in this document, so the document's own object is returned and not a
    // set of defaults.
    EXPECT_EQ(Tamble::GetSettingsGroup(&Tamble::GameSettings::gdpr), settings->gdpr);

    // The economy group is still null in the document at this point, so this call answers with the
    // defaults. They are kept in one shared object, which the second call below must return again.
    const auto defaults = Tamble::GetSettingsGroup(&Tamble::GameSettings::economySettings);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->percentageWhenLost, Economy{}.percentageWhenLost);
    EXPECT_EQ(Tamble::GetSettingsGroup(&Tamble::GameSettings::economySettings), defaults) << "one defaults group";

    // Adds the missing group to the live document. The next call must pick it up, so the earlier
    // answer with the defaults may not be remembered.
    settings->economySettings = std::make_shared<Economy>();
    // Set to 0.25 so that a write reaching the shared defaults by mistake would show in the last
    // check.
    settings->economySettings->percentageWhenLost = 0.25f;
    EXPECT_EQ(Tamble::GetSettingsGroup(&Tamble::GameSettings::economySettings), settings->economySettings);
    EXPECT_EQ(defaults->percentageWhenLost, Economy{}.percentageWhenLost) << "the defaults stay untouched";
}

TEST_F(TambleBooted, ServicesNotThereYetAnswerTheirAbsentValues) {
    // A finished start-up does not mean that all services are there. Those still missing answer as
    // they did before it: playing is allowed, and nothing counts as subscribed or bought.
    EXPECT_TRUE(Tamble::CheckCanPlay(nullptr));
    EXPECT_FALSE(Tamble::GetSubscribed());
    EXPECT_FALSE(Tamble::HasPurchasedNoAds());

    int callbacks = 0;
    Tamble::ShowPopUpInfo([&callbacks] { ++callbacks; }, std::nullopt);
    // The callback is dropped when the pop-up cannot be shown, so a caller must not rely on it to
    // continue. The interstitial below differs: its callback runs even though no advert appears.
    EXPECT_EQ(callbacks, 0);
    // The advert manager is there: a location the pacing does not list
    // shows nothing and hands back at once.
    int handedBack = 0;
    Tamble::ShowInterstitialAd("level_end", [&handedBack] { ++handedBack; });
    EXPECT_EQ(handedBack, 1);
}

struct RewardCase {
    const char* name;
    NetworkReachability reachability;
};

// fail runs once right after every request, online or offline; with no
// advert shown, success never runs.
TEST_F(TambleBooted, ARewardedAdvertCallsFailOnceAfterTheRequestOnlineOrOffline) {
    const RewardCase cases[] = {
        {"offline", NetworkReachability::NotReachable},
        {"carrier data", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"local network", NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const RewardCase& c : cases) {
        // Set before the request, since each case asks under a different connection. The expected
        // outcome is the same for all three.
        platform::Reachability::SetInternetReachability(c.reachability);
        // Declared inside the loop so that every case counts from zero and a second fail call
        // would show as 2.
        int success = 0;
        int fail = 0;
        Tamble::ShowRewardAd("double_coins", [&success] { ++success; }, [&fail] { ++fail; });
        // Checked with no frame step after the request: fail has already run by the time
        // ShowRewardAd returns.
        EXPECT_EQ(fail, 1) << c.name;
        EXPECT_EQ(success, 0) << c.name;

        // The fail callback may be null. The request ends the same way and must not try to call
        // it.
        Tamble::ShowRewardAd("double_coins", [&success] { ++success; }, nullptr);
        EXPECT_EQ(success, 0) << c.name;
    }
}

}  // namespace
