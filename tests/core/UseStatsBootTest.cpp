// Counting start-ups: each start-up is a fresh save store over the same
// preferences file, as saved by the start-up before it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/behaviours/Application.h"
#include "platform/frame/Clock.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using Keys = TBCore::SaveData::BucketUseStats;
using TBCore::SaveData::SaveDataManager;
using TBCore::Stats::UseStatsManager;

// In milliseconds, the unit in which the fake clock is moved forward.
constexpr int64_t HOUR = 3'600'000;

class UseStatsBoot : public ::testing::Test {
protected:
    // The file is opened here because a test may call Write before its first StartUp. EXPECT is
    // used since GoogleTest's ASSERT macros cannot be used in a constructor.
    UseStatsBoot() { EXPECT_TRUE(platform::PlayerPrefs::UseFile(PrefsFile())); }

    std::string PrefsFile() const { return m_root.DataFile("prefs.sqlite"); }

    // Reopens the preferences file, counts a start-up in a fresh store and
    // saves it as a pause would.
    std::shared_ptr<SaveDataManager> StartUp() {
        EXPECT_TRUE(platform::PlayerPrefs::UseFile(PrefsFile()));
        auto store = std::make_shared<SaveDataManager>();
        store->Initialise(nullptr);
        // Replaced at each start-up, so m_stats belongs to the latest one.
        m_stats = std::make_shared<UseStatsManager>();
        m_stats->Initialise(*store);
        Save(*store);
        return store;
    }

    // Stands for an older installation's saved values.
    void Write(const std::string& key, std::optional<std::string> text) {
        // Uses a store of its own and no stats manager, so that writing old values does not itself
        // count as a start-up.
        auto store = std::make_shared<SaveDataManager>();
        store->Initialise(nullptr);
        store->SetString(key, "", std::move(text));
        Save(*store);
    }

    // Two steps, in this order: the store hands its values to the preferences, and then the
    // preferences are written to their file. Without the second, the next start-up would not find
    // them there.
    static void Save(SaveDataManager& store) {
        store.SaveToDisk();
        platform::PlayerPrefs::Save();
    }

    static std::string Version() { return TBCore::Utils::Application::GetApplicationVersion(); }
    // The default of -1 tells a count that was never saved from a saved 0.
    static int Int(const SaveDataManager& store, const char* key) { return store.GetInt(key, "", -1); }
    static std::optional<std::string> Text(const SaveDataManager& store, const char* key) {
        return store.GetString(key, "", std::nullopt);
    }

    // Declared first, so that the folder exists before the constructor opens a file in it and is
    // the last member to be destroyed.
    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine;
    std::shared_ptr<UseStatsManager> m_stats;
};

TEST_F(UseStatsBoot, TheFirstStartUpOfANewInstallation) {
    const auto store = StartUp();

    EXPECT_EQ(Int(*store, Keys::BOOT_COUNT), 1);
    // The count for the version starts at 0 on the version's first start-up, while the total
    // starts at 1. It therefore counts the start-ups after the first.
    EXPECT_EQ(Int(*store, Keys::BOOT_COUNT_THIS_VERSION), 0);
    EXPECT_EQ(store->GetLong(Keys::INSTALL_TIME, "", 0), testsupport::TestEngine::EPOCH_MILLIS);
    EXPECT_EQ(Text(*store, Keys::CURRENT_INSTALL_VERSION), Version());
    EXPECT_EQ(Text(*store, Keys::ORIGINAL_INSTALL_VERSION), Version());
    EXPECT_EQ(store->GetInt(Keys::SESSION_COUNT, "", 0), 0);

    // The readers of m_stats take their values from the store held by the facade, so this has to
    // come before them; without a store they answer 0.
    TBCore::Brolvane::InitialiseCoreBrolvane(store, m_stats, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_stats->GetNumberOfBoots(), 1);
    EXPECT_EQ(m_stats->GetNumberOfSessions(), 0);
    EXPECT_EQ(m_stats->GetInstallTime(), testsupport::TestEngine::EPOCH_MILLIS);
    // The original and current versions are equal, which means no update.
    EXPECT_FALSE(m_stats->GetHasBeenUpdated());
}

