// Runs the built quillhaven program as a user would and checks how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/behaviours/Application.h"
#include "core/utils/json/JSON.h"
#include "game/level/GameManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/BackendPeer.h"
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

constexpr const char PREFS_FILE[] = "playerprefs.sqlite";
constexpr const char SECRETS_FILE[] = "secrets.bin";
const std::string GARBAGE = "this is not a store, " + std::string(4096, '#');

struct Played {
    int code = -1;
    std::string output;
};

Played Play(const std::string& root, std::vector<std::string> arguments) {
    std::filesystem::create_directories(root);
    const std::string output = root + "/output.txt";
    arguments.insert(arguments.end(), {"--data-dir", root});
    const pid_t pid = Launch(arguments, output);
    if (pid <= 0) return {};
    const int code = WaitForExit(pid);
    return {code, ReadFile(output)};
}

Played PlayOneLevel(const std::string& root) { return Play(root, {"--autopilot", "--levels", "1"}); }

template <const char* NAME>
void WriteGarbage(const std::string& root) {
    std::filesystem::create_directories(root + "/data");
    std::ofstream(root + "/data/" + NAME, std::ios::binary) << GARBAGE;
}

// Levels 1 and 2 end with a clean exit, which puts them in the main file;
// levels 3 to 6 are only in the log when the next run is killed (they make
// far fewer commits than the store copies its log after), and the log then
// loses them.
void PlayToTwoThenLoseTheLogAfterAKillAtSix(const std::string& root) {
    ASSERT_EQ(Play(root, {"--autopilot", "--levels", "2"}).code, 0);
    const std::string output = root + "/killed.txt";
    const pid_t pid = Launch({"--autopilot", "--levels", "40", "--data-dir", root}, output);
    ASSERT_GT(pid, 0);
    const bool atSix = WaitForText(output, "level 6:");
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(atSix) << ReadFile(output);
    ASSERT_EQ(WaitForExit(pid), -1);
    std::filesystem::resize_file(root + "/data/" + PREFS_FILE + std::string("-wal"), 0);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The level of the run's first level line, or -1.
int FirstLevel(const std::string& output) {
    const size_t at = output.starts_with("level ") ? 0 : output.find("\nlevel ");
    if (at == std::string::npos) return -1;
    return std::atoi(output.c_str() + output.find("level ", at) + 6);
}

std::string KeptAside(const std::string& root, const std::string& prefix) {
    for (const auto& entry : std::filesystem::directory_iterator(root + "/data")) {
        if (entry.path().filename().string().starts_with(prefix)) return entry.path().string();
    }
    return {};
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
    const std::string root = m_dataRoot.Path();
    // The store's file is a folder: the run plays, but its final save fails.
    const std::string storeIsAFolder = root + "/store-is-a-folder";
    std::filesystem::create_directories(storeIsAFolder + "/data/playerprefs.sqlite");
    // Another program plays on this one for the length of the table.
    const std::string busy = root + "/busy";
    const pid_t holder = Launch({"--data-dir", busy}, root + "/holder.txt");
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(WaitForText(busy + "/data/quillhaven.log", "Start-up created:"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // What the message names.
        const char* says;
        // Whether the run plays before it fails.
        bool plays = false;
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
        {"advert mode it does not know", {"--adverts", "sometimes", "--frames", "1", "--data-dir", root}, "--adverts"},
        {"advert mode as a number", {"--adverts", "0", "--frames", "1", "--data-dir", root}, "--adverts"},
        {"quiet and verbose at once", {"--quiet", "--verbose", "--frames", "1", "--data-dir", root}, "--quiet"},
        {"log size that is not a number", {"--log-size-limit", "1MB", "--frames", "1", "--data-dir", root},
         "--log-size-limit"},
        {"a second program on the data folder", {"--frames", "1", "--data-dir", busy}, "is using the data folder"},
        {"a final save that fails", {"--frames", "30", "--data-dir", storeIsAFolder}, "The final save failed", true},
    };
    for (const Case& c : cases) {
        const pid_t pid = Launch(c.arguments, OutputFile());
        ASSERT_GT(pid, 0);
        const int code = WaitForExit(pid);
        const std::string output = ReadFile(OutputFile());
        EXPECT_GT(code, 0) << c.name << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.name << "\n" << output;
        if (!c.plays) {
            EXPECT_EQ(output.find("start: "), std::string::npos) << c.name << " must not run\n" << output;
        }
    }

    ::kill(holder, SIGTERM);
    EXPECT_EQ(WaitForExit(holder), 0) << "the first program plays on undisturbed\n"
                                      << ReadFile(m_dataRoot.Path() + "/holder.txt");
}

// A run on a damaged save says so once, plays, and leaves a save the next
// run goes on from without a word.
TEST_F(QuillhavenProgram, ADamagedSaveIsKeptAsideOrReportedOnceAndTheNextRunSavesAgain) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& root);
        const char* says;
        int levelPlayed;
        // The file the damaged one is kept as starts so; none when nothing is kept.
        const char* keptAs;
    };
    const Case cases[] = {
        {"a preferences file that is not a database", WriteGarbage<PREFS_FILE>, "The saved game was damaged", 1,
         "playerprefs.sqlite.damaged-"},
        {"a secret store that cannot be decoded", WriteGarbage<SECRETS_FILE>, "The secret store was damaged", 1,
         "secrets.bin.damaged-"},
        {"a write-ahead log cut short after a kill at level 6", PlayToTwoThenLoseTheLogAfterAKillAtSix,
         "The saved game went back", 3, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = m_dataRoot.Path() + "/" + std::to_string(++index);
        c.damage(root);

        const Played damaged = PlayOneLevel(root);
        ASSERT_EQ(damaged.code, 0) << damaged.output;
        EXPECT_EQ(Count(damaged.output, c.says), 1u) << damaged.output;
        EXPECT_EQ(FirstLevel(damaged.output), c.levelPlayed) << damaged.output;
        if (c.keptAs != nullptr) {
            EXPECT_EQ(ReadFile(KeptAside(root, c.keptAs)), GARBAGE);
        }

        const Played next = PlayOneLevel(root);
        ASSERT_EQ(next.code, 0) << next.output;
        EXPECT_EQ(Count(next.output, c.says), 0u) << next.output;
        EXPECT_EQ(FirstLevel(next.output), c.levelPlayed + 1) << next.output;
    }
}

