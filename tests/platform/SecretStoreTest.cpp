/*
 * Runs the secret store against real files in a temporary data folder and checks what survives
 * reopening, which permissions the file gets, and what happens when content cannot be decoded or a
 * write fails. The store is reached through static functions, so the calls in a test all act on
 * one shared store. UseFile, OpenFile and UseMemory switch where that store keeps its secrets, and
 * the tests switch to and fro so that a value read afterwards must come from the file. Captured
 * log lines are searched for the signing key, which must not appear in them.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage/SecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::SecretStore;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

// Answers 0 when the file cannot be examined, so a missing file fails a comparison with 0600. The
// mask drops the file type bits: a regular file's 0100600 becomes 0600.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Reads in binary so that bytes compare unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFileWithMode(const std::string& path, const std::string& content, mode_t mode) {
    // The mode given to open counts only when the file is created, and the umask cuts it down. The
    // fchmod below sets it exactly, also on an existing file, such as one at 0600 that has to
    // become 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::fchmod(fd, mode);
    ::close(fd);
}

// The explicit length of 6 keeps the bytes after the embedded NUL, which would otherwise end the
// string. The checks on log lines search for substr(6), the run of 64 letters.
const std::string kSigningKey = std::string("k3y\0\xff\n", 6) + std::string(64, 's');

}  // namespace

TEST(SecretStoreTest, SecretsSurviveReopening) {
    TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    ASSERT_TRUE(SecretStore::UseFile(path));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), std::nullopt);

    ASSERT_TRUE(SecretStore::Set("authCreationKey", kSigningKey));
    ASSERT_TRUE(SecretStore::Set("facebookAccessToken", "token"));
    // An empty key is a key like the others: it can be set and, below, deleted. Deleting a key
    // that was never set also succeeds.
    ASSERT_TRUE(SecretStore::Set("", "empty key"));
    ASSERT_TRUE(SecretStore::Set("facebookAccessToken", "newer token"));
    ASSERT_TRUE(SecretStore::Delete(""));
    ASSERT_TRUE(SecretStore::Delete("never set"));

    SecretStore::UseMemory();
    EXPECT_EQ(SecretStore::Get("authCreationKey"), std::nullopt) << "a fresh memory store is empty";

    ASSERT_TRUE(SecretStore::UseFile(path));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), kSigningKey);
    EXPECT_EQ(SecretStore::Get("facebookAccessToken"), "newer token");
    EXPECT_EQ(SecretStore::Get(""), std::nullopt);
}

// With the umask at 0 nothing is masked away, so 0600 has to come from the store itself. Under a
// umask of 077 even a file created with 0644 would end up as 0600.
TEST(SecretStoreTest, FileIsReadableByTheUserOnlyWhateverTheUmask) {
    TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    const std::string folder = std::filesystem::path(path).parent_path();
    ::umask(0);

    ASSERT_TRUE(SecretStore::UseFile(path));
    ASSERT_TRUE(SecretStore::Set("authCreationKey", kSigningKey));
    EXPECT_EQ(ModeOf(path), 0600u);

    // A file left readable by others (an older build, a copy by hand) is
    // replaced by an owner-only one on the next write.
    WriteFileWithMode(path, "QHSECRETS1\n", 0644);
    ASSERT_TRUE(SecretStore::UseFile(path));
    ASSERT_TRUE(SecretStore::Set("authCreationKey", kSigningKey));
    EXPECT_EQ(ModeOf(path), 0600u);

    // Counts what is in the folder; a leftover temporary file beside the secrets would make it 2.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST(SecretStoreTest, UnreadableFileFallsBackToMemoryAndIsLeftAlone) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The contents hold NUL bytes, so their lengths are given: 11 header bytes plus 2 make 13, and
    // 11 + 4 + 1 + 4 make 20. Lengths are four bytes, lowest first, so ff ff ff 7f claims
    // 2147483647 bytes where 70 follow.
    const Case cases[] = {
        {"wrong header", "PLAINTEXT authCreationKey=" + kSigningKey},
        {"truncated length", std::string("QHSECRETS1\n\x03\x00", 13)},
        {"length beyond the data", std::string("QHSECRETS1\n\x01\x00\x00\x00k\xff\xff\xff\x7f", 20) + kSigningKey},
        {"key without value", std::string("QHSECRETS1\n\x01\x00\x00\x00k", 16)},
    };
    TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileWithMode(path, c.content, 0600);
        LogCapture capture;

        EXPECT_FALSE(SecretStore::UseFile(path));
        EXPECT_TRUE(capture.Any(platform::LogLevel::Error));
        // After the refusal the store works from memory: Set succeeds and can be read back, while
        // the file keeps its bytes.
        EXPECT_TRUE(SecretStore::Set("authCreationKey", "fresh"));
        EXPECT_EQ(SecretStore::Get("authCreationKey"), "fresh");
        EXPECT_EQ(ReadFileBytes(path), c.content);
        EXPECT_FALSE(capture.Contains(kSigningKey.substr(6)));
    }
}

TEST(SecretStoreTest, OpenFileKeepsAnUndecodableFileAsideAndStartsAFreshStore) {
    TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    const std::string garbage = "PLAINTEXT authCreationKey=" + kSigningKey;
    WriteFileWithMode(path, garbage, 0600);
    LogCapture capture;

    // Unlike UseFile, which leaves such a file where it is, OpenFile moves its content to keptAs
    // and starts a new store at the path.
    const SecretStore::FileOpening opening = SecretStore::OpenFile(path);
    ASSERT_EQ(opening.result, SecretStore::FileOpening::Result::ReplacedDamaged);
    EXPECT_EQ(ReadFileBytes(opening.keptAs), garbage);
    EXPECT_EQ(ModeOf(opening.keptAs), 0600u) << "the kept copy stays the user's only";
    EXPECT_TRUE(SecretStore::Set("authCreationKey", "fresh"));
    EXPECT_FALSE(capture.Contains(kSigningKey.substr(6)));

    // Leaves the file store first, so "fresh" below can only have been read back from disk.
    SecretStore::UseMemory();
    EXPECT_EQ(SecretStore::OpenFile(path).result, SecretStore::FileOpening::Result::Opened);
    EXPECT_EQ(SecretStore::Get("authCreationKey"), "fresh");

    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    EXPECT_EQ(SecretStore::OpenFile(path).result, SecretStore::FileOpening::Result::Unusable) << "a folder stays";
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SecretStoreTest, FailedWriteKeepsThePreviousSecretsAndLogsNoValue) {
    TempDataRoot root;
    const std::string path = root.Path() + "/missing-folder/secrets.bin";
    LogCapture capture;

    ASSERT_TRUE(SecretStore::UseFile(path)) << "an absent file is an empty store";
    EXPECT_FALSE(SecretStore::Set("authCreationKey", kSigningKey));
    // The write failed because the folder is missing, and the new value must not stay readable in
    // memory as if it had been saved.
    EXPECT_EQ(SecretStore::Get("authCreationKey"), std::nullopt) << "memory stays as the file is";
    EXPECT_TRUE(capture.Contains("missing-folder"));
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.message.find(kSigningKey.substr(6)), std::string::npos) << line.message;
    }
}

// Several secrets in one write: all of them last, or on a failed write
// none, and memory stays as the file is.
TEST(SecretStoreTest, SetAllStoresEverySecretOrNone) {
    TempDataRoot root;
    const std::string path = SecretStore::DefaultFilePath();
    ASSERT_TRUE(SecretStore::UseFile(path));
    ASSERT_TRUE(SecretStore::Set("facebookAccessToken", "old token"));

    ASSERT_TRUE(SecretStore::SetAll({{"authCreationKey", kSigningKey}, {"facebookAccessToken", ""}}));
    ASSERT_TRUE(SecretStore::UseFile(path));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), kSigningKey);
    EXPECT_EQ(SecretStore::Get("facebookAccessToken"), "") << "an empty value is a value";

    const std::string unwritable = root.Path() + "/missing-folder/secrets.bin";
    // Choosing the unwritable path starts from an empty store, so finding neither key afterwards
    // shows that the failed SetAll kept no part of its list.
    ASSERT_TRUE(SecretStore::UseFile(unwritable));
    EXPECT_FALSE(SecretStore::SetAll({{"authCreationKey", kSigningKey}, {"facebookAccessToken", "token"}}));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), std::nullopt);
    EXPECT_EQ(SecretStore::Get("facebookAccessToken"), std::nullopt);
}

TEST(SecretStoreTest, BeforeAFileIsChosenSecretsStayInMemory) {
    TempDataRoot root;
    EXPECT_TRUE(SecretStore::Set("authCreationKey", kSigningKey));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), kSigningKey);
    EXPECT_TRUE(SecretStore::Delete("authCreationKey"));
    EXPECT_EQ(SecretStore::Get("authCreationKey"), std::nullopt);
    // No file was chosen in this test, so the data folder must have stayed empty.
    EXPECT_TRUE(std::filesystem::is_empty(root.Path()));
}
