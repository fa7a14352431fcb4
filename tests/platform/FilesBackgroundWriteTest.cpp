// Whole-file writes whose sync and rename finish on the writer thread: what
// the caller's next calls see, and what a kill in between leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/detail/ReplaceQueue.h"
#include "platform/storage/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::Files;
using platform::detail::ReplaceQueue;
using testsupport::FolderEntries;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

// Read past Files, which would wait for the writer.
std::string RawContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The one temporary file in the folder, or empty.
std::string TempFileIn(const std::string& folder) {
    for (const std::string& name : FolderEntries(folder)) {
        if (name.find(".tmp.") != std::string::npos) return folder + "/" + name;
    }
    return {};
}

// Runs `writes` in a child whose writer thread finishes nothing, then kills
// it with SIGKILL: what it wrote waits beside the files, never renamed.
void WriteThenDieBeforeTheRename(const std::function<void()>& writes) {
    Files::FinishBackgroundWrites();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ReplaceQueue::HoldForTests(true);
        writes();
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

// Each call on a path with a write still on the writer thread sees that
// write done: the writer is held until the call has had time to go wrong.
TEST(FilesBackgroundWriteTest, CallsOnAPathWaitForItsBackgroundWrite) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& other)> act;
        const char* expectPath;   // nullptr: no file
        const char* expectOther;  // nullptr: no file
    };
    const Case cases[] = {
        {"a read sees the new content",
         [](const std::string& path, const std::string&) { EXPECT_EQ(Files::ReadAllText(path), "new"); }, "new",
         nullptr},
        {"a delete is not undone by the late rename",
         [](const std::string& path, const std::string&) { EXPECT_TRUE(Files::Delete(path)); }, nullptr, nullptr},
        {"a rename moves the new content",
         [](const std::string& path, const std::string& other) { EXPECT_TRUE(Files::Rename(path, other)); }, nullptr,
         "new"},
        {"a write that waits for the disk comes after it",
         [](const std::string& path, const std::string&) { EXPECT_TRUE(Files::WriteAllText(path, "synced")); },
         "synced", nullptr},
        {"a later background write wins",
         [](const std::string& path, const std::string&) { EXPECT_TRUE(Files::WriteAllTextInBackground(path, "last")); },
         "last", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        const std::string path = root.DataFile("page");
        const std::string other = root.DataFile("other");
        ASSERT_TRUE(Files::WriteAllText(path, "old"));

        ReplaceQueue::HoldForTests(true);
        ASSERT_TRUE(Files::WriteAllTextInBackground(path, "new"));
        EXPECT_EQ(RawContent(path), "old") << "held: nothing renamed yet";
        std::thread release([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ReplaceQueue::HoldForTests(false);
        });
        c.act(path, other);
        release.join();
        Files::FinishBackgroundWrites();

        EXPECT_EQ(Files::Exists(path), c.expectPath != nullptr);
        if (c.expectPath) {
            EXPECT_EQ(RawContent(path), c.expectPath);
        }
        EXPECT_EQ(Files::Exists(other), c.expectOther != nullptr);
        if (c.expectOther) {
            EXPECT_EQ(RawContent(other), c.expectOther);
        }
        EXPECT_EQ(TempFileIn(Files::PersistentDataPath()), "") << "no temporary file is left";
    }
}

TEST(FilesBackgroundWriteTest, AWriteThatCannotStartIsAnsweredAtOnce) {
    TempDataRoot root;
    LogCapture capture;
    EXPECT_FALSE(Files::WriteAllTextInBackground(root.Path() + "/missing-folder/page", "x"));
    EXPECT_TRUE(capture.Contains("missing-folder"));
    Files::FinishBackgroundWrites();
}

// A rename only the writer thread sees fail is said by it and answered by
// the next wait, which a caller that needs the file checks.
TEST(FilesBackgroundWriteTest, AFailureOnTheWriterThreadIsLoggedAndAnsweredByTheNextWait) {
    TempDataRoot root;
    const std::string path = root.DataFile("drelk_cache.dat.gz1");
    LogCapture capture;
    ReplaceQueue::HoldForTests(true);
    ASSERT_TRUE(Files::WriteAllTextInBackground(path, "new"));
    // A folder that is not empty cannot be renamed over.
    std::filesystem::create_directories(path + "/inside");
    ReplaceQueue::HoldForTests(false);

    EXPECT_FALSE(Files::FinishBackgroundWrites());
    EXPECT_TRUE(capture.Contains("cannot replace " + path));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(FolderEntries(Files::PersistentDataPath()), std::vector<std::string>{"drelk_cache.dat.gz1"});
    EXPECT_TRUE(Files::FinishBackgroundWrites()) << "answered once";
}

// A kill after the calls returned loses none of them: the next start puts
// each in place, in the order they were made.
TEST(FilesBackgroundWriteTest, AKillBeforeTheRenameLeavesTheNewContentForTheNextStart) {
    TempDataRoot root;
    const std::string page = root.DataFile("cached_analytics_0");
    const std::string cache = root.DataFile("drelk_cache.dat.gz1");
    ASSERT_TRUE(Files::WriteAllText(cache, "old cache"));

    WriteThenDieBeforeTheRename([&] {
        Files::WriteAllTextInBackground(cache, "first cache");
        Files::WriteAllTextInBackground(page, "page");
        Files::WriteAllTextInBackground(cache, "second cache");
    });
    EXPECT_EQ(RawContent(cache), "old cache") << "the child never renamed";
    LogCapture capture;

    EXPECT_EQ(Files::RemoveStaleTemporaryFiles(), 0);

    EXPECT_EQ(RawContent(cache), "second cache");
    EXPECT_EQ(RawContent(page), "page");
    EXPECT_EQ(FolderEntries(Files::PersistentDataPath()),
              (std::vector<std::string>{"cached_analytics_0", "drelk_cache.dat.gz1"}));
    EXPECT_TRUE(capture.Contains("put in place 3 whole files"));
}

// What a power cut can do to the unsynced leftover: it is then not what its
// name promises, so it goes and the old file stays.
TEST(FilesBackgroundWriteTest, ALeftoverThatIsNotWholeIsRemovedAndTheOldFileStays) {
    struct Case {
        const char* name;
        std::function<void(const std::string& leftover)> damage;
    };
    const Case cases[] = {
        {"cut short", [](const std::string& leftover) { std::filesystem::resize_file(leftover, 3); }},
        {"emptied", [](const std::string& leftover) { std::filesystem::resize_file(leftover, 0); }},
        {"the same size, other bytes",
         [](const std::string& leftover) { std::ofstream(leftover, std::ios::binary) << "NEW CONTENT"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        const std::string path = root.DataFile("drelk_cache.dat.gz1");
        ASSERT_TRUE(Files::WriteAllText(path, "old content"));
        WriteThenDieBeforeTheRename([&] { Files::WriteAllTextInBackground(path, "new content"); });
        const std::string leftover = TempFileIn(Files::PersistentDataPath());
        ASSERT_NE(leftover, "");
        c.damage(leftover);

        EXPECT_EQ(Files::RemoveStaleTemporaryFiles(), 1);

        EXPECT_EQ(RawContent(path), "old content");
        EXPECT_EQ(FolderEntries(Files::PersistentDataPath()), std::vector<std::string>{"drelk_cache.dat.gz1"});
    }
}
