// Local reminders: the settings' reminders scheduled on every pause through
// the platform's notifications, all of them cancelled on resume, and the
// delay in whole seconds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/localisation/LocalisationManager.h"
#include "core/localisation/TextManager.h"
#include "core/notifications/LocalPushNotification.h"
#include "platform/device/LocalNotifications.h"
#include "platform/objects/Resources.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::LocalNotifications;
using TBCore::Utils::LocalPushNotification;
using TBGameSettings::GameSettings::PushNotificationInfo;

using Reminders = std::vector<std::shared_ptr<PushNotificationInfo>>;

// The title and message given here are localisation keys, which are turned into text when the
// reminder is scheduled. The delay is in milliseconds, while a scheduled notification holds
// seconds.
std::shared_ptr<PushNotificationInfo> Reminder(int64_t millis, const char* title, const char* message) {
    auto info = std::make_shared<PushNotificationInfo>();
    info->timeInMilliSeconds = millis;
    info->title = title;
    info->message = message;
    return info;
}

// Keeps the order of the scheduled list, so comparing the result checks order as well as content.
std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& notification : LocalNotifications::GetScheduled()) titles.push_back(notification.title);
    return titles;
}

class Notifications : public ::testing::Test {
protected:
    Notifications() {
        // The texts are registered before the text manager initialises. Push.Missing is not among
        // them, which the first test relies on.
        platform::Resources::RegisterText(TBLocalisation::Localisation::LocalisationManager::FilePath("en"),
                                          R"({"locale":"en","version":1,"text":{"Push":{
                                              "ComeBackTitle":"Come back!","ComeBackBody":"Your train is waiting.",
                                              "FuelTitle":"Fuel is full","FuelBody":"Time for a ride."}}})");
        auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
        texts->Initialise();
        TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);
        // The service is built by its member initialiser before this body runs, so it can be
        // started here. The tests fill in the reminders only afterwards, so the service has to
        // read the settings at the pause and not at start-up.
        m_service->Initialise();
    }

    testsupport::TestEngine m_engine;
    settingsdoc::SettingsDocumentSource m_settings;
    std::shared_ptr<LocalPushNotification> m_service = std::make_shared<LocalPushNotification>();
};

TEST_F(Notifications, APauseSchedulesTheSettingsRemindersInOrderAndAResumeCancelsThemAll) {
    // The delays are out of order, with the shortest last, so a schedule sorted by time would fail
    // the comparison of titles.
    m_settings.Document().pushNotificationInfos = Reminders{Reminder(3'600'000, "Push.ComeBackTitle", "Push.ComeBackBody"),
                                                            Reminder(86'400'000, "Push.FuelTitle", "Push.FuelBody"),
                                                            Reminder(60'000, "Push.Missing", "Push.FuelBody")};
    m_service->DoOnApplicationPause(true);

    const auto scheduled = LocalNotifications::GetScheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    // A key without a text does not drop its reminder: the third one is still scheduled, titled
    // with whatever the look-up gives for a missing key.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Come back!", "Fuel is full",
                                                  TBCore::Brolvane::Localisation()->GetLocalisedString("Push.Missing")}));
    EXPECT_EQ(scheduled[0].message, "Your train is waiting.");
    // 3'600'000 ms / 1000 = 3600 s, and 86'400'000 ms gives 86400 s.
    EXPECT_EQ(scheduled[0].delaySeconds, 3600);
    EXPECT_EQ(scheduled[1].delaySeconds, 86400);
    // The fire time is absolute: the test clock's start plus the delay. This holds because the
    // test has not stepped the engine.
    EXPECT_EQ(scheduled[0].fireTimeMillis, testsupport::TestEngine::EPOCH_MILLIS + 3'600'000);
    // Ids have to differ, since a single reminder is cancelled by its id.
    EXPECT_NE(scheduled[0].id, scheduled[1].id);
    EXPECT_TRUE(scheduled[0].silent);
    EXPECT_EQ(scheduled[0].smallIcon, LocalNotifications::SmallIcon::Bell);
    EXPECT_EQ(scheduled[0].smallIconColour, platform::Color::Clear());

    m_service->DoOnApplicationPause(false);
    EXPECT_TRUE(LocalNotifications::GetScheduled().empty());
}