TEST_F(UseStatsBoot, LaterStartUpsOfTheSameVersionCountOnAndKeepTheInstallTime) {
    StartUp();
    platform::Clock::AdvanceFake(HOUR);
    const auto second = StartUp();
    EXPECT_EQ(Int(*second, Keys::BOOT_COUNT), 2);
    EXPECT_EQ(Int(*second, Keys::BOOT_COUNT_THIS_VERSION), 1);

    platform::Clock::AdvanceFake(HOUR);
    const auto third = StartUp();
    EXPECT_EQ(Int(*third, Keys::BOOT_COUNT), 3);
    EXPECT_EQ(Int(*third, Keys::BOOT_COUNT_THIS_VERSION), 2);
    EXPECT_EQ(third->GetLong(Keys::INSTALL_TIME, "", 0), testsupport::TestEngine::EPOCH_MILLIS);

    TBCore::Brolvane::InitialiseCoreBrolvane(third, m_stats, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The install time stays at the first start-up and the clock has moved twice since, so the
    // result is 2 * 3,600,000 = 7,200,000 ms.
    EXPECT_EQ(m_stats->GetTimeSinceInstallTime(), 2 * HOUR);
}

TEST_F(UseStatsBoot, TheFirstStartUpAfterAnUpdateStartsTheVersionsCountsAgain) {
    StartUp();
    // Two start-ups leave a total of 2 and a count for this version of 1, so the update below has
    // something to reset.
    StartUp();
    // The same counts as saved by an older version of the app.
    Write(Keys::CURRENT_INSTALL_VERSION, "1.0.0");
    // The test depends on the running version being something other than "1.0.0".
    Write(Keys::ORIGINAL_INSTALL_VERSION, "1.0.0");
    {
        auto store = std::make_shared<SaveDataManager>();
        store->Initialise(nullptr);
        // Both session counts start from 4, so that the one for the version going to 0 and the
        // total staying at 4 can be told apart.
        store->SetInt(Keys::SESSION_COUNT_THIS_VERSION, "", 4);
        store->SetInt(Keys::SESSION_COUNT, "", 4);
        Save(*store);
    }

    const auto updated = StartUp();
    EXPECT_EQ(Int(*updated, Keys::BOOT_COUNT), 3);
    EXPECT_EQ(Int(*updated, Keys::BOOT_COUNT_THIS_VERSION), 0);
    EXPECT_EQ(Int(*updated, Keys::SESSION_COUNT_THIS_VERSION), 0);
    EXPECT_EQ(Int(*updated, Keys::SESSION_COUNT), 4);
    EXPECT_EQ(Text(*updated, Keys::CURRENT_INSTALL_VERSION), Version());
    // Only the current version is rewritten. The original stays, and that is how later start-ups
    // can still tell that the app was updated.
    EXPECT_EQ(Text(*updated, Keys::ORIGINAL_INSTALL_VERSION), "1.0.0");

    const auto next = StartUp();
    // The saved version now matches the running one, so counting goes on from 0 to 1.
    EXPECT_EQ(Int(*next, Keys::BOOT_COUNT_THIS_VERSION), 1);
    TBCore::Brolvane::InitialiseCoreBrolvane(next, m_stats, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_stats->GetHasBeenUpdated());
}

TEST_F(UseStatsBoot, MissingOrEmptyVersionTextsAreTakenAsDifferent) {
    struct Case {
        const char* name;
        std::optional<std::string> current;
        std::optional<std::string> original;
    };
    const Case cases[] = {
        {"null texts", std::nullopt, std::nullopt},
        {"empty texts", "", ""},
    };
    // The cases share one file. The first leaves the version's count at 0, so if the empty text
    // passed for the same version, the second case would find 1.
    for (const Case& c : cases) {
        Write(Keys::CURRENT_INSTALL_VERSION, c.current);
        Write(Keys::ORIGINAL_INSTALL_VERSION, c.original);
        const auto store = StartUp();
        EXPECT_EQ(Int(*store, Keys::BOOT_COUNT_THIS_VERSION), 0) << c.name;
        EXPECT_EQ(Text(*store, Keys::CURRENT_INSTALL_VERSION), Version()) << c.name;
        EXPECT_EQ(Text(*store, Keys::ORIGINAL_INSTALL_VERSION), Version()) << c.name;
    }
}

// No store has been given to the facade here, so values kept in it read as 0 and the pauses must
// cope without one.
TEST(UseStatsWithoutStore, ReadersAnswerZeroAndPausesChangeNothing) {
    testsupport::TestEngine engine;
    UseStatsManager stats;
    platform::Clock::AdvanceFake(5000);
    stats.DoOnApplicationPause(true);
    stats.DoOnApplicationPause(false);
    stats.RecordANewPlay();

    EXPECT_EQ(stats.GetNumberOfBoots(), 0);
    EXPECT_EQ(stats.GetNumberOfSessions(), 0);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 0);
    EXPECT_EQ(stats.GetInterstitialsWatched(), 0);
    EXPECT_EQ(stats.GetInstallTime(), 0);
    // The plays of this boot are counted in the object itself, so the play is seen here while the
    // stored total stays 0.
    EXPECT_EQ(stats.GetNumberOfPlaysThisBoot(), 1);
    EXPECT_EQ(stats.GetAccumulativeSessionTime(), 0);
    // With no store there are no version texts, and missing texts count as different, which reads
    // as updated.
    EXPECT_TRUE(stats.GetHasBeenUpdated());
}

}  // namespace
