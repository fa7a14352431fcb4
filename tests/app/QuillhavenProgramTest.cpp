// Runs the built quillhaven program as a user would and checks how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/behaviours/Application.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/LogStamps.h"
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

using Lines = std::vector<std::string>;

class QuillhavenProgram : public ::testing::Test {
protected:
    // Runs the program to its end; its output is kept in m_output.
    int Run(const std::vector<std::string>& arguments) {
        const pid_t pid = Launch(arguments, OutputFile());
        EXPECT_GT(pid, 0) << "cannot start " << ProgramPath();
        const int code = pid > 0 ? WaitForExit(pid) : -1;
        m_output = ReadFile(OutputFile());
        return code;
    }

    Lines LinesStarting(const std::string& prefix) const {
        Lines lines;
        std::istringstream in(m_output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) lines.push_back(line);
        }
        return lines;
    }

    std::string LogFile() const { return m_dataRoot.Path() + "/data/quillhaven.log"; }
    std::string OutputFile() const { return m_dataRoot.Path() + "/output.txt"; }

    testsupport::TempDataRoot m_dataRoot;
    std::string m_output;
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
    const std::string root = m_dataRoot.Path();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // What the message names.
        const char* says;
    };
    const Case cases[] = {
        {"negative frame count", {"--frames", "-1", "--data-dir", root}, "--frames"},
        {"frame count that is not a number", {"--frames", "many", "--data-dir", root}, "--frames"},
        {"unknown option", {"--fly", "--data-dir", root}, "--fly"},
        {"data folder that is a file", {"--frames", "1", "--data-dir", root + "/a-file"}, "a-file"},
        {"level count without the autopilot", {"--levels", "3", "--frames", "1", "--data-dir", root}, "--autopilot"},
        {"negative level count", {"--autopilot", "--levels", "-1", "--data-dir", root}, "--levels"},
        {"level count past the largest", {"--autopilot", "--levels", "2147483648", "--data-dir", root}, "2147483647"},
        {"frame count past the largest", {"--frames", "9223372036854775808", "--data-dir", root}, "--frames"},
        {"frame count in hexadecimal", {"--frames", "0x10", "--data-dir", root}, "--frames"},
        {"frame count with a sign", {"--frames", "+5", "--data-dir", root}, "--frames"},
        {"frame count with an exponent", {"--frames", "1e3", "--data-dir", root}, "--frames"},
        {"back end without a host", {"--backend", "http://", "--frames", "1", "--data-dir", root}, "--backend"},
        {"back end with a port only", {"--backend", "https://:8080/", "--frames", "1", "--data-dir", root},
         "--backend"},
        {"back end of another scheme", {"--backend", "ftp://example.org/", "--frames", "1", "--data-dir", root},
         "--backend"},
        {"empty data folder", {"--frames", "1", "--data-dir", ""}, "--data-dir"},
        {"quiet and verbose at once", {"--quiet", "--verbose", "--frames", "1", "--data-dir", root}, "--quiet"},
        {"log size that is not a number", {"--log-size-limit", "1MB", "--frames", "1", "--data-dir", root},
         "--log-size-limit"},
    };
    for (const Case& c : cases) {
        const pid_t pid = Launch(c.arguments, OutputFile());
        ASSERT_GT(pid, 0);
        const int code = WaitForExit(pid);
        const std::string output = ReadFile(OutputFile());
        EXPECT_GT(code, 0) << c.name << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.name << "\n" << output;
        EXPECT_EQ(output.find("start: "), std::string::npos) << c.name << " must not run\n" << output;
    }
}

TEST_F(QuillhavenProgram, ALeadingZeroIsReadInDecimalAndVersionIsPrinted) {
    ASSERT_EQ(Run({"--frames", "010", "--data-dir", m_dataRoot.Path()}), 0) << m_output;
    EXPECT_NE(ReadFile(LogFile()).find("Closing after 10 frames"), std::string::npos);

    ASSERT_EQ(Run({"--version"}), 0) << m_output;
    EXPECT_EQ(m_output, "quillhaven " + TBCore::Utils::Application::GetApplicationVersion() + "\n");
}

