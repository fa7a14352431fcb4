/*
 * Sends events through the hub or straight to a provider, then reads back the page files to see
 * which events were written, in what order and when. A page is compared by the "order" numbers of
 * its records, and the saved page count in the prefs is checked beside it. Each test sets up a
 * temporary data root and in-memory prefs before it makes a provider, because pages and count
 * outlive a provider and would otherwise carry over between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticLocalStorage.h"
#include "analytics/DrelkProvider.h"
#include "core/utils/json/JSON.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/analytics/NamedEventWorld.h"
#include "tests/support/TestStorage.h"

namespace {

using analyticstest::NamedEventWorld;
using TBAnalytics::Analytics::AnalyticLocalStorage;
using TBAnalytics::Analytics::DrelkProvider;
using TBCore::Utils::JsonValue;

// The "order" of each record of a page; none when the page is missing or
// is not a list.
std::optional<std::vector<int64_t>> PageOrders(int page) {
    const auto text = platform::Files::ReadAllText(AnalyticLocalStorage::PagePath(page));
    if (!text) return std::nullopt;
    bool ok = false;
    const JsonValue decoded = JSON::JsonDecode(*text, ok);
    if (!ok || !decoded.IsList()) return std::nullopt;
    std::vector<int64_t> orders;
    // An order that is no integer becomes -1, which matches no expected list, as orders start at
    // 0.
    for (const JsonValue& record : *decoded.AsList()) orders.push_back(record.Find("order")->ToInt64().value_or(-1));
    return orders;
}

// The end is left out: Range(30, 45) gives 30 to 44, fifteen values.
std::vector<int64_t> Range(int64_t first, int64_t end) {
    std::vector<int64_t> values;
    for (int64_t v = first; v < end; ++v) values.push_back(v);
    return values;
}

TEST(DrelkProvider, WithoutAPlayerFortyFiveEventsMakeAPageOfThirtyAndAtPauseOneOfFifteen) {
    testsupport::TempDataRoot root;
    platform::PlayerPrefs::UseMemory();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);

    for (int i = 0; i < 30; ++i) world.m_hub.SendEvent("tick", "i", i);
    EXPECT_EQ(PageOrders(0), Range(0, 30)) << "written at the 30th event";
    // Fifteen more events stay below the thirty that fill a page, so page 1 does not exist until
    // the pause writes it.
    for (int i = 30; i < 45; ++i) world.m_hub.SendEvent("tick", "i", i);
    EXPECT_EQ(PageOrders(1), std::nullopt);

    world.m_hub.DoOnApplicationPause(false);
    EXPECT_EQ(PageOrders(1), std::nullopt) << "a resume writes nothing";
    world.m_hub.DoOnApplicationPause(true);
    EXPECT_EQ(PageOrders(1), Range(30, 45));
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY), 2);
}

TEST(DrelkProvider, PagesStayAndBatchesBecomePagesWhileNoBackEndClientCanTakeThem) {
    testsupport::TempDataRoot root;
    platform::PlayerPrefs::UseMemory();
    NamedEventWorld world;
    world.m_hub.Initialize(std::nullopt);
    for (int i = 0; i < 30; ++i) world.m_hub.SendEvent("tick");

    // Neither a settings update nor a user id may remove the page or lower the count here.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    world.m_hub.SetUserId("player-1");
    EXPECT_EQ(PageOrders(0), Range(0, 30));
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY), 1);

    // An id from elsewhere does not make an upload possible.
    for (int i = 0; i < 30; ++i) world.m_hub.SendEvent("tick");
    EXPECT_EQ(PageOrders(1), Range(30, 60));
}

TEST(DrelkProvider, ANewRunGoesOnNumberingPagesFromTheSavedCount) {
    testsupport::TempDataRoot root;
    platform::PlayerPrefs::UseMemory();
    // A saved count of 2 stands for pages 0 and 1, so the next page is number 2 and the count
    // becomes 3. The order is not carried over: the new provider's first event is 0 again.
    platform::PlayerPrefs::SetInt(AnalyticLocalStorage::NUM_PAGES_KEY, 2);
    DrelkProvider provider;
    EXPECT_EQ(provider.GetLocalStorage().GetNumPages(), 2);

    provider.LogEvent("boot", nullptr);
    provider.FlushSession();

    EXPECT_EQ(PageOrders(2), std::vector<int64_t>{0});
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AnalyticLocalStorage::NUM_PAGES_KEY), 3);
}

TEST(DrelkProvider, AnEventTheSwitchKeepsOutIsNotCountedInTheOrder) {
    testsupport::TempDataRoot root;
    platform::PlayerPrefs::UseMemory();
    DrelkProvider provider;
    provider.SetRecordAnalytics(false);
    provider.SetMandatoryList(std::vector<std::string>{"level_end"});

    // With recording off only names on the mandatory list pass, letter case included, so "boot"
    // and "Level_End" are kept out. The two that pass are numbered 0 and 1, not 1 and 3.
    for (const char* event : {"boot", "level_end", "Level_End", "level_end"}) provider.LogEvent(event, nullptr);
    provider.FlushSession();

    EXPECT_EQ(PageOrders(0), (std::vector<int64_t>{0, 1}));
}

}  // namespace
