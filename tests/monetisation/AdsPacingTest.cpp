// Interstitial pacing as tables: the start-up delays by boot, the strict
// comparisons (equal elapsed refuses), each location's switch, first record
// and cooldown, and the global cooldown for a player who refused consent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/ads/AdsCheckCanShow.h"
#include "platform/frame/Clock.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/settings/GDPRFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBAds::Ads::AdsCheckCanShow;
using TBGameSettings::GameSettings::AdSettings;
using TBGameSettings::GameSettings::InterstitialLocation;

// The cooldown is in milliseconds, as are the other cooldowns and delays in these settings.
std::shared_ptr<InterstitialLocation> Location(const std::string& name, bool canShow, int64_t cooldown) {
    auto location = std::make_shared<InterstitialLocation>();
    location->location = name;
    location->canShow = canShow;
    location->cooldown = cooldown;
    return location;
}

// The statistics of use after `boots` start-ups, on the facade.
void PublishBoots(int boots) {
    // Declared outside the loop so that the managers of the last boot survive it and can be
    // published.
    std::shared_ptr<TBCore::SaveData::SaveDataManager> store;
    std::shared_ptr<TBCore::Stats::UseStatsManager> stats;
    // Each turn stands for one start-up with fresh managers, and the boots add up only through
    // what the turn before saved. With boots = 2, the second store starts from the first one's
    // data.
    for (int boot = 0; boot < boots; ++boot) {
        store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        store->Initialise(nullptr);
        stats = std::make_shared<TBCore::Stats::UseStatsManager>();
        stats->Initialise(*store);
        // The save data and then the preferences are saved before the next turn builds its store,
        // which would otherwise have no earlier boot to read.
        store->SaveToDisk();
        platform::PlayerPrefs::Save();
    }
    TBCore::Brolvane::InitialiseCoreBrolvane(store, stats, {}, nullptr, nullptr, nullptr, {});
}

class PacingWorld {
public:
    // The members are built before this body runs, so m_pacing exists before the boots are
    // published and the settings filled. It must not depend on values taken at its construction.
    // Memory storage comes first because PublishBoots writes to it.
    explicit PacingWorld(int boots) {
        testsupport::UseMemoryStorage();
        PublishBoots(boots);
        auto ads = std::make_shared<AdSettings>();
        ads->interstitialLocationSettings = std::vector<std::shared_ptr<InterstitialLocation>>{
            Location("after_results", true, 0)};
        m_settings.Document().adSettings = ads;
        m_settings.Document().adSettingsAndroid = nullptr;
    }
    // Refers to the live document, so a test can change settings after construction. It must not
    // be called once adSettings is null.
    AdSettings& Ads() { return *m_settings.Document().adSettings; }
    // Half-second frames add up exactly.
    void RunFor(float seconds) { m_engine.StepSeconds(seconds); }

    // 0.5 has an exact binary form, so 240 frames make precisely 120 s. With a rounded frame time,
    // the rows for an exactly equal delay could fall on either side of the limit.
    testsupport::TestEngine m_engine{0.5f};
    settingsdoc::SettingsDocumentSource m_settings;
    AdsCheckCanShow m_pacing;
};

struct StartCase {
    const char* name;
    int boots;
    float runSeconds;
    bool admitted;
};

class AdsPacingStart : public ::testing::TestWithParam<StartCase> {};

// A start delay of 30 s, and 120 s while the game is on its first boot.
TEST_P(AdsPacingStart, WaitsForTheStartDelays) {
    PacingWorld world(GetParam().boots);
    world.Ads().interstitialStartDelay = 30000;
    world.Ads().firstTimeInterstitialStartDelay = 120000;
    world.RunFor(GetParam().runSeconds);
    EXPECT_EQ(world.m_pacing.CanShowAnyInterstitial(), GetParam().admitted);
    // The location is switched on and has a cooldown of 0, so its answer should follow the start
    // delays alone.
    EXPECT_EQ(world.m_pacing.CanShowInterstitialAtLocation("after_results"), GetParam().admitted);
}

