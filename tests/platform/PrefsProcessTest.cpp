// Preferences across processes: a real restart, and a process killed while
// it saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <filesystem>

#include "platform/storage/PlayerPrefs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::PlayerPrefs;
using testsupport::TempDataRoot;

namespace {

// Runs `body` in a forked child and answers its exit status. The parent's
// store is put in memory first: an SQLite connection must not cross a fork.
template <typename Body>
int RunInChild(Body body) {
    PlayerPrefs::UseMemory();
    const pid_t pid = ::fork();
    // _exit skips exit handlers, static destructors and the flushing of stdio buffers copied from
    // the parent. The child therefore saves nothing on its way out and never runs on into the
    // remaining tests.
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal answers 128 plus the signal number, as shells do: SIGKILL is 9, so 137.
    // The body's own codes must stay below 128 to be told apart.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Key(int index) { return "key" + std::to_string(index); }

// Checks the file through a connection of its own, outside PlayerPrefs. If the writer died before
// creating the file, sqlite3_open starts an empty database, which passes as well.
bool IntegrityOk(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // A sound database answers with a single row "ok"; otherwise the rows describe the
            // problems.
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return ok;
}

// The child's endless save loop: every key gets the same generation number
// in each save, and each finished save is reported on the pipe.
[[noreturn]] void WriteGenerationsForever(const std::string& path, int reportFd, int keys) {
    // Each failure has its own exit code. The parent sees any of them as a child that ended by
    // itself.
    if (!PlayerPrefs::UseFile(path)) ::_exit(2);
    // Carries on from the stored generation, so the numbers keep rising from round to round. An
    // empty store reads 0 and starts at 1.
    for (int generation = PlayerPrefs::GetInt("generation") + 1;; ++generation) {
        for (int i = 0; i < keys; ++i) PlayerPrefs::SetInt(Key(i), generation);
        PlayerPrefs::SetString("generation text", std::to_string(generation));
        PlayerPrefs::SetInt("generation", generation);
        if (!PlayerPrefs::Save()) ::_exit(3);
        // Reported only after Save returned, so the parent's number is a lower bound: a save may
        // be finished and not yet reported. An int is small enough for a pipe write to be atomic,
        // so a kill cannot leave half a number.
        if (::write(reportFd, &generation, sizeof(generation)) != sizeof(generation)) ::_exit(4);
    }
}

struct KilledRun {
    int lastReported = 0;  // the last generation whose Save() returned
    // True when the child ended with an exit code instead of dying from the signal, which means
    // that the writer itself failed.
    bool exitedOnItsOwn = false;
};

// Forks directly, without switching the store to memory as RunInChild does. The caller must have
// no file store open at this point.
KilledRun KillWhileSaving(const std::string& path, int keys, bool waitForFirstSave, int delayMicros) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Never returns, so the child cannot reach the parent's code below.
        WriteGenerationsForever(path, fds[1], keys);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now. Otherwise the draining loop further down
    // would never see the end of the pipe and would block for good.
    KilledRun run;
    int generation = 0;
    // Blocks until the first save is reported, so the delay counts from a finished save. Without
    // the wait it counts from the fork.
    if (waitForFirstSave && ::read(fds[0], &generation, sizeof(generation)) == sizeof(generation)) {
        run.lastReported = generation;
    }
    ::usleep(static_cast<useconds_t>(delayMicros));
    ::kill(pid, SIGKILL);
    while (::read(fds[0], &generation, sizeof(generation)) == sizeof(generation)) run.lastReported = generation;
    ::close(fds[0]);
    // Reports sent before the kill stay in the pipe after the child is gone, so the loop above has
    // picked up the last one. Waiting for the child then collects its status.
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitedOnItsOwn = !WIFSIGNALED(status);
    return run;
}

}  // namespace

TEST(PrefsProcessTest, ValuesSurviveARealRestart) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();

    const int written = RunInChild([&] {
        if (!PlayerPrefs::UseFile(path)) return 2;
        PlayerPrefs::SetInt("level", 12);
        PlayerPrefs::SetFloat("volume", 0.25f);
        PlayerPrefs::SetString("player", "p-123");
        if (!PlayerPrefs::Save()) return 3;
        PlayerPrefs::SetInt("unsaved", 1);
        return 0;  // ends without another save, as a crash would
    });
    ASSERT_EQ(written, 0);

    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("player"), "p-123");
    // The child left through _exit with this change pending, so nothing wrote it.
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    PlayerPrefs::SetInt("level", 13);
    PlayerPrefs::DeleteKey("player");
    ASSERT_TRUE(PlayerPrefs::Save());

    // RunInChild first moves the parent to memory, which lets go of the file before the child
    // opens it.
    const int read = RunInChild([&] {
        if (!PlayerPrefs::UseFile(path)) return 2;
        const bool ok = PlayerPrefs::GetInt("level") == 13 && !PlayerPrefs::HasKey("player") &&
                        PlayerPrefs::GetFloat("volume") == 0.25f;
        return ok ? 0 : 1;
    });
    EXPECT_EQ(read, 0) << "the second process sees the first one's saves";
}