// The main file alone holds the save after a clean run, and the run dates
// its files by the wall clock, however fast it played.
TEST_F(QuillhavenProgram, ACleanRunLeavesTheWholeSaveInTheMainFileDatedByTheWallClock) {
    const Played run = Play(m_dataRoot.Path(), {"--autopilot", "--levels", "2"});
    ASSERT_EQ(run.code, 0) << run.output;
    const auto ended = std::filesystem::file_time_type::clock::now();

    const std::string data = m_dataRoot.Path() + "/data";
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // File times are coarser than the clock; a second covers the step.
        EXPECT_LE(entry.last_write_time(), ended + std::chrono::seconds(1)) << entry.path();
    }
    const std::string copy = m_dataRoot.Path() + "/copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(data + "/" + PREFS_FILE, copy + "/" + PREFS_FILE);
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(copy + "/" + PREFS_FILE));
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GameManager::LEVEL_KEY, -1), 2);
}

// A damaged secret store lost the back end's key: the next run signs up as
// a new player instead of having every request refused.
TEST_F(QuillhavenProgram, ADamagedSecretStoreSignsUpAgainInsteadOfBeingRefused) {
    testsupport::BackendPeer peer;
    const std::vector<std::string> online{"--autopilot", "--levels", "1", "--backend", peer.BaseUrl()};
    ASSERT_EQ(Play(m_dataRoot.Path(), online).code, 0);
    ASSERT_EQ(peer.RequestCount("users"), 1);
    WriteGarbage<SECRETS_FILE>(m_dataRoot.Path());
    peer.Reset();

    const Played again = Play(m_dataRoot.Path(), online);
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_NE(again.output.find("signs up as a new player"), std::string::npos) << again.output;
    EXPECT_EQ(peer.RequestCount("users"), 1);
    EXPECT_GT(peer.Received().size(), 1u);
    for (const TBCore::Utils::JsonValue& request : peer.Received()) {
        const TBCore::Utils::JsonValue* refused = request.Find("refused");
        EXPECT_FALSE(refused != nullptr && refused->AsBool() != nullptr && *refused->AsBool())
            << JSON::JsonEncode(request).value_or("?");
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
