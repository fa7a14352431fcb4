#include <gtest/gtest.h>

#include <memory>

#include "analytics/AnalyticsManager.h"

namespace {

using TBAnalytics::Analytics::AnalyticsManager;
using TBAnalytics::Analytics::OpenSchema;

class PopupRecord : public OpenSchema {
public:
    PopupRecord() : OpenSchema("player_popup") {}
};

class OfferRecord : public OpenSchema {
public:
    OfferRecord() : OpenSchema("reward_ad_offered") {}
};

TEST(AnalyticsManager, KeyedRecordsTakeTheRunningKey) {
    AnalyticsManager hub;
    auto first = std::make_shared<PopupRecord>();
    auto second = std::make_shared<PopupRecord>();

    EXPECT_EQ(hub.AddOpenEventWithKey(first), 0);
    EXPECT_EQ(hub.AddOpenEventWithKey(second), 1);
    EXPECT_TRUE(first->IsNewInstance());
    EXPECT_EQ(hub.GetOpenOrJoinEventWithKey<PopupRecord>(1), second);

    hub.CloseOpenEventWithKey<PopupRecord>(0);
    EXPECT_NE(hub.GetOpenOrJoinEventWithKey<PopupRecord>(0), first);
    // A closed key is not handed out again: the running key only advances.
    EXPECT_EQ(hub.AddOpenEventWithKey(std::make_shared<PopupRecord>()), 2);
}

TEST(AnalyticsManager, TakenRunningKeyAnswersMinusOneAndKeepsNothing) {
    AnalyticsManager hub;
    auto joined = hub.GetOpenOrJoinEventWithKey<PopupRecord>(0);
    auto refused = std::make_shared<PopupRecord>();

    EXPECT_EQ(hub.AddOpenEventWithKey(refused), AnalyticsManager::NO_KEY);
    EXPECT_FALSE(refused->IsNewInstance());
    EXPECT_EQ(hub.GetOpenOrJoinEventWithKey<PopupRecord>(0), joined);
    EXPECT_EQ(hub.AddOpenEventWithKey(nullptr), AnalyticsManager::NO_KEY);
}

TEST(AnalyticsManager, KeyHeldByAnotherTypeStaysOpen) {
    AnalyticsManager hub;
    auto popup = std::make_shared<PopupRecord>();
    ASSERT_EQ(hub.AddOpenEventWithKey(popup), 0);

    auto offer = hub.GetOpenOrJoinEventWithKey<OfferRecord>(0);
    ASSERT_NE(offer, nullptr);
    hub.CloseOpenEventWithKey<OfferRecord>(0);
    EXPECT_EQ(hub.GetOpenOrJoinEventWithKey<PopupRecord>(0), popup);
}

TEST(AnalyticsManager, OneOpenRecordPerTypeUntilClosed) {
    AnalyticsManager hub;
    auto first = std::make_shared<OfferRecord>();
    hub.AddOpenEvent(first);
    hub.AddOpenEvent(std::make_shared<OfferRecord>());  // dropped: one is open
    EXPECT_EQ(hub.GetOpenOrJoinEvent<OfferRecord>(), first);

    auto popup = hub.GetOpenOrJoinEvent<PopupRecord>();
    EXPECT_EQ(hub.GetOpenOrJoinEvent<PopupRecord>(), popup);

    hub.CloseOpenEvent<OfferRecord>();
    EXPECT_NE(hub.GetOpenOrJoinEvent<OfferRecord>(), first);
    EXPECT_EQ(hub.GetOpenOrJoinEvent<PopupRecord>(), popup);
}

TEST(AnalyticsManager, PauseAndQuitCloseEveryOpenRecordResumeDoesNot) {
    AnalyticsManager hub;
    auto byType = hub.GetOpenOrJoinEvent<OfferRecord>();
    auto byKey = std::make_shared<PopupRecord>();
    ASSERT_EQ(hub.AddOpenEventWithKey(byKey), 0);

    hub.DoOnApplicationPause(false);
    EXPECT_EQ(hub.GetOpenOrJoinEvent<OfferRecord>(), byType);
    EXPECT_EQ(hub.GetOpenOrJoinEventWithKey<PopupRecord>(0), byKey);

    hub.DoOnApplicationPause(true);
    EXPECT_NE(hub.GetOpenOrJoinEvent<OfferRecord>(), byType);
    EXPECT_NE(hub.GetOpenOrJoinEventWithKey<PopupRecord>(0), byKey);

    auto beforeQuit = hub.GetOpenOrJoinEvent<OfferRecord>();
    hub.DoOnApplicationQuit();
    EXPECT_NE(hub.GetOpenOrJoinEvent<OfferRecord>(), beforeQuit);
}

}  // namespace
