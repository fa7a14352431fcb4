// Runs the built quillhaven program as a user would and checks how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRunner.h"
#include "tests/support/TestStorage.h"

namespace {

using apptest::Launch;
using apptest::ProgramPath;
using apptest::ReadFile;
using apptest::WaitForExit;

bool WaitForText(const std::string& path, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class QuillhavenProgram : public ::testing::Test {
protected:
    std::string LogFile() const { return m_dataRoot.Path() + "/data/quillhaven.log"; }
    std::string OutputFile() const { return m_dataRoot.Path() + "/output.txt"; }

    testsupport::TempDataRoot m_dataRoot;
};

TEST_F(QuillhavenProgram, RunsTheFramesAskedForAndLogsTheServicesStartUpCreated) {
    const pid_t pid = Launch({"--frames", "30", "--data-dir", m_dataRoot.Path()}, OutputFile());
    ASSERT_GT(pid, 0) << "cannot start " << ProgramPath();
    ASSERT_EQ(WaitForExit(pid), 0) << ReadFile(OutputFile());

    const std::string log = ReadFile(LogFile());
    EXPECT_NE(log.find("Start-up created:"), std::string::npos) << log;
    for (const char* service : {"TBAnalytics.Analytics.AnalyticsHandler", "TBAnalytics.Analytics.AnalyticsManager",
                                "TBCrossPromotion.CrossPromotion.CrossPromotionManager",
                                "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay",
                                "TBMarket.Market.MarketManager"}) {
        EXPECT_NE(log.find(service), std::string::npos) << service;
    }
    EXPECT_NE(log.find("Closing after 30 frames"), std::string::npos) << log;
}

// The web library and the libraries under it are only opened for a back end.
TEST_F(QuillhavenProgram, AnOfflineRunNeverLoadsTheWebLibrary) {
    ASSERT_EQ(::setenv("LD_DEBUG", "libs", 1), 0);
    const pid_t pid = Launch({"--frames", "3", "--data-dir", m_dataRoot.Path()}, OutputFile());
    ::unsetenv("LD_DEBUG");
    ASSERT_GT(pid, 0) << "cannot start " << ProgramPath();
    ASSERT_EQ(WaitForExit(pid), 0) << ReadFile(OutputFile());

    const std::string output = ReadFile(OutputFile());
    ASSERT_NE(output.find("calling init:"), std::string::npos) << "no loader trace: " << output;
    EXPECT_EQ(output.find("libcurl"), std::string::npos) << output;
}

TEST_F(QuillhavenProgram, ATerminationSignalClosesItAtAFrameBoundary) {
    const pid_t pid = Launch({"--data-dir", m_dataRoot.Path()}, OutputFile());
    ASSERT_GT(pid, 0) << "cannot start " << ProgramPath();
    const bool started = WaitForText(LogFile(), "Start-up created:");
    kill(pid, SIGTERM);
    ASSERT_TRUE(started) << ReadFile(OutputFile());

    EXPECT_EQ(WaitForExit(pid), 0) << ReadFile(OutputFile());
    EXPECT_NE(ReadFile(LogFile()).find("Closing after"), std::string::npos);
}

// What a process killed while replacing a file leaves beside it: the
// temporary copy, named after the file and the writer's process id.
TEST_F(QuillhavenProgram, AStartRemovesTheTemporaryFilesOfKilledWritersAndNothingElse) {
    const std::string data = m_dataRoot.Path() + "/data";
    const std::string cache = m_dataRoot.Path() + "/cache";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(cache);
    const std::string killed = std::to_string(EndedProcessId());
    const std::vector<std::string> stale{data + "/.playerprefs.sqlite.tmp." + killed + ".0",
                                         data + "/.secrets.bin.tmp." + killed + ".3",
                                         cache + "/.CACHE42.tmp." + killed + ".1"};
    const std::vector<std::string> kept{data + "/notes.tmp." + killed + ".0",
                                        data + "/.notes.tmp." + killed + ".0.bak",
                                        data + "/.notes.tmp." + killed,
                                        data + "/.notes.tmp." + std::to_string(::getpid()) + ".0"};
    for (const std::string& path : stale) std::ofstream(path) << "partial";
    for (const std::string& path : kept) std::ofstream(path) << "kept";

    const pid_t pid = Launch({"--frames", "1", "--data-dir", m_dataRoot.Path()}, OutputFile());
    ASSERT_GT(pid, 0) << "cannot start " << ProgramPath();
    ASSERT_EQ(WaitForExit(pid), 0) << ReadFile(OutputFile());

    for (const std::string& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept) EXPECT_EQ(ReadFile(path), "kept") << path;
}

TEST_F(QuillhavenProgram, RefusesBadArgumentsAndAnUnusableDataFolder) {
    std::ofstream(m_dataRoot.Path() + "/a-file") << "not a folder";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"negative frame count", {"--frames", "-1", "--data-dir", m_dataRoot.Path()}},
        {"frame count that is not a number", {"--frames", "many", "--data-dir", m_dataRoot.Path()}},
        {"unknown option", {"--fly", "--data-dir", m_dataRoot.Path()}},
        {"data folder that is a file", {"--frames", "1", "--data-dir", m_dataRoot.Path() + "/a-file"}},
    };
    for (const Case& c : cases) {
        const pid_t pid = Launch(c.arguments, OutputFile());
        ASSERT_GT(pid, 0);
        const int code = WaitForExit(pid);
        EXPECT_GT(code, 0) << c.name << "\n" << ReadFile(OutputFile());
    }
}

}  // namespace
