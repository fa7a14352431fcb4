// Runs the built quillhaven program as a user would and checks how it ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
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

TEST_F(QuillhavenProgram, ATerminationSignalClosesItAtAFrameBoundary) {
    const pid_t pid = Launch({"--data-dir", m_dataRoot.Path()}, OutputFile());
    ASSERT_GT(pid, 0) << "cannot start " << ProgramPath();
    const bool started = WaitForText(LogFile(), "Start-up created:");
    kill(pid, SIGTERM);
    ASSERT_TRUE(started) << ReadFile(OutputFile());

    EXPECT_EQ(WaitForExit(pid), 0) << ReadFile(OutputFile());
    EXPECT_NE(ReadFile(LogFile()).find("Closing after"), std::string::npos);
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
