// The cross-promotion service over the real back-end client: how answers
// become locations, how a location's record is replaced, the rotation kept
// in the save store, and the counters that decide when a slot may show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frame/Clock.h"
#include "platform/frame/Time.h"
#include "server/requests/CrossPromotionAd.h"
#include "tests/monetisation/crosspromotion/CrossPromotionWorld.h"

namespace {

using namespace crosspromotiontest;
using TBServer::Requests::CrossPromotionAd;
using TBServer::Requests::CrossPromotionLocationInfo;

// The first value is the record's id, which adverts refer to; the second is the name under which
// the manager hands out the location.
const LocationSpec kInterstitial{"loc-inters", "Interstitial"};
const LocationSpec kBanner{"loc-banner", "Banner"};

// A missing advert gives "(none)" and an advert without an id gives an empty text, so a failed
// comparison tells the two apart.
std::string IdOf(const std::shared_ptr<CrossPromotionAd>& ad) {
    return ad != nullptr ? ad->objectID.value_or("") : "(none)";
}

class CrossPromotionServiceTest : public CrossPromotionWorld {};

TEST_F(CrossPromotionServiceTest, AnAnswerMakesOneLocationPerNamedRecordWithItsAdvertsInAnswerOrder) {
    // The adverts of the two locations are interleaved on purpose: grouping them must keep i1, i2,
    // i3 in the order of the answer. "orphan" points at a location record that the answer does not
    // hold.
    m_answer = CrossPromotionResources({{"i1", "loc-inters"},
                                        {"b1", "loc-banner"},
                                        {"i2", "loc-inters"},
                                        {"orphan", "loc-missing"},
                                        {"i3", "loc-inters"}},
                                       {kInterstitial, kBanner});
    CrossPromotionManager& manager = StartManager();

    const auto interstitial = manager.GetLocationSettings("Interstitial");
    const auto banner = manager.GetLocationSettings("Banner");
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(interstitial->GetAdsCount(), 3) << "the advert without a location record is left out";
    EXPECT_EQ(IdOf(interstitial->GetAd()), "i1");
    // BumpIndex moves the rotation on, and UpdateAd then makes the advert at the new index the one
    // GetAd returns, so the two are called as a pair.
    interstitial->BumpIndex();
    interstitial->UpdateAd();
    EXPECT_EQ(IdOf(interstitial->GetAd()), "i2");
    interstitial->BumpIndex();
    interstitial->UpdateAd();
    EXPECT_EQ(IdOf(interstitial->GetAd()), "i3");
    EXPECT_EQ(banner->GetAdsCount(), 1);
    // Asking for an unknown name gives null and does not create a location.
    EXPECT_EQ(manager.GetLocationSettings("Ambient"), nullptr);
    EXPECT_EQ(manager.GetLocationSettings(""), nullptr);
    EXPECT_TRUE(manager.CanShowCrossPromotionAtLocation("Banner"));
    EXPECT_FALSE(manager.CanShowCrossPromotionAtLocation("Ambient"));
}

TEST_F(CrossPromotionServiceTest, ALaterAnswerReplacesTheRecordAndEmptiesLocationsItNoLongerNames) {
    m_answer = CrossPromotionResources({{"i1", "loc-inters"}, {"b1", "loc-banner"}}, {kInterstitial, kBanner});
    CrossPromotionManager& manager = StartManager();
    const auto interstitial = manager.GetLocationSettings("Interstitial");
    const auto banner = manager.GetLocationSettings("Banner");
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(interstitial->GetMuted());

    // The copy keeps the id and the name, so the new record meets the existing location instead of
    // making another.
    LocationSpec changed = kInterstitial;
    changed.mute = true;
    changed.custom = JsonTable{{"delayBeforeClose", 2500}};
    // This answer adds i2 and leaves the banner out altogether, both its record and its advert. It
    // must be set before Refetch, which asks for it.
    m_answer = CrossPromotionResources({{"i1", "loc-inters"}, {"i2", "loc-inters"}}, {changed});
    Refetch();

    // The pointers themselves are compared. Code that took a location earlier therefore sees the
    // new record through the pointer it already has.
    EXPECT_EQ(manager.GetLocationSettings("Interstitial"), interstitial) << "locations live for the process";
    EXPECT_TRUE(interstitial->GetMuted()) << "the new record is in force without a restart";
    EXPECT_FLOAT_EQ(interstitial->GetDelayBeforeClose(), 2.5f);
    EXPECT_EQ(interstitial->GetAdsCount(), 2);
    EXPECT_EQ(manager.GetLocationSettings("Banner"), banner);
    // A location that the answer no longer names stays reachable but has no adverts, and so it
    // cannot show.
    EXPECT_EQ(banner->GetAdsCount(), 0);
    EXPECT_FALSE(manager.CanShowCrossPromotionAtLocation("Banner"));
}

TEST_F(CrossPromotionServiceTest, ARecordArrivingWhileAViewPlaysTakesEffectWhenTheLastHoldEnds) {
    m_answer = CrossPromotionResources({{"i1", "loc-inters"}}, {kInterstitial});
    CrossPromotionManager& manager = StartManager();
    const auto location = manager.GetLocationSettings("Interstitial");
    ASSERT_NE(location, nullptr);

    // Each hold stands for one view that is playing. While any is left, a new record waits and the
    // location goes on with the old one.
    CrossPromotionLocation::PlayHold first = location->HoldForPlay();
    CrossPromotionLocation::PlayHold second = location->HoldForPlay();
    LocationSpec muted = kInterstitial;
    muted.mute = true;
    m_answer = CrossPromotionResources({{"i1", "loc-inters"}}, {muted});
    Refetch();
    EXPECT_FALSE(location->GetMuted()) << "held by two views";

    first.Release();
    // If the second Release were counted, the number of holds would reach zero while the other
    // view still plays, and the muted record would take effect here.
    first.Release();
    EXPECT_FALSE(location->GetMuted()) << "a hold released twice counts once";
    {
        // The move hands the hold over without ending it. It is the destructor of the new object,
        // at the closing brace, that lets go.
        CrossPromotionLocation::PlayHold moved = std::move(second);
        EXPECT_FALSE(location->GetMuted());
    }
    EXPECT_TRUE(location->GetMuted()) << "the last hold ended with the object it was moved into";
    // Zero also shows that the emptied source of the move did not count its hold a second time.
    EXPECT_EQ(location->GetPlayHolds(), 0);
}

TEST_F(CrossPromotionServiceTest, TheLongestWaitComesFromTheSettingsInWholeSeconds) {
    // The setting is in milliseconds and is cut down, not rounded: 10,999 gives 10 seconds. Until
    // the manager starts, the setting has no effect and the wait is 0.
    Settings()->maxAdDownloadTime = 10'999;
    EXPECT_EQ(CrossPromotionManager::MaxWaitTime(), 0) << "before Initialise";
    StartManager();
    EXPECT_EQ(CrossPromotionManager::MaxWaitTime(), 10);
}

// ---- the location on its own, over the save store ----

std::shared_ptr<CrossPromotionLocationInfo> Info(JsonTable custom = {}, bool dailyReset = false) {
    // Builds the record by hand, so the location tests need no back-end answer.
    auto info = std::make_shared<CrossPromotionLocationInfo>();
    info->name = "Interstitial";
    info->showAds = true;
    info->dailyReset = dailyReset;
    info->customSettings = std::move(custom);
    return info;
}

// Makes one advert per id, in the given order, with a picture named after the id: "a" gets
// "a.png".
std::vector<std::shared_ptr<CrossPromotionAd>> Ads(const std::vector<std::string>& ids) {
    std::vector<std::shared_ptr<CrossPromotionAd>> ads;
    for (const std::string& id : ids) {
        auto ad = std::make_shared<CrossPromotionAd>();
        ad->objectID = id;
        ad->backupImageUrl = id + ".png";
        ads.push_back(std::move(ad));
    }
    return ads;
}

// These tests build locations directly, without starting the manager, whose cache is merely lent
// to them. All locations in one test share the same saves.
class CrossPromotionLocationTest : public CrossPromotionWorld {
protected:
    // A new object over the same saves, as the next run makes.
    std::shared_ptr<CrossPromotionLocation> Make(std::shared_ptr<CrossPromotionLocationInfo> info,
                                                 const std::vector<std::string>& ads) {
        return std::make_shared<CrossPromotionLocation>("Interstitial", std::move(info), Ads(ads),
                                                        &m_manager.GetCache());
    }
    // Values are kept per location name, so the helpers pass the name Make uses. Tests give -9 as
    // the fallback, which no expected value equals, so a value that was never saved shows up.
    int Saved(const char* key, int fallback) { return TBCore::Brolvane::Core()->GetInt(key, fallback, "Interstitial"); }
    void Save(const char* key, int value) { TBCore::Brolvane::Core()->SetInt(key, value, "Interstitial"); }
};

// Today's local day of the year on the fake clock.
int Today() {
    using namespace std::chrono;
    // The offset is widened to 64 bits before it is multiplied and added to the epoch
    // milliseconds, so the day changes at local midnight and not at midnight UTC.
    const auto local = sys_time<milliseconds>(
        milliseconds(platform::Clock::NowEpochMillis() + int64_t{platform::Clock::UtcOffsetMinutes()} * 60000));
    const sys_days day = floor<days>(local);
    // The difference from 1 January is 0 on that day itself, hence the added 1: days count from 1.
    return static_cast<int>((day - sys_days(year_month_day(day).year() / January / 1)).count()) + 1;
}

TEST_F(CrossPromotionLocationTest, InitRestoresWrapsAndRestartsTheRotation) {
    enum class Before { SameList, OtherList };
    struct Case {
        const char* name;
        bool loopList;
        bool dailyReset;
        Before before;
        int savedIndex;
        int savedDay;  // 0: today, -1: none, 1: yesterday
        int expectIndex;
        bool expectCanShow;
    };
    // The list has three adverts, so 0 to 2 are valid and a saved 3 is just past the end. Only
    // loopList brings that back to 0; without it the index stays at 3 and the location has nothing
    // to show.
    const Case cases[] = {
        {"loopList wraps a saved index past the end to 0", true, false, Before::SameList, 3, -1, 0, true},
        {"without loopList the index stays past the end", false, false, Before::SameList, 3, -1, 3, false},
        {"the same list keeps its saved index", false, false, Before::SameList, 2, -1, 2, true},
        {"a changed list restarts at 0", false, false, Before::OtherList, 2, -1, 0, true},
        {"dailyReset restarts on a new day", false, true, Before::SameList, 2, 1, 0, true},
        {"dailyReset keeps the index on the same day", false, true, Before::SameList, 2, 0, 2, true},
        {"dailyReset with no saved day keeps the index", false, true, Before::SameList, 2, -1, 2, true},
    };
    const std::vector<std::string> list{"a", "b", "c"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The run before saved the hash of its list.
        Make(Info(), test.before == Before::SameList ? list : std::vector<std::string>{"a", "x"})->Init();
        // Written after the earlier run's Init, because Init saves an index of its own and would
        // replace this one.
        Save(BucketCrossPromotion::PROMOTION_INDEX, test.savedIndex);
        const int today = Today();
        // Turns the table's code into a day: 1 gives today minus 1, 0 gives today, and -1 is
        // stored as it is to mean no day.
        Save(BucketCrossPromotion::PROMOTION_DAY, test.savedDay == -1 ? -1 : today - test.savedDay);

        const auto location = Make(Info(JsonTable{{"loopList", test.loopList}}, test.dailyReset), list);
        location->Init();
        EXPECT_EQ(location->GetIndex(), test.expectIndex);
        EXPECT_EQ(Saved(BucketCrossPromotion::PROMOTION_INDEX, -9), test.expectIndex);
        EXPECT_EQ(location->CanShow(), test.expectCanShow);
        // The advert is looked up only when one can show, as an expected index of 3 would reach
        // past the end of the list.
        if (test.expectCanShow) {
            EXPECT_EQ(IdOf(location->GetAd()), list[static_cast<size_t>(test.expectIndex)]);
        }
        // With dailyReset, Init stores today in every case, even when no day was saved before, so
        // that the next day can be told from this one.
        if (test.dailyReset) {
            EXPECT_EQ(Saved(BucketCrossPromotion::PROMOTION_DAY, -9), today);
        }
    }
}

TEST_F(CrossPromotionLocationTest, BumpIndexSavesAndWrapsOnlyWithLoopList) {
    for (const bool loopList : {true, false}) {
        SCOPED_TRACE(loopList ? "loopList" : "no loopList");
        const auto location = Make(Info(JsonTable{{"loopList", loopList}}), {"a", "b", "c"});
        location->Init();
        std::vector<int> seen;
        // From 0, three bumps give 1, 2 and then either 0 with loopList or 3 without it, where the
        // list is used up and CanShow turns false.
        for (int i = 0; i < 3; ++i) seen.push_back(location->BumpIndex());
        EXPECT_EQ(seen, loopList ? std::vector<int>({1, 2, 0}) : std::vector<int>({1, 2, 3}));
        EXPECT_EQ(Saved(BucketCrossPromotion::PROMOTION_INDEX, -9), seen.back());
        EXPECT_EQ(location->CanShow(), loopList);
        // Both passes use the same save store, so the index is put back to 0 for the next one.
        Save(BucketCrossPromotion::PROMOTION_INDEX, 0);
    }
}

TEST_F(CrossPromotionLocationTest, TheAdvertsGettersReadTheCurrentAdvertAndTheRecord) {
    // "adsBetween" is a text here although a number is expected, which is what makes GetIntParam
    // fall back to 0 below.
    const auto location = Make(Info(JsonTable{{"delayBeforeClose", 1500}, {"adsBetween", "3"}}), {"a", ""});
    location->Init();
    EXPECT_EQ(location->GetImage(), std::optional<std::string>("/a.png")) << "a path for the picture prefix";
    EXPECT_FLOAT_EQ(location->GetDelayBeforeClose(), 1.5f);
    EXPECT_EQ(location->GetIntParam("adsBetween"), 0) << "a setting of another kind falls back";
    EXPECT_EQ(location->GetIntParam("missing"), 0);
    EXPECT_EQ(location->GetVideoPath(), std::nullopt) << "no video address";

    // GetAd returns the location's own advert, not a copy, so the fields changed below are what
    // its getters read next.
    location->BumpIndex();
    location->UpdateAd();
    location->GetAd()->backupImageUrl = "";
    EXPECT_EQ(location->GetImage(), std::nullopt);
    location->GetAd()->status = "empty";
    EXPECT_TRUE(location->IsEmptyAd());
}

// One letter a step: 'o' another advert was shown; 'y' and 'n' ask the
// adverts-between test and expect yes or no.
void RunAdsBetween(CrossPromotionLocation& location, const std::string& steps) {
    // Spaces only make the steps easier to read, yet they count in the step number that a failure
    // reports.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " of " + steps);
        if (steps[i] == 'o') {
            location.IncreaseAdsBetweenCounter();
        } else if (steps[i] != ' ') {
            // Asking is not free of effects, since a yes resets the count. Each letter must
            // therefore make exactly one call.
            EXPECT_EQ(location.CanShow_AdsBetween(), steps[i] == 'y');
        }
    }
}

