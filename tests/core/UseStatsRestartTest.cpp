// The statistics of use across real restarts: the test runs itself again as
// three launches of the game, one after the other, on one data folder. Each
// launch boots the whole start-up, reports what the statistics answer, plays,
// goes to the background and back, and closes as the platform closes an app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using Keys = TBCore::SaveData::BucketUseStats;
using Report = std::map<std::string, int64_t>;

// The three variables carry the launch number, the data folder and the report path into the child
// process. The mere presence of this one also makes the test body act as a launch instead of as
// the parent.
constexpr const char* LAUNCH_VARIABLE = "QH_USE_STATS_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_USE_STATS_ROOT";
constexpr const char* REPORT_VARIABLE = "QH_USE_STATS_REPORT";
// Has to stay equal to the suite and test name given to TEST below, joined by a dot, because
// RunThisTestAgain is told to run this name.
constexpr const char* TEST_NAME = "UseStatsRestart.CountsSurviveRestartsOfTheProcess";
constexpr int PLAYS_PER_LAUNCH = 2;
constexpr int64_t DAY = 86'400'000;

// Reads the saved total directly instead of asking the statistics, which would add the session
// still running. A missing key, as in a first launch, counts as 0.
int64_t FinishedForeground() {
    return TBCore::Brolvane::Core()->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, 0);
}

// One launch of the game, in this process.
void RunLaunch(int launch, const std::string& dataRoot, const std::string& reportFile) {
    // The shared folder and its preferences file are set before the boot, so the start-up finds
    // what the previous launch saved.
    platform::Files::SetDataRoot(dataRoot);
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath()));
    testsupport::TestEngine engine;
    // Launch 1 runs one day after EPOCH_MILLIS, launch 3 three days after. An install time taken
    // afresh in a later launch would therefore show up as a different number.
    platform::Clock::SetFake(testsupport::TestEngine::EPOCH_MILLIS + launch * DAY);
    bootstraptest::RegisterBootScene("BootTest", {}, {});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    engine.Step();
    const auto stats = TBCore::Brolvane::Core()->GetUseStats();
    ASSERT_NE(stats, nullptr);

    // These numbers are taken before this launch records a play, so they show what earlier
    // launches left behind. Each line is a name without spaces and a number, the form ReadReport
    // needs.
    std::ofstream report(reportFile);
    report << "boots " << stats->GetNumberOfBoots() << "\n"
           << "boots_this_version " << TBCore::Brolvane::Core()->GetInt(Keys::BOOT_COUNT_THIS_VERSION) << "\n"
           << "sessions " << stats->GetNumberOfSessions() << "\n"
           << "plays_this_boot " << stats->GetNumberOfPlaysThisBoot() << "\n"
           << "total_plays " << stats->GetTotalNumberOfPlays() << "\n"
           << "install_time " << stats->GetInstallTime() << "\n"
           << "foreground_at_start " << FinishedForeground() << "\n";

    for (int i = 0; i < PLAYS_PER_LAUNCH; ++i) Tamble::RecordNewPlay();
    // The first pause closes the session that began at start-up, and the one resume counts a
    // session. The second pause then saves the 5000 ms that passed after the resume.
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    platform::Clock::AdvanceFake(5000);
    platform::Engine::Pause(true);
    // Read after the last pause and before Quit. The next launch must start from exactly this
    // total, so a change made while quitting would fail the test too.
    report << "foreground_at_end " << FinishedForeground() << "\n";
    platform::Engine::Quit();
}

int RunLaunchProcess(int launch, const std::string& dataRoot, const std::string& reportFile) {
    return testsupport::RunThisTestAgain(TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                                                     std::string(ROOT_VARIABLE) + "=" + dataRoot,
                                                     std::string(REPORT_VARIABLE) + "=" + reportFile})
        .exitCode;
}

// Stops at the first pair it can't read. A file that does not open gives an empty map, and the
// at() calls of the parent then throw instead of comparing with 0.
Report ReadReport(const std::string& path) {
    Report report;
    std::ifstream in(path);
    std::string name;
    int64_t value = 0;
    while (in >> name >> value) report[name] = value;
    return report;
}

TEST(UseStatsRestart, CountsSurviveRestartsOfTheProcess) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        RunLaunch(std::atoi(launch), std::getenv(ROOT_VARIABLE), std::getenv(REPORT_VARIABLE));
        return;
    }

    testsupport::TempDataRoot root;
    std::vector<Report> reports;
    for (int launch = 1; launch <= 3; ++launch) {
        const std::string reportFile = root.Path() + "/launch" + std::to_string(launch) + ".txt";
        // The launches run strictly in turn, as each needs the data saved by the one before. A
        // failed check inside a child reaches the parent only through this exit code.
        ASSERT_EQ(RunLaunchProcess(launch, root.Path(), reportFile), 0) << "launch " << launch;
        reports.push_back(ReadReport(reportFile));
    }

    for (int launch = 1; launch <= 3; ++launch) {
        const Report& report = reports[static_cast<size_t>(launch - 1)];
        SCOPED_TRACE("launch " + std::to_string(launch));
        EXPECT_EQ(report.at("boots"), launch);
        // Unlike the total, the stored count for this version does not yet include the current
        // start-up: launch 1 reads 0 and launch 3 reads 2.
        EXPECT_EQ(report.at("boots_this_version"), launch - 1);
        EXPECT_EQ(report.at("sessions"), launch - 1);
        EXPECT_EQ(report.at("plays_this_boot"), 0);
        EXPECT_EQ(report.at("total_plays"), PLAYS_PER_LAUNCH * (launch - 1));
        EXPECT_EQ(report.at("install_time"), testsupport::TestEngine::EPOCH_MILLIS + DAY);
        // A lower bound, because the first pause also adds whatever time passed between start-up
        // and that pause.
        EXPECT_GE(report.at("foreground_at_end"), report.at("foreground_at_start") + 5000);
        if (launch > 1) {
            const Report& previous = reports[static_cast<size_t>(launch - 2)];
            EXPECT_EQ(report.at("foreground_at_start"), previous.at("foreground_at_end"));
        }
    }
}

}  // namespace
