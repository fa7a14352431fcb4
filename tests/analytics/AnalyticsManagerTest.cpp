/*
 * Drives the hub for schema records and reads the outcome from a journal that its recording
 * providers write to. A record is either sent at once, held open as the one of its class, or held
 * open under a number; closing it, pausing or quitting sends it. Open records are compared by
 * pointer, so a test can tell the stored object from another of the same class. Several tests also
 * follow the joint key, a shared value that opening a record renews and that open records carry
 * when sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/schemas/GameOverStatsSchema.h"
#include "analytics/schemas/PlayerPopupSchema.h"
#include "analytics/schemas/ProgressionSchema.h"
#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "tests/analytics/RecordingProvider.h"
#include "tests/support/TestEngine.h"

namespace {

using analyticstest::Journal;
using analyticstest::RecordingProvider;
using TBAnalytics::Analytics::AnalyticsManager;
using TBAnalytics::Analytics::BaseSchema;
using TBAnalytics::Analytics::GameOverStatsSchema;
using TBAnalytics::Analytics::OpenSchema;
using TBAnalytics::Analytics::PlayerPopupSchema;
using TBAnalytics::Analytics::ProgressionSchema;
using TBAnalytics::Analytics::RewardAdOfferedSchema;
using Strings = std::vector<std::string>;

// A hub as the start-up leaves it (initialised, no settings document, so no
// data-stream provider), with one recording provider registered.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // The recorder is registered after initialising, so a provider a test adds later comes behind
    // "first" in the journal.
    AnalyticsManagerTest() {
        hub.Initialize(std::nullopt);
        hub.RegisterProvider(std::make_unique<RecordingProvider>(journal, "first"));
    }

    // The joint key the record would carry if it were sent now.
    static std::string JoinIdOf(BaseSchema& schema) {
        // Builds the record anew on each call, so the answer follows the key of the moment. A
        // missing or non-text value gives "-", the mark the expected journal texts use as well.
        const TBCore::Utils::JsonTable record = schema.GetDataHastable();
        const TBCore::Utils::JsonValue* value = record.Find("event_join_id");
        return value != nullptr && value->IsString() ? *value->AsString() : "-";
    }

    // Members are destroyed in reverse order, so the hub goes first, with the providers that refer
    // to the journal, then the journal, and the engine last.
    testsupport::TestEngine engine;
    Journal journal;
    AnalyticsManager hub;
};

// AddInstantEvent and LogEvent must do the same. Each record goes to both providers before the
// next one is sent, hence fuel, fuel, power, power. The null provider and the null records leave
// no entry.
TEST_F(AnalyticsManagerTest, InstantEventsReachEveryProviderInRegistrationOrder) {
    hub.RegisterProvider(std::make_unique<RecordingProvider>(journal, "second"));
    hub.RegisterProvider(nullptr);

    hub.AddInstantEvent(std::make_shared<ProgressionSchema>("fuel"));
    hub.LogEvent(std::make_shared<ProgressionSchema>("power"));
    hub.AddInstantEvent(nullptr);
    hub.LogEvent(nullptr);

    EXPECT_EQ(journal.Who(), (Strings{"first: log progression", "second: log progression", "first: log progression",
                                      "second: log progression"}));
    EXPECT_EQ(journal.TextOf("app_action_type"), (Strings{"fuel", "fuel", "power", "power"}));
    EXPECT_EQ(journal.TextOf("event_info_type"), (Strings{"progression", "progression", "progression", "progression"}));
}

TEST_F(AnalyticsManagerTest, OneOpenEventPerClassTheSecondIsDroppedButRenewsTheJointKey) {
    auto first = std::make_shared<RewardAdOfferedSchema>();
    hub.AddOpenEvent(first);
    const std::string keyAfterFirst = JoinIdOf(*first);
    auto second = std::make_shared<RewardAdOfferedSchema>();
    hub.AddOpenEvent(second);

    EXPECT_EQ(hub.GetOpenEvent<RewardAdOfferedSchema>(), first);
    EXPECT_EQ(hub.GetOpenEvent<GameOverStatsSchema>(), nullptr);
    // Adding second changed what first would carry: a record reads the shared key when it is built
    // for sending and does not keep the one it was opened under.
    EXPECT_NE(JoinIdOf(*first), keyAfterFirst);
    EXPECT_TRUE(journal.calls.empty());

    hub.CloseOpenEvent<RewardAdOfferedSchema>();
    // The repeat finds nothing open, the next class was never opened, and the final sweep has
    // nothing left, so first is logged exactly once.
    hub.CloseOpenEvent<RewardAdOfferedSchema>();
    hub.CloseOpenEvent<GameOverStatsSchema>();
    hub.CloseAnyOpenEvents();

    EXPECT_EQ(journal.Logged(), (std::vector<const BaseSchema*>{first.get()}));
    EXPECT_EQ(hub.GetOpenEvent<RewardAdOfferedSchema>(), nullptr);
}

TEST_F(AnalyticsManagerTest, KeyedEventsTakeTheRunningKeyOrMinusOneWhenItIsTaken) {
    auto popups = std::vector{std::make_shared<PlayerPopupSchema>("a"), std::make_shared<PlayerPopupSchema>("b"),
                              std::make_shared<PlayerPopupSchema>("c")};
    EXPECT_EQ(hub.AddOpenEventWithKey(popups[0]), 0);
    EXPECT_EQ(hub.AddOpenEventWithKey(popups[1]), 1);
    EXPECT_EQ(hub.AddOpenEventWithKey(popups[2]), 2);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(1), popups[1]);
    // A null record uses up no number: 3 is still the next key, as the rest of the test shows.
    EXPECT_EQ(hub.AddOpenEventWithKey(nullptr), AnalyticsManager::NO_KEY);

    // A closed key is never handed out again: the running key only grows.
    hub.CloseOpenEventWithKey<PlayerPopupSchema>(0);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(0), nullptr);
    EXPECT_EQ(journal.Logged(), (std::vector<const BaseSchema*>{popups[0].get()}));

    // A join ahead of the running key blocks it until that record closes.
    auto joined = hub.GetOpenOrJoinEventWithKey<PlayerPopupSchema>(3);
    auto refused = std::make_shared<PlayerPopupSchema>("refused");
    // The next key is 3, which the joined record holds. Both tries fail and neither moves the
    // running key on, so once 3 is closed the same record gets it.
    EXPECT_EQ(hub.AddOpenEventWithKey(refused), AnalyticsManager::NO_KEY);
    EXPECT_EQ(hub.AddOpenEventWithKey(refused), AnalyticsManager::NO_KEY);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(3), joined);
    hub.CloseOpenEventWithKey<PlayerPopupSchema>(3);
    EXPECT_EQ(hub.AddOpenEventWithKey(refused), 3);
}

// Access by key checks the class as well as the number. Asking for key 0 as an offer gives null,
// and closing it as an offer leaves the popup open and sends nothing.
TEST_F(AnalyticsManagerTest, AKeyHeldByAnotherClassIsNotClosedButIsReplacedOnJoin) {
    auto popup = std::make_shared<PlayerPopupSchema>("TBGDPR.UI.PopUpGDPR");
    ASSERT_EQ(hub.AddOpenEventWithKey(popup), 0);

    EXPECT_EQ(hub.GetOpenEventWithKey<RewardAdOfferedSchema>(0), nullptr);
    hub.CloseOpenEventWithKey<RewardAdOfferedSchema>(0);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(0), popup);
    EXPECT_TRUE(journal.calls.empty());

    // Joining is the exception: the offer takes over key 0 and the popup is dropped unsent, so the
    // sweep logs the offer alone.
    auto offer = hub.GetOpenOrJoinEventWithKey<RewardAdOfferedSchema>(0);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(0), nullptr);
    hub.CloseAnyOpenEvents();
    EXPECT_EQ(journal.Logged(), (std::vector<const BaseSchema*>{offer.get()}));
}

// A join makes a record if none is open and returns that same object from then on, so the two
// increments add up to 2. Unlike AddOpenEvent it does not renew the joint key.
TEST_F(AnalyticsManagerTest, GetOrJoinKeepsWhatItMakesAndLeavesTheKeysAlone) {
    auto opened = std::make_shared<GameOverStatsSchema>("level-1", 0, "", 0);
    hub.AddOpenEvent(opened);
    const std::string jointKey = JoinIdOf(*opened);

    auto offer = hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();
    offer->SetOfferedCount(offer->GetOfferedCount() + 1);
    auto again = hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();
    again->SetOfferedCount(again->GetOfferedCount() + 1);
    // Joining at 5 does not move the running key, so the keyed add further down still gets 0.
    auto byKey = hub.GetOpenOrJoinEventWithKey<PlayerPopupSchema>(5);

    EXPECT_EQ(again, offer);
    EXPECT_EQ(offer->GetOfferedCount(), 2);
    EXPECT_EQ(hub.GetOpenOrJoinEvent<GameOverStatsSchema>(), opened);
    EXPECT_EQ(hub.GetOpenOrJoinEventWithKey<PlayerPopupSchema>(5), byKey);
    EXPECT_EQ(JoinIdOf(*opened), jointKey);
    EXPECT_EQ(hub.AddOpenEventWithKey(std::make_shared<PlayerPopupSchema>("next")), 0);
    EXPECT_TRUE(journal.calls.empty());
}

// The joint key is process-wide and starts out as none: this test needs a
// process of its own, as every test here gets.
TEST_F(AnalyticsManagerTest, OpenRecordsCarryTheJointKeyCurrentWhenTheyAreSent) {
    // No record has been added as open yet, so there is no joint key, and a join does not create
    // one.
    auto joinedFirst = hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();
    EXPECT_EQ(JoinIdOf(*joinedFirst), "-");

    auto stats = std::make_shared<GameOverStatsSchema>();
    hub.AddOpenEvent(stats);
    const std::string keyOfStats = JoinIdOf(*stats);
    auto popup = std::make_shared<PlayerPopupSchema>("popup");
    hub.AddOpenEventWithKey(popup);
    const std::string keyOfPopup = JoinIdOf(*popup);
    hub.CloseOpenEvent<GameOverStatsSchema>();
    hub.AddInstantEvent(std::make_shared<ProgressionSchema>("fuel"));

    EXPECT_EQ(keyOfStats.size(), 36u);
    EXPECT_NE(keyOfPopup, keyOfStats);
    // The stats record was opened under keyOfStats, but the popup renewed the key before the
    // close, so it goes out with keyOfPopup. The instant record carries no joint key and shows
    // "-".
    EXPECT_EQ(journal.TextOf("event_join_id"), (Strings{keyOfPopup, "-"}));
}

TEST_F(AnalyticsManagerTest, PauseEndsTheSessionSendsOpenRecordsByClassThenByKeyThenFlushes) {
    hub.RegisterProvider(std::make_unique<RecordingProvider>(journal, "second"));
    auto stats = std::make_shared<GameOverStatsSchema>();
    hub.AddOpenEvent(stats);
    auto offer = hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();
    auto popupA = std::make_shared<PlayerPopupSchema>("a");
    auto popupB = std::make_shared<PlayerPopupSchema>("b");
    hub.AddOpenEventWithKey(popupA);
    hub.AddOpenEventWithKey(popupB);

    // As the start-up relays a pause.
    hub.AppSuspendHasBegun(true);
    hub.DoOnApplicationPause(true);

    // The suspend notice reaches both providers before anything is logged, and the flush comes
    // last, so it follows every record the pause sends. The session record comes from
    // DoOnApplicationPause: the quit test makes the same suspend call and gets none.
    EXPECT_EQ(journal.Who(), (Strings{"first: suspend true", "second: suspend true", "first: log app_session",
                                      "second: log app_session", "first: log game_over_stats",
                                      "second: log game_over_stats", "first: log ad_reward_offered",
                                      "second: log ad_reward_offered", "first: log player_popup",
                                      "second: log player_popup", "first: log player_popup",
                                      "second: log player_popup", "first: flush", "second: flush"}));
    EXPECT_EQ(journal.TextOf("app_action_context")[0], "ENDED");
    // Five records for two providers make ten entries. Only the popups have an action type here,
    // and a comes before b because their keys are 0 and 1.
    EXPECT_EQ(journal.TextOf("app_action_type"), (Strings{"-", "-", "-", "-", "-", "-", "a", "a", "b", "b"}));
    EXPECT_EQ(hub.GetOpenEvent<GameOverStatsSchema>(), nullptr);
    EXPECT_EQ(hub.GetOpenEventWithKey<PlayerPopupSchema>(0), nullptr);
    // Sending the open records empties keys 0 and 1 but does not restart the count.
    EXPECT_EQ(hub.AddOpenEventWithKey(std::make_shared<PlayerPopupSchema>("c")), 2);
}

// Here DoOnApplicationPause logs a session start and nothing else: the exact list also rules out a
// flush, and the offer is still the same open object.
TEST_F(AnalyticsManagerTest, ResumeStartsASessionAndLeavesOpenRecordsOpen) {
    auto offer = hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();

    hub.AppSuspendHasBegun(false);
    hub.DoOnApplicationPause(false);

    EXPECT_EQ(journal.What(), (Strings{"suspend false", "log app_session"}));
    EXPECT_EQ(journal.TextOf("app_action_context"), (Strings{"STARTED"}));
    EXPECT_EQ(hub.GetOpenEvent<RewardAdOfferedSchema>(), offer);
}

TEST_F(AnalyticsManagerTest, QuitSendsOpenRecordsAndFlushesWithoutASessionEnd) {
    // The returned pointer can be dropped, because the hub itself keeps the record it made;
    // otherwise there would be no offer to log on quitting.
    hub.GetOpenOrJoinEvent<RewardAdOfferedSchema>();
    hub.AddOpenEventWithKey(std::make_shared<PlayerPopupSchema>("a"));

    hub.AppSuspendHasBegun(true);
    hub.DoOnApplicationQuit();

    EXPECT_EQ(journal.What(), (Strings{"suspend true", "log ad_reward_offered", "log player_popup", "flush"}));
    EXPECT_EQ(hub.GetOpenEvent<RewardAdOfferedSchema>(), nullptr);
}

// What the facade's schema operations reach, with the hub published as the
// start-up publishes it.
TEST_F(AnalyticsManagerTest, FacadeOperationsMapOntoTheHub) {
    // The facade takes a shared_ptr, which the fixture's hub, a plain member, cannot supply. This
    // second hub writes into the same journal.
    auto shared = std::make_shared<AnalyticsManager>();
    shared->RegisterProvider(std::make_unique<RecordingProvider>(journal, "facade"));
    TBCore::Brolvane::InitialiseAnalyticsBrolvane(std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>(),
                                                  shared);
    TBCore::Brolvane::AnalyticsAccess& access = *TBCore::Brolvane::Analytics();

    // One call, two outcomes, depending on the record's class: the progression is sent at once,
    // while the game-over record is held and appears in the journal last, when it is closed.
    access.AddEvent(std::make_shared<ProgressionSchema>("fuel"));
    access.AddEvent(std::make_shared<GameOverStatsSchema>("level-1", 0, "", 0));
    const int key = access.AddEventWithKey(std::make_shared<PlayerPopupSchema>("popup"));
    // Changes the record still open under the key, so the popup is sent with "closed" as its
    // action context.
    access.GetOrJoinEventWithKey<PlayerPopupSchema>(key)->SetCloseType("closed");
    access.GetOrJoinEvent<RewardAdOfferedSchema>()->SetOfferedCount(1);
    access.CloseEventWithKey<PlayerPopupSchema>(key);
    access.CloseEvent<GameOverStatsSchema>();

    EXPECT_EQ(key, 0);
    EXPECT_EQ(journal.What(), (Strings{"log progression", "log player_popup", "log game_over_stats"}));
    EXPECT_EQ(journal.TextOf("app_action_context"), (Strings{"-", "closed", "-"}));
    // The offer was joined but not closed, so it is still held by the hub and has no line in the
    // journal.
    EXPECT_NE(shared->GetOpenEvent<RewardAdOfferedSchema>(), nullptr);
}

}  // namespace