TEST_F(Notifications, EachPauseSchedulesAgainAndTheResumeCancelsTheGamesOwnRemindersToo) {
    m_settings.Document().pushNotificationInfos = Reminders{Reminder(1000, "Push.FuelTitle", "Push.FuelBody")};
    m_service->DoOnApplicationPause(true);
    // A second pause without a resume between adds to the schedule and does not replace it.
    m_service->DoOnApplicationPause(true);
    // Only the notification service is handed over. The other parts can stay null because creating
    // a reminder is the one call made through the core here.
    TBCore::Brolvane::InitialiseCoreBrolvane(nullptr, nullptr, nullptr, m_service, nullptr, nullptr, nullptr);
    TBCore::Brolvane::Core()->CreateLocalPushNotification(7200'000, "Earnings", "Collect them", "offline");
    // One reminder from each of the two pauses, plus the one created through the core.
    EXPECT_EQ(LocalNotifications::GetScheduled().size(), 3u);

    m_service->DoOnApplicationPause(false);
    EXPECT_TRUE(LocalNotifications::GetScheduled().empty());
}

TEST_F(Notifications, WithoutRemindersAPauseSchedulesNothingAndAResumeStillCancels) {
    // The fixture has already initialised the service, which may have cancelled too, so only the
    // difference counts.
    const int cancelsBefore = LocalNotifications::GetCancelAllCount();
    // No list at all, as opposed to an empty one; the pause must cope with the missing value.
    m_settings.Document().pushNotificationInfos = std::nullopt;
    m_service->DoOnApplicationPause(true);
    EXPECT_TRUE(LocalNotifications::GetScheduled().empty());
    m_service->DoOnApplicationPause(false);
    EXPECT_EQ(LocalNotifications::GetCancelAllCount(), cancelsBefore + 1);
}

TEST_F(Notifications, TheDelayIsTruncatedToWholeSecondsAndLogged) {
    struct Case {
        int64_t millis;
        int64_t seconds;
    };
    // Integer division drops the fraction towards zero: 1500 gives 1, 999 gives 0, and -1500 gives
    // -1 where rounding down would give -2. A negative delay is passed on, not rejected.
    const Case cases[] = {{1500, 1}, {999, 0}, {-1500, -1}, {0, 0}, {60'000, 60}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.millis);
        testsupport::LogCapture log;
        const int32_t id = m_service->SendLocalPushNotification(test.millis, "t", "m", std::nullopt);
        // Nothing is cancelled between the cases, so the list grows and the newest entry is the
        // last.
        EXPECT_EQ(LocalNotifications::GetScheduled().back().delaySeconds, test.seconds);
        EXPECT_TRUE(log.Contains("Set NOTIFICATION " + std::to_string(test.seconds)));
        EXPECT_TRUE(log.Contains("Notification Send with ID: " + std::to_string(id)));
    }
}

TEST_F(Notifications, StartUpClearsWhatAnEarlierRunLeftAndOneCanBeCancelledById) {
    const int32_t first = m_service->SendLocalPushNotification(1000, "a", "a", std::nullopt);
    const int32_t second = m_service->SendLocalPushNotification(2000, "b", "b", std::nullopt);
    // The first of two goes, so the id of the one left shows that the right one was removed.
    m_service->CancelLocalNotification(std::nullopt, first);
    ASSERT_EQ(LocalNotifications::GetScheduled().size(), 1u);
    EXPECT_EQ(LocalNotifications::GetScheduled()[0].id, second);

    // The second reminder is still scheduled here, and initialising again stands in for the next
    // start of the game.
    m_service->Initialise();
    EXPECT_TRUE(LocalNotifications::GetScheduled().empty());
}

}  // namespace