TEST_F(CrossPromotionLocationTest, TheAdvertsBetweenTestCountsOtherAdvertsAndAYesResetsTheCount) {
    struct Case {
        const char* name;
        int before, between, minimum;
        const char* steps;
    };
    // In the first row the opening yes needs two other adverts. It resets the count, so after two
    // more the answer is still no and after the third it is yes. In the last row the first yes
    // comes at once, and the minimum of two applies only from then on.
    const Case cases[] = {
        {"2 before the first, 3 between", 2, 3, 0, "n o n o y n o o n o y"},
        {"nothing before the first, nothing between", 0, 0, 0, "y y o y"},
        {"a minimum per run only counts once the first has shown", 0, 0, 2, "y n o n o y"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto location = Make(Info(JsonTable{{"adsBeforeFirst", test.before},
                                                  {"adsBetween", test.between},
                                                  {"minimumAdsBeforePerSession", test.minimum}}),
                                   {"a"});
        RunAdsBetween(*location, test.steps);
        // The saves outlive the location, so the mark that a first advert has shown and the
        // counter are cleared for the next row.
        TBCore::Brolvane::Core()->SetBool(BucketCrossPromotion::CROSSPROMO_ADD_FIRST, false, "Interstitial");
        Save(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, 0);
    }
}

TEST_F(CrossPromotionLocationTest, AfterARestartTheMinimumPerRunHoldsEvenWithALargeSavedCount) {
    const JsonTable custom{{"adsBeforeFirst", 0}, {"adsBetween", 3}, {"minimumAdsBeforePerSession", 1}};
    // The earlier run uses up the first showing, so from here on the rules for later adverts
    // apply.
    RunAdsBetween(*Make(Info(custom), {"a"}), "y");
    // A saved count of 10 is well over the 3 that adsBetween asks for, so only the minimum per run
    // can still say no.
    Save(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, 10);

    const auto nextRun = Make(Info(custom), {"a"});
    EXPECT_EQ(nextRun->GetAdsThisSession(), 0);
    // The count per run begins at 0 with the new object. One other advert brings it to the minimum
    // of 1, and the yes then resets the saved counter, which is checked below.
    RunAdsBetween(*nextRun, "n o y");
    EXPECT_EQ(Saved(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, -9), 0);
}

TEST_F(CrossPromotionLocationTest, TheBootsBetweenTestCountsEachBootOnce) {
    struct Case {
        const char* name;
        int before, between;
        const char* boots;  // per boot: y or n
    };
    // With none before and two between, the yes falls on boots 0, 3 and 6. With two before and
    // none between, boots 0 and 1 are refused and each later one is accepted.
    const Case cases[] = {
        {"the first boot, then every third", 0, 2, "ynnynny"},
        {"two boots before the first, then every boot", 2, 0, "nnyyy"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const JsonTable custom{{"bootsBeforeFirst", test.before}, {"bootsBetween", test.between}};
        for (const char* boot = test.boots; *boot != '\0'; ++boot) {
            SCOPED_TRACE("boot " + std::to_string(boot - test.boots));
            // A new object stands for a new boot, and only the saved counter and mark carry over
            // from one to the next.
            const auto location = Make(Info(custom), {"a"});
            const bool first = location->CanShow_BootsBetween();
            EXPECT_EQ(first, *boot == 'y');
            const int counter = Saved(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, -9);
            // The boot is counted at the first question. The second must repeat that answer and
            // leave the saved counter alone, or asking often would look like many boots.
            EXPECT_EQ(location->CanShow_BootsBetween(), first) << "asked again in the same run";
            EXPECT_EQ(Saved(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, -9), counter) << "counted once";
        }
        TBCore::Brolvane::Core()->SetBool(BucketCrossPromotion::CROSSPROMO_BOOT_FIRST, false, "Interstitial");
        Save(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, 0);
    }
}

TEST_F(CrossPromotionLocationTest, TheTimeBeforeTestWaitsForTheRunTime) {
    const auto location = Make(Info(JsonTable{{"timeBefore", 30000}}), {"a"});
    // The step below is worked out from the present run time and must be positive, so the test
    // needs to start well short of the 30 seconds in timeBefore.
    ASSERT_LT(platform::Time::realtimeSinceStartup(), 29.0f);
    EXPECT_FALSE(location->CanShow_TimeBefore());
    // Brings the run time to about 29.5 seconds, and the next step to about 30.5. The half second
    // on either side keeps small rounding in the frame times from deciding the answer.
    m_engine.StepSeconds(30.0f - platform::Time::realtimeSinceStartup() - 0.5f);
    EXPECT_FALSE(location->CanShow_TimeBefore());
    m_engine.StepSeconds(1.0f);
    EXPECT_TRUE(location->CanShow_TimeBefore());
}

}  // namespace