TEST(PrefsProcessTest, KilledWhileSavingLeavesOneWholeGeneration) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    constexpr int kKeys = 400;
    constexpr int kRounds = 24;
    // The fixed seed repeats the same delays in every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20240115);
    // Spans from inside the first save to several saves later.
    std::uniform_int_distribution<int> delay(0, 15000);

    // The generation found after the last round. It is the floor for the next one, since a killed
    // writer must not take the store back.
    int previous = 0;
    int roundsWithASave = 0;
    testsupport::LogCapture capture;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Some rounds die before their first save ends, even while opening.
        const bool waitForFirstSave = round % 4 != 0;
        if (waitForFirstSave) ++roundsWithASave;
        const KilledRun run = KillWhileSaving(path, kKeys, waitForFirstSave, delay(random));
        ASSERT_FALSE(run.exitedOnItsOwn) << "the writer failed before it was killed";

        // Runs before UseFile, while PlayerPrefs has no connection to this file.
        ASSERT_TRUE(IntegrityOk(path));
        ASSERT_TRUE(PlayerPrefs::UseFile(path));
        const int generation = PlayerPrefs::GetInt("generation");
        // With 7 stored before and 9 reported, the store may hold 9, or 10 if that save finished
        // but its report was never sent. With nothing reported it holds 7 or 8.
        EXPECT_GE(generation, std::max(previous, run.lastReported)) << "a finished save is never lost";
        EXPECT_LE(generation, std::max(previous, run.lastReported) + 1) << "at most the save in flight is added";
        // The default "0" covers a store in which no save has finished yet.
        EXPECT_EQ(PlayerPrefs::GetString("generation text", "0"), std::to_string(generation));
        for (int i = 0; i < kKeys; ++i) {
            if (generation == 0) {
                // Before the first finished save no key may exist at all; even one would be part
                // of a torn save.
                ASSERT_FALSE(PlayerPrefs::HasKey(Key(i)));
            } else {
                // Every key must carry the same number. The default -1 keeps a missing key from
                // passing as a match.
                ASSERT_EQ(PlayerPrefs::GetInt(Key(i), -1), generation) << Key(i);
            }
        }
        previous = generation;
        PlayerPrefs::UseMemory();  // no connection may cross the next fork
    }
    // Each round that waits adds at least one generation. Of the 24 rounds, the 6 divisible by
    // four do not wait, so at least 18 are expected.
    EXPECT_GE(previous, roundsWithASave) << "the writers made progress";
    EXPECT_FALSE(capture.Contains("it had confirmed")) << "no kill looks like a lost log";
}

// A killed process leaves its last saves in the write-ahead log; when that
// log is then lost, the next open says the store went back, once.
TEST(PrefsProcessTest, ALostLogIsReportedOnceAndAKillIsNot) {
    using Result = PlayerPrefs::FileOpening::Result;
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    // The child kills itself right after Save, so the store is never closed and the save stays in
    // the log. Code 4 is reached only if the signal does not end it.
    const auto saveAndDie = [&path](int level) {
        return RunInChild([&path, level] {
            if (!PlayerPrefs::UseFile(path)) return 2;
            PlayerPrefs::SetInt("level", level);
            if (!PlayerPrefs::Save()) return 3;
            ::kill(::getpid(), SIGKILL);
            return 4;
        });
    };

    ASSERT_EQ(saveAndDie(2), 128 + SIGKILL);
    EXPECT_EQ(PlayerPrefs::OpenFile(path).result, Result::Opened) << "a kill loses nothing";
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);

    // RunInChild closes the parent's store first, which brings level 2 into the main file. Level 6
    // then exists only in the new log.
    ASSERT_EQ(saveAndDie(6), 128 + SIGKILL);
    // Emptying the log drops level 6, and the main file still holds level 2.
    std::filesystem::resize_file(path + "-wal", 0);
    const PlayerPrefs::FileOpening opening = PlayerPrefs::OpenFile(path);
    EXPECT_EQ(opening.result, Result::WentBack);
    // The count of confirmed saves outlives the log, so it is one ahead of what the database
    // contains.
    EXPECT_EQ(opening.confirmedSaves, opening.foundSaves + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);

    PlayerPrefs::UseMemory();
    // The first opening has accepted the older state, so opening the same file again finds nothing
    // to report.
    EXPECT_EQ(PlayerPrefs::OpenFile(path).result, Result::Opened) << "said once";
}