TEST_F(QuillhavenProgram, SaysHowTheRunStartsAndEndsAndWhereTheSaveIs) {
    const std::vector<std::string> arguments{"--frames", "30", "--data-dir", m_dataRoot.Path()};
    ASSERT_EQ(Run(arguments), 0) << m_output;
    const std::string save = m_dataRoot.Path() + "/data/playerprefs.sqlite";
    EXPECT_EQ(LinesStarting("start: "), Lines{"start: new game, offline"}) << m_output;
    EXPECT_EQ(LinesStarting("end: "), Lines{"end: 0 levels played (0 won, 0 lost), bank 0, save in " + save})
        << m_output;

    ASSERT_EQ(Run(arguments), 0) << m_output;
    EXPECT_EQ(LinesStarting("start: "), Lines{"start: continuing at level 1 with bank 0, offline"}) << m_output;
}

// A back end that never answers does not hold the start line back for
// ever; the credentials an address carries are shown nowhere.
TEST_F(QuillhavenProgram, AnUnreachableBackEndIsSaidSoAndItsCredentialsAreNeverShown) {
    // More frames than the start line waits for.
    ASSERT_EQ(Run({"--verbose", "--backend", "http://user:secret@127.0.0.1:1/", "--frames", "400",
                   "--data-dir", m_dataRoot.Path()}),
              0)
        << m_output;
    EXPECT_EQ(LinesStarting("start: "),
              Lines{"start: new game, online with http://127.0.0.1:1/, back end unreachable so far (no answer yet)"})
        << m_output;
    EXPECT_NE(m_output.find("[Debug] Web: POST http://127.0.0.1:1/users -> no answer"), std::string::npos)
        << m_output;
    const std::string log = ReadFile(LogFile());
    EXPECT_EQ(m_output.find("secret"), std::string::npos) << m_output;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_NE(log.find("--backend http://127.0.0.1:1/"), std::string::npos) << "the run line shows the host\n" << log;
}

// Standard error follows --quiet; the file keeps the whole story either way,
// each line time-stamped, each run opened by a line of its own.
TEST_F(QuillhavenProgram, QuietKeepsInfoOffStandardErrorAndTheLogFileMarksEveryRun) {
    ASSERT_EQ(Run({"--frames", "5", "--data-dir", m_dataRoot.Path()}), 0) << m_output;
    EXPECT_NE(m_output.find("[Info] Closing after 5 frames"), std::string::npos) << m_output;
    ASSERT_EQ(Run({"--quiet", "--frames", "6", "--data-dir", m_dataRoot.Path()}), 0) << m_output;
    EXPECT_EQ(m_output.find("[Info]"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("[Warning]"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find("start: "), std::string::npos) << "standard output is not the log\n" << m_output;

    const std::string runLine =
        "quillhaven " + TBCore::Utils::Application::GetApplicationVersion() + " starts, process ";
    std::vector<std::string> runs;
    std::istringstream log(ReadFile(LogFile()));
    for (std::string line; std::getline(log, line);) {
        const std::size_t stamp = testsupport::LogStampLength(line);
        EXPECT_GT(stamp, 0u) << line;
        if (line.compare(stamp, runLine.size(), runLine) != 0) continue;
        // After the process id.
        runs.push_back(line.substr(line.find(": ", stamp + runLine.size()) + 2));
    }
    EXPECT_EQ(runs, (Lines{"--frames 5 --data-dir " + m_dataRoot.Path(),
                           "--quiet --frames 6 --data-dir " + m_dataRoot.Path()}));
    EXPECT_NE(ReadFile(LogFile()).find("[Info] Closing after 6 frames"), std::string::npos);
}

// Each run that finds the file past the limit moves it aside and starts a
// new one; only one previous file is kept.
TEST_F(QuillhavenProgram, ALogPastItsSizeLimitIsMovedAsideAndOnlyOnePreviousFileIsKept) {
    const std::vector<std::string> arguments{"--log-size-limit", "100", "--frames", "1", "--data-dir",
                                             m_dataRoot.Path()};
    ASSERT_EQ(Run(arguments), 0) << m_output;
    ASSERT_EQ(Run(arguments), 0) << m_output;
    ASSERT_EQ(Run(arguments), 0) << m_output;

    const std::string previous = LogFile() + ".1";
    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_FALSE(std::filesystem::exists(LogFile() + ".2"));
    for (const std::string& path : {LogFile(), previous}) {
        const std::string text = ReadFile(path);
        EXPECT_NE(text.find(" starts, process "), std::string::npos) << "each file opens with the run line\n" << text;
    }
}

}  // namespace