// At 60 s the 30 s delay is over but the 120 s one is not, so boot 1 is refused and boot 2
// admitted. At exactly 120 s or 30 s the elapsed time equals the delay and is refused; 30.5 s is
// the first frame past the shorter delay.
INSTANTIATE_TEST_SUITE_P(Boots, AdsPacingStart,
                         ::testing::Values(StartCase{"boot_1_at_60_s_refused", 1, 60.0f, false},
                                           StartCase{"boot_1_at_121_s_admitted", 1, 121.0f, true},
                                           StartCase{"boot_1_at_exactly_120_s_refused", 1, 120.0f, false},
                                           StartCase{"boot_2_at_60_s_admitted", 2, 60.0f, true},
                                           StartCase{"boot_2_at_exactly_30_s_refused", 2, 30.0f, false},
                                           StartCase{"boot_2_at_30_5_s_admitted", 2, 30.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What ended, and how long ago, against a cooldown of 10 s.
enum class Ended { Interstitial, CrossPromotion, RewardedVideo, AtOtherLocation };
// Cooldowns and elapsed time are in milliseconds. Each row sets a single cooldown and leaves the
// others at 0, so a refusal can be traced to that one.
struct CooldownCase {
    const char* name;
    Ended ended;
    int64_t globalCooldown, rewardCooldown, locationCooldown;
    int64_t elapsedMillis;
    bool admitted;
};

class AdsPacingCooldown : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(AdsPacingCooldown, AdmitsOnlyOnceTheCooldownHasPassed) {
    const CooldownCase& c = GetParam();
    // Two boots keep the longer first-boot delay out of these cases.
    PacingWorld world(2);
    world.Ads().interstitialGlobalCoolDown = c.globalCooldown;
    world.Ads().rewardAdInterstitialCooldown = c.rewardCooldown;
    world.Ads().interstitialLocationSettings->front()->cooldown = c.locationCooldown;
    world.Ads().interstitialLocationSettings->push_back(Location("before_results", true, 0));
    // Some time has to pass first: under a strict comparison even a delay of 0 refuses at an
    // elapsed time of 0.
    world.RunFor(1.0f);
    // The first request of a run passes every cooldown.
    ASSERT_TRUE(world.m_pacing.CanShowInterstitialAtLocation("after_results"));
    // The pacing object is not told directly. It learns what ended from these events, as it would
    // in the game.
    switch (c.ended) {
        case Ended::Interstitial: TBAds::Ads::AdEvents::SendInterstitialAdShownEvent("after_results"); break;
        case Ended::CrossPromotion: TBAds::Ads::AdEvents::SendCrossPromotionAdShownEvent("Interstitial"); break;
        case Ended::RewardedVideo: TBAds::Ads::AdEvents::SendRewardAdShownEvent("results_double"); break;
        case Ended::AtOtherLocation: TBAds::Ads::AdEvents::SendInterstitialAdShownEvent("before_results"); break;
    }
    // Moves the clock without running frames, because steps of 500 ms could not land on 10001 ms.
    platform::Clock::AdvanceFake(c.elapsedMillis);
    EXPECT_EQ(world.m_pacing.CanShowInterstitialAtLocation("after_results"), c.admitted);
}

// With a cooldown of 10000, an elapsed 10000 is not greater and is refused, while 10001 is
// admitted. In the last row the event belongs to before_results, so the 10000 of after_results
// never starts, and 1 ms is already more than the global cooldown of 0.
INSTANTIATE_TEST_SUITE_P(
    Cooldowns, AdsPacingCooldown,
    ::testing::Values(CooldownCase{"global_equal_elapsed_refused", Ended::Interstitial, 10000, 0, 0, 10000, false},
                      CooldownCase{"global_one_ms_more_admitted", Ended::Interstitial, 10000, 0, 0, 10001, true},
                      CooldownCase{"cross_promotion_restarts_the_global_cooldown", Ended::CrossPromotion, 10000, 0,
                                   0, 5000, false},
                      CooldownCase{"reward_equal_elapsed_refused", Ended::RewardedVideo, 0, 10000, 0, 10000, false},
                      CooldownCase{"reward_one_ms_more_admitted", Ended::RewardedVideo, 0, 10000, 0, 10001, true},
                      CooldownCase{"location_equal_elapsed_refused", Ended::Interstitial, 0, 0, 10000, 10000, false},
                      CooldownCase{"location_one_ms_more_admitted", Ended::Interstitial, 0, 0, 10000, 10001, true},
                      CooldownCase{"another_location_leaves_this_one_free", Ended::AtOtherLocation, 0, 0, 10000, 1,
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The list now holds after_results switched on, then the same name switched off, then
// before_results switched off. The first match wins, so the later duplicate does not close the
// location.
TEST(AdsPacingLocations, TheFirstRecordDecidesAndUnlistedLocationsNeverShow) {
    PacingWorld world(2);
    world.Ads().interstitialLocationSettings->push_back(Location("after_results", false, 0));
    world.Ads().interstitialLocationSettings->push_back(Location("before_results", false, 0));
    world.RunFor(1.0f);
    EXPECT_TRUE(world.m_pacing.CanShowInterstitialAtLocation("after_results"));
    EXPECT_FALSE(world.m_pacing.CanShowInterstitialAtLocation("before_results"));
    // Names are compared with case, so a capital letter makes this an unlisted location.
    EXPECT_FALSE(world.m_pacing.CanShowInterstitialAtLocation("After_results"));
    EXPECT_FALSE(world.m_pacing.CanShowInterstitialAtLocation("elsewhere"));
    // A missing list refuses every location; it does not mean that there are no restrictions.
    world.Ads().interstitialLocationSettings.reset();
    EXPECT_FALSE(world.m_pacing.CanShowInterstitialAtLocation("after_results"));
    // Done last, since Ads() would dereference null from here on. Missing settings refuse as well.
    world.m_settings.Document().adSettings = nullptr;
    EXPECT_FALSE(world.m_pacing.CanShowAnyInterstitial());
}

// None stores no answer at all, which is a different state from a stored refusal.
enum class Answer { None, Consented, Refused };
struct ConsentCase {
    const char* name;
    Answer answer;
    float multiplier;
    int64_t cooldown;
};

class AdsPacingConsent : public ::testing::TestWithParam<ConsentCase> {};

// A global cooldown of 45 s, longer for a player who refused consent.
TEST_P(AdsPacingConsent, RefusedConsentMultipliesTheGlobalCooldown) {
    gdprtest::ConsentWorld world("DE");
    // The answer and the settings go in before Start, so the consent manager finds them when it
    // starts up.
    if (GetParam().answer != Answer::None) {
        world.StoreAnswer(gdprtest::VERSION, GetParam().answer == Answer::Consented, 1);
    }
    world.Document().gdpr->interstitialGlobalCoolDownNoConsentMultiplier = GetParam().multiplier;
    world.Document().adSettings = std::make_shared<AdSettings>();
    world.Document().adSettings->interstitialGlobalCoolDown = 45000;
    world.Start();
    AdsCheckCanShow pacing;
    // The deleter does nothing because the world owns the manager. pacing is declared after world
    // and so destroyed first, which keeps this pointer valid for its whole life.
    pacing.SetGDPRManager(std::shared_ptr<const TBGDPR::GDPR::GDPRManager>(&world.m_manager, [](auto*) {}));
    EXPECT_EQ(pacing.GetInterstitialGlobalCoolDown(), GetParam().cooldown);
}

// A refusal gives 45000 * 1.5 = 67500. A multiplier of 0 is applied as it stands and removes the
// cooldown, with no fall-back to 45000. Without an answer the plain cooldown holds, just as with
// consent.
INSTANTIATE_TEST_SUITE_P(Answers, AdsPacingConsent,
                         ::testing::Values(ConsentCase{"refused_times_1_5", Answer::Refused, 1.5f, 67500},
                                           ConsentCase{"refused_times_0", Answer::Refused, 0.0f, 0},
                                           ConsentCase{"consented", Answer::Consented, 1.5f, 45000},
                                           ConsentCase{"not_answered", Answer::None, 1.5f, 45000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
