// The rewarded-advert offer counter on a template: counted when the template
// starts, or each time it is shown, as its two switches say.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "game/ui/RewardAdOfferedTrigger.h"
#include "platform/objects/GameObject.h"
#include "tests/support/TestEngine.h"

namespace {

// Must run before a trigger starts or is shown, since the count is kept in an event record reached
// through the published handler.
void PublishAnalytics() {
    auto analytics = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    analytics->Initialize(std::nullopt);
    TBCore::Brolvane::InitialiseAnalyticsBrolvane(analytics,
                                                  std::make_shared<TBAnalytics::Analytics::AnalyticsManager>());
}

int OfferedCount() {
    const auto record =
        TBCore::Brolvane::Analytics()->GetOrJoinEvent<TBAnalytics::Analytics::RewardAdOfferedSchema>();
    // A failed expectation does not leave the function, so a missing record returns -1, which
    // matches no expected count.
    EXPECT_NE(record, nullptr);
    return record != nullptr ? record->GetOfferedCount() : -1;
}

TEST(RewardAdOfferedTrigger, CountsOnStartOrOnEachShowAsSwitched) {
    struct Case {
        const char* name;
        bool onStart;
        bool onEnable;
        // Both counts are totals since the case began, not steps: with both switches on, the start
        // gives 2 and two more shows bring it to 4.
        int afterStart;
        int afterShownTwiceMore;
    };
    const Case cases[] = {
        {"on start only", true, false, 1, 1},
        {"on each show only", false, true, 1, 3},
        {"both", true, true, 2, 4},
        {"neither", false, false, 0, 0},
    };
    testsupport::TestEngine engine;
    PublishAnalytics();
    // The cases share one engine and one record, so each starts from the sum of those before it:
    // 0, 1, 4, then 8.
    int counted = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        platform::GameObject& offer = platform::GameObject::Create("Offer");
        // Kept inactive until the switches are set, so the first show already follows them.
        offer.SetActive(false);
        auto& trigger = offer.AddComponent<RewardAdOfferedTrigger>();
        trigger.m_triggerOnStart = test.onStart;
        trigger.m_triggerOnEnable = test.onEnable;
        offer.SetActive(true);
        engine.Step();
        EXPECT_EQ(OfferedCount(), counted + test.afterStart);
        for (int show = 0; show < 2; ++show) {
            // Hiding and showing again repeats the enable but not the start, so only the second
            // switch adds here.
            offer.SetActive(false);
            offer.SetActive(true);
            engine.Step();
        }
        EXPECT_EQ(OfferedCount(), counted + test.afterShownTwiceMore);
        counted += test.afterShownTwiceMore;
    }
}

// The switches are left at their defaults, which act like the "on start only" row: the second show
// adds nothing.
TEST(RewardAdOfferedTrigger, LeftAsPlacedItCountsOnceWhenItStarts) {
    testsupport::TestEngine engine;
    PublishAnalytics();
    platform::GameObject& offer = platform::GameObject::Create("Offer");
    offer.AddComponent<RewardAdOfferedTrigger>();
    engine.Step();
    offer.SetActive(false);
    offer.SetActive(true);
    engine.Step();
    EXPECT_EQ(OfferedCount(), 1);
}

}  // namespace
