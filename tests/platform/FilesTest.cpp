/*
 * Runs the file storage calls against real folders and checks both their answers and what is left
 * on disk. Most tests first make a TempDataRoot, then ask Files for the data or cache folder,
 * which creates it, and build their paths below that. Missing files, failures and successes are
 * told apart by the return value together with the captured log. Write times are compared with
 * Clock, whose fake time is shared by the whole process, as is the data root. Two tests go beyond
 * plain calls: one reads on a second thread during writes, the other forks a child to get the id
 * of an ended process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/frame/Clock.h"
#include "platform/storage/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::Clock;
using platform::Files;
using platform::LogLevel;
using testsupport::FolderEntries;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

// An absent path answers false, because stat fails, so this also serves to check that a folder has
// not been created yet.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t pid = ::fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // inherited from the test process.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // The wait has to come before the id is used: until it is reaped, an ended child keeps its id
    // and a signal probe would still find it.
    return pid;
}

}  // namespace

TEST(FilesTest, DefaultRootFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        const char* xdg;  // null: unset
        const char* expect;
    };
    // The slash at the end of the first value is not doubled in the answer. A relative or empty
    // value counts as unset and falls back to HOME.
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/srv/xdg/", "/srv/xdg/quillhaven"},
        {"relative XDG_DATA_HOME is ignored", "relative/xdg", "/home/player/.local/share/quillhaven"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/player/.local/share/quillhaven"},
        {"no XDG_DATA_HOME", nullptr, "/home/player/.local/share/quillhaven"},
    };
    ::setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null and empty are separate cases: null removes the variable, while "" sets it to an
        // empty value.
        if (c.xdg) {
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        Files::SetDataRoot("");
        EXPECT_EQ(Files::DataRoot(), c.expect);
    }
}

TEST(FilesTest, DataFoldersAreCreatedUnderTheRootWhenAskedFor) {
    TempDataRoot temp;
    const std::string root = temp.Path() + "/nested/root";
    Files::SetDataRoot(root + "/");
    EXPECT_EQ(Files::DataRoot(), root);
    // This check has to precede the path getters. Setting and reading the root create nothing, but
    // PersistentDataPath makes its folder together with the missing parents.
    EXPECT_FALSE(IsFolder(root));

    EXPECT_EQ(Files::PersistentDataPath(), root + "/data");
    EXPECT_TRUE(IsFolder(root + "/data"));
    EXPECT_EQ(Files::TemporaryCachePath(), root + "/cache");
    EXPECT_TRUE(IsFolder(root + "/cache"));
}

TEST(FilesTest, WritesReplaceWholeFilesAndLeaveNothingElse) {
    TempDataRoot root;
    const std::string folder = Files::PersistentDataPath();
    const std::string path = folder + "/blob";
    // The zero bytes, one of them in first place, would cut the content short if it passed through
    // a C string at any point.
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x1F, 0x8B, 0x00, 0x0A};

    ASSERT_TRUE(Files::WriteAllBytes(path, bytes));
    EXPECT_EQ(Files::ReadAllBytes(path), bytes);

    ASSERT_TRUE(Files::WriteAllText(path, "shorter"));
    EXPECT_EQ(Files::ReadAllText(path), "shorter");

    // Writing nothing still leaves a file. Both reads then answer an empty value, not nullopt,
    // which is the answer for a missing file, and no bytes of the previous content remain.
    ASSERT_TRUE(Files::WriteAllText(path, ""));
    EXPECT_EQ(Files::ReadAllText(path), "");
    EXPECT_EQ(Files::ReadAllBytes(path), std::vector<uint8_t>{});

    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"blob"});
}

TEST(FilesTest, ReadersNeverSeeAHalfWrittenFile) {
    TempDataRoot root;
    const std::string path = Files::PersistentDataPath() + "/snapshot";
    // The two contents differ in letter and in length, so a mixture, a cut-off piece or a leftover
    // tail equals neither.
    const std::string a(256 * 1024, 'a');
    const std::string b(128 * 1024, 'b');
    // The file has to exist before the reader starts, since the reader counts a missing file as
    // torn.
    ASSERT_TRUE(Files::WriteAllText(path, a));

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const auto content = Files::ReadAllText(path);
            // An empty answer counts as well, so a replacement that removed the old file before
            // placing the new one would be caught.
            if (!content || (*content != a && *content != b)) ++torn;
        }
    });
    // Even rounds write b and odd ones a. The file starts as a, so every write changes the
    // content.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Files::WriteAllText(path, i % 2 ? a : b));
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

TEST(FilesTest, FailuresAreAnsweredAndLogged) {
    TempDataRoot root;
    const std::string folder = Files::PersistentDataPath();
    LogCapture capture;

    EXPECT_EQ(Files::ReadAllText(folder + "/absent"), std::nullopt);
    EXPECT_EQ(Files::ReadAllBytes(folder + "/absent"), std::nullopt);
    EXPECT_EQ(Files::GetLastWriteTimeMillis(folder + "/absent"), std::nullopt);
    EXPECT_TRUE(capture.Lines().empty()) << "a missing file is an answer, not a failure";

    EXPECT_FALSE(Files::WriteAllText(folder + "/no/such/folder/file", "x"));
    EXPECT_TRUE(capture.Contains("/no/such/folder"));
    // Clearing between the steps makes sure that the next log check is met by the next call and
    // not by an earlier line.
    capture.Clear();

    // Unlike an absent file, a folder is there but cannot be read as one, so the same nullopt
    // comes with a warning.
    EXPECT_EQ(Files::ReadAllText(folder), std::nullopt);
    EXPECT_TRUE(capture.Any(LogLevel::Warning)) << "reading a folder";
    capture.Clear();

    EXPECT_FALSE(Files::Rename(folder + "/absent", folder + "/other"));
    EXPECT_FALSE(Files::Move(folder + "/absent", folder + "/other"));
    EXPECT_TRUE(capture.Any(LogLevel::Warning));
    // The failed calls leave no trace: no missing parent folders were made and no temporary file
    // stayed behind.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{});
}

TEST(FilesTest, ExistsDeleteRenameAndMove) {
    TempDataRoot root;
    const std::string folder = Files::PersistentDataPath();
    const std::string gz1 = folder + "/cache.gz1";
    const std::string gz2 = folder + "/cache.gz2";

    EXPECT_FALSE(Files::Exists(gz1));
    EXPECT_FALSE(Files::Exists(folder)) << "a folder is not a file";
    ASSERT_TRUE(Files::WriteAllText(gz1, "new"));
    ASSERT_TRUE(Files::WriteAllText(gz2, "old"));
    EXPECT_TRUE(Files::Exists(gz1));

    EXPECT_TRUE(Files::Rename(gz1, gz2)) << "replaces the target";
    EXPECT_FALSE(Files::Exists(gz1));
    EXPECT_EQ(Files::ReadAllText(gz2), "new");

    // The move goes from the data folder to the cache folder, whereas the rename above stays
    // within one.
    const std::string moved = Files::TemporaryCachePath() + "/moved";
    EXPECT_TRUE(Files::Move(gz2, moved));
    EXPECT_EQ(Files::ReadAllText(moved), "new");

    EXPECT_TRUE(Files::Delete(moved));
    EXPECT_FALSE(Files::Exists(moved));
    // Deleting is repeatable: an absent file counts as success, so false means that something is
    // still there.
    EXPECT_TRUE(Files::Delete(moved)) << "nothing left to delete";
    EXPECT_FALSE(Files::Delete(folder)) << "folders are not deleted";
    EXPECT_TRUE(IsFolder(folder));
}

TEST(FilesTest, LastWriteTimeIsOnTheFakeClock) {
    TempDataRoot root;
    const std::string path = Files::TemporaryCachePath() + "/CACHE42";
    // The odd 123 ms show that the time is kept to the millisecond; whole seconds would lose them.
    constexpr int64_t kWritten = 1705276800123;

    Clock::SetFake(kWritten);
    ASSERT_TRUE(Files::WriteAllText(path, "picture"));
    EXPECT_EQ(Files::GetLastWriteTimeMillis(path), kWritten);

    // Only the clock moves here, so the file's age becomes exactly three days, 259,200,000 ms.
    Clock::AdvanceFake(3 * 24 * 3600 * 1000LL);
    EXPECT_EQ(Clock::NowEpochMillis() - *Files::GetLastWriteTimeMillis(path), 3 * 24 * 3600 * 1000LL);

    ASSERT_TRUE(Files::WriteAllBytes(path, std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Files::GetLastWriteTimeMillis(path), Clock::NowEpochMillis());

    const std::string renamed = path + ".old";
    ASSERT_TRUE(Files::Rename(path, renamed));
    EXPECT_EQ(Files::GetLastWriteTimeMillis(renamed), Clock::NowEpochMillis()) << "renaming is not writing";

    // A time before the epoch has to be rounded down when split: -2500 ms is second -3 plus 500
    // ms, as the nanosecond part of a file time cannot be negative.
    Clock::SetFake(-2500);
    ASSERT_TRUE(Files::WriteAllText(path, "before the epoch"));
    EXPECT_EQ(Files::GetLastWriteTimeMillis(path), -2500);
}

TEST(FilesTest, LastWriteTimeOnTheSystemClockIsNow) {
    TempDataRoot root;
    const std::string path = Files::PersistentDataPath() + "/file";
    ASSERT_TRUE(Files::WriteAllText(path, "x"));
    // The clock runs on between the write and this check, so the times are compared within five
    // seconds.
    EXPECT_NEAR(*Files::GetLastWriteTimeMillis(path), Clock::NowEpochMillis(), 5000);
}

// A temporary file is ".NAME.tmp.PID.N"; only those whose writer no longer
// runs go, in both folders.
TEST(FilesTest, StaleTemporaryFilesOfEndedWritersAreRemovedAndNothingElse) {
    TempDataRoot root;
    const std::string ended = std::to_string(EndedProcessId());
    // The parent process stands for a running writer, as it is normally alive while the test runs.
    const std::string running = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string file;
        bool removed;
    };
    // Names have to be read from the end. In ".a.tmp.1.tmp.PID.3" the writer is PID and the name
    // "a.tmp.1"; stopping at the first marker would take 1 for the process. This process's own id
    // counts as ended, so the cleanup has to run before its own writes begin.
    const Case cases[] = {
        {"a write whose process ended", ".playerprefs.sqlite.tmp." + ended + ".0", true},
        {"a later write of it", ".secrets.bin.tmp." + ended + ".17", true},
        {"a name holding the marker", ".a.tmp.1.tmp." + ended + ".3", true},
        {"this process's id, left by an earlier one", ".blob.tmp." + own + ".0", true},
        {"a write of a running process", ".blob.tmp." + running + ".0", false},
        {"no counter", ".blob.tmp." + ended, false},
        {"no leading dot", "blob.tmp." + ended + ".0", false},
        {"no name", "..tmp." + ended + ".0", false},
        {"more after the counter", ".blob.tmp." + ended + ".0.bak", false},
        {"letters in the id", ".blob.tmp.12a.0", false},
        {"a signed id", ".blob.tmp.+" + ended + ".0", false},
        {"a leading zero", ".blob.tmp.0" + ended + ".0", false},
        {"id 0", ".blob.tmp.0.0", false},
        {"an id beyond any process", ".blob.tmp.99999999999999999999.0", false},
        {"an ordinary file", "blob", false},
    };
    const std::string data = Files::PersistentDataPath();
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the cleanup looks at them.
    for (const Case& c : cases) std::ofstream(data + "/" + c.file) << "partial";
    const std::string staleInCache = Files::TemporaryCachePath() + "/.CACHE42.tmp." + ended + ".0";
    std::ofstream(staleInCache) << "partial";
    // The name fits the pattern in full, so only the kind of entry can save it.
    const std::string staleFolder = data + "/.folder.tmp." + ended + ".0";
    std::filesystem::create_directory(staleFolder);
    LogCapture capture;

    // Four of the cases above plus the one in the cache folder; the matching folder is not
    // counted.
    EXPECT_EQ(Files::RemoveStaleTemporaryFiles(), 5);

    for (const Case& c : cases) EXPECT_EQ(Files::Exists(data + "/" + c.file), !c.removed) << c.name;
    EXPECT_FALSE(Files::Exists(staleInCache)) << "in the cache folder";
    EXPECT_TRUE(IsFolder(staleFolder)) << "a folder is not a temporary file";
    EXPECT_TRUE(capture.Contains("removed 5 temporary files"));
    EXPECT_EQ(Files::RemoveStaleTemporaryFiles(), 0);
}
