/*
 * Checks the preferences store within one process: typed values, deletions, batched saves, failing
 * backends, and the opening and closing of SQLite files. Values set through PlayerPrefs stay in
 * memory until Save, Close or a change of store hands them to the backend as one batch. The file
 * tests therefore save, reopen and read again to see what really reached the disk. A scripted
 * backend takes the file's place where batches must be counted or made to fail, and raw SQLite
 * helpers plant bad content or read the main file without its log. The chosen store is shared by
 * the whole process.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsGeneration.h"
#include "platform/storage/SqlitePrefsBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using platform::MemoryPrefsBackend;
using platform::PlayerPrefs;
using platform::PlayerPrefsBackend;
using platform::PrefsChanges;
using platform::PrefsSnapshot;
using platform::PrefValue;
using platform::SqlitePrefsBackend;
using testsupport::LogCapture;
using testsupport::TempDataRoot;

namespace {

struct TypedCase {
    std::string key;
    // The alternative held here decides which setter Put calls and which getter ExpectStored reads
    // with.
    PrefValue value;
};

// Edge values for each type, along with awkward keys. The SQL fragments would damage the table if
// keys or values were pasted into statements instead of bound.
std::vector<TypedCase> TypedCases() {
    using namespace std::string_literals;
    // The s suffix keeps the full length of a literal with a NUL inside: "a\0b"s has 3 characters,
    // while a plain C string would end after the first.
    return {
        {"int zero", int32_t{0}},
        {"int min", std::numeric_limits<int32_t>::min()},
        {"int max", std::numeric_limits<int32_t>::max()},
        {"float pi", 3.14159f},
        {"float negative zero", -0.0f},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"string empty", ""s},
        {"string unicode", "Zürich 駅 🚂"s},
        {"string with nul", "a\0b"s},
        {"string sql", "'); DROP TABLE prefs; --"s},
        {"string big", std::string(1 << 20, 'z')},
        {"", "empty key"s},
        {"key'); DELETE FROM prefs; --", int32_t{7}},
        {"key\0with nul"s, int32_t{8}},
    };
}

void Put(const TypedCase& c) {
    // get_if answers null unless the variant holds that type, so exactly one of these setters
    // runs.
    if (const int32_t* i = std::get_if<int32_t>(&c.value)) PlayerPrefs::SetInt(c.key, *i);
    if (const float* f = std::get_if<float>(&c.value)) PlayerPrefs::SetFloat(c.key, *f);
    if (const std::string* s = std::get_if<std::string>(&c.value)) PlayerPrefs::SetString(c.key, *s);
}

// Reads the key with the getter of the expected type, bit-exact for floats.
void ExpectStored(const TypedCase& c) {
    // The helper runs in a loop, so a failure needs the key to show which case it belongs to.
    SCOPED_TRACE("key '" + c.key + "'");
    // ASSERT leaves only this helper, so the caller's loop still checks the remaining cases.
    ASSERT_TRUE(PlayerPrefs::HasKey(c.key));
    if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
        // The defaults passed here and below differ from every stored value, so a getter that
        // falls back to its default cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), *i);
    } else if (const float* f = std::get_if<float>(&c.value)) {
        // Compared as bits because NaN never equals itself and -0.0 equals 0.0. A plain comparison
        // would reject a correct NaN and miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(PlayerPrefs::GetFloat(c.key, -1.0f)), std::bit_cast<uint32_t>(*f));
    } else {
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "?"), std::get<std::string>(c.value));
    }
}

// Counts the batches it is given and fails them on request.
class ScriptedBackend final : public PlayerPrefsBackend {
public:
    // Kept outside the backend because UseBackend takes the backend over. The test can still steer
    // it and look at the results through this record.
    struct Record {
        // Counts failed batches too, since it goes up before the fail check.
        int applyCalls = 0;
        bool fail = false;
        // What Load answers, so a test can fill it beforehand to start with existing values.
        PrefsSnapshot stored;
    };
    explicit ScriptedBackend(Record& record) : m_record(record) {}

    std::optional<PrefsSnapshot> Load() override { return m_record.stored; }
    bool Apply(const PrefsChanges& changes) override {
        ++m_record.applyCalls;
        // Leaves before anything is stored, so a failed batch has no partial effect.
        if (m_record.fail) return false;
        // The merging is left to a memory backend: the first Apply fills it with the stored
        // values, the second adds the new changes, and Load gives back the result.
        MemoryPrefsBackend memory;
        memory.Apply({false, {m_record.stored.begin(), m_record.stored.end()}});
        memory.Apply(changes);
        m_record.stored = *memory.Load();
        return true;
    }

private:
    Record& m_record;
};

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The store id a copy of the main file alone holds, or none.
std::optional<int64_t> StoreIdInMainFileCopy(const std::string& path, const std::string& copy) {
    // Only the main file is copied, without its write-ahead log, so content that is still in the
    // log does not show up in the copy.
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    std::optional<int64_t> id;
    // A copy that cannot be opened, has no such table or has no such row leaves the id empty, and
    // none of these is treated as an error here.
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM store_meta WHERE name = 'store id'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite integers are signed, so the id comes back as int64_t and the caller compares
            // it by its bits.
            id = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return id;
}

// Runs SQL behind the store's back. sqlite3_open creates the file when it is absent, which lets a
// test build a foreign database from nothing.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST(PrefsTest, TypedValuesRoundTripInMemory) {
    testsupport::UseMemoryStorage();
    // Everything is written before anything is read, so a key that overwrites or cuts short
    // another one is noticed.
    for (const auto& c : TypedCases()) Put(c);
    for (const auto& c : TypedCases()) ExpectStored(c);
}

TEST(PrefsTest, TypedValuesSurviveReopeningTheFile) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    for (const auto& c : TypedCases()) Put(c);
    ASSERT_TRUE(PlayerPrefs::Save());

    // Moving to memory drops the loaded values, so the later reads can only come from the file.
    ASSERT_TRUE(PlayerPrefs::UseMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("int max")) << "a fresh memory store is empty";

    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    for (const auto& c : TypedCases()) ExpectStored(c);
}

TEST(PrefsTest, ReadingAnotherTypeAnswersTheDefault) {
    testsupport::UseMemoryStorage();
    PlayerPrefs::SetInt("level", 4);
    // Types are not converted: a stored int read as a float answers the caller's default, not 4.0.
    EXPECT_EQ(PlayerPrefs::GetFloat("level", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);

    PlayerPrefs::SetString("level", "5");
    // The text "5" is not parsed as a number either.
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1) << "the last write decides the type";
    EXPECT_EQ(PlayerPrefs::GetFloat("level"), 0.0f);

    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
}

TEST(PrefsTest, DeletionsArePersistedBySave) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist is allowed and does not disturb the save that follows.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    ASSERT_TRUE(PlayerPrefs::Save());
    // Opening the same path again loads the values from disk. Without this the checks would only
    // see what is in memory.
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));

    // The clearing and the later write go out in the same save. The order must hold: "d" is set
    // after DeleteAll and has to survive it.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("d", 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

TEST(PrefsTest, SaveWithNothingChangedDoesNotReachTheBackend) {
    ScriptedBackend::Record record;
    ASSERT_TRUE(PlayerPrefs::UseBackend(std::make_unique<ScriptedBackend>(record)));
    EXPECT_TRUE(PlayerPrefs::Save());
    // Save succeeds without calling Apply when there is nothing to write.
    EXPECT_EQ(record.applyCalls, 0);

    PlayerPrefs::SetInt("coins", 10);
    PlayerPrefs::SetFloat("volume", 0.5f);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(record.applyCalls, 1) << "one batch per save";

    EXPECT_TRUE(PlayerPrefs::Save());
    // The same value again and the deletion of an absent key both leave the store as it was, so
    // the next Save has no batch to send.
    PlayerPrefs::SetInt("coins", 10);
    PlayerPrefs::DeleteKey("absent");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(record.applyCalls, 1) << "rewriting a value with itself is no change";
}

TEST(PrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
    ScriptedBackend::Record record;
    // Loaded when the backend is taken into use, so "gone" is a real stored key and deleting it
    // counts as a change.
    record.stored = {{"old", int32_t{1}}, {"gone", int32_t{2}}};
    ASSERT_TRUE(PlayerPrefs::UseBackend(std::make_unique<ScriptedBackend>(record)));
    LogCapture capture;

    record.fail = true;
    PlayerPrefs::SetInt("new", 3);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(capture.Any(platform::LogLevel::Error));
    EXPECT_EQ(PlayerPrefs::GetInt("new"), 3) << "memory keeps the value";

    record.fail = false;
    // Nothing was set since the failure, so this save succeeds only by sending the kept changes
    // again.
    EXPECT_TRUE(PlayerPrefs::Save());
    // Both the new value and the deletion must arrive. Losing the deletion would leave "gone" in
    // the store.
    const PrefsSnapshot expected = {{"old", int32_t{1}}, {"new", int32_t{3}}};
    EXPECT_EQ(record.stored, expected);
}

TEST(PrefsTest, SwitchingStoresSavesPendingChangesToTheOldOne) {
    ScriptedBackend::Record record;
    ASSERT_TRUE(PlayerPrefs::UseBackend(std::make_unique<ScriptedBackend>(record)));
    PlayerPrefs::SetString("unsaved", "kept");
    // The pending value is handed to the old backend before the new store takes over, and the new
    // store starts empty.
    ASSERT_TRUE(PlayerPrefs::UseMemory());
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    const PrefsSnapshot expected = {{"unsaved", std::string("kept")}};
    EXPECT_EQ(record.stored, expected);
}

TEST(PrefsTest, UnreadableFileFallsBackToMemoryAndIsLeftAlone) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    // The file does not begin with the header of an SQLite database, so it cannot be read as one.
    const std::string garbage = "this is not a database, " + std::string(4096, '#');
    std::ofstream(path, std::ios::binary) << garbage;
    LogCapture capture;

    // UseFile answers false and changes to a memory store. Unlike OpenFile it does not move the
    // damaged file aside.
    EXPECT_FALSE(PlayerPrefs::UseFile(path));
    EXPECT_TRUE(capture.Any(platform::LogLevel::Error));
    PlayerPrefs::SetInt("still works", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("still works"), 1);
    // The save above went to memory, so the file still has its original bytes.
    EXPECT_EQ(ReadFileBytes(path), garbage);

    EXPECT_FALSE(PlayerPrefs::UseFile(root.Path())) << "a folder";
    // Missing parent folders are not created; the open simply fails.
    EXPECT_FALSE(PlayerPrefs::UseFile(root.Path() + "/missing/folder/prefs.sqlite"));
}

TEST(PrefsTest, MalformedRowsAreSkipped) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    PlayerPrefs::SetInt("good", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Lets go of the file before the raw SQL runs, and makes the later UseFile read the rows
    // afresh.
    ASSERT_TRUE(PlayerPrefs::UseMemory());
    // The columns are key, type and value. Type 0 takes a 32-bit integer, so 9999999999 is too
    // large for its limit of 2147483647, and 'x' is the wrong kind of value.
    ExecSql(path,
            "INSERT INTO prefs VALUES ('int as text', 0, 'x'), ('int too big', 0, 9999999999),"
            " ('float too big', 1, 9999999999), ('unknown type', 9, 1), ('text as blob', 2, x'00')");
    LogCapture capture;

    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    for (const char* key : {"int as text", "int too big", "float too big", "unknown type", "text as blob"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        // Each skipped row is named in the log, and the good row beside it still loads.
        EXPECT_TRUE(capture.Contains(key)) << key;
    }
}

TEST(PrefsTest, FileUsesADurableJournal) {
    TempDataRoot root;
    // Opens the backend directly, since PlayerPrefs is not needed to ask SQLite for its settings.
    const auto backend = SqlitePrefsBackend::Open(PlayerPrefs::DefaultFilePath());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->JournalMode(), "wal");
    EXPECT_EQ(backend->SynchronousLevel(), 1) << "NORMAL: a commit reaches the system, the log is synced at checkpoints";
}

// A new file is set up without syncs; the open still ends with the main
// file alone holding the store's id once the files' writer thread has
// copied the log, and saves synced as usual.
TEST(PrefsTest, ANewStoreEndsItsOpenWithItsIdInTheMainFile) {
    const struct {
        const char* name;
        // An existing file of zero bytes must be treated like no file at all: as a new store, not
        // a damaged one.
        bool emptyFileFirst;
    } cases[] = {{"no file", false}, {"an empty file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        const std::string path = PlayerPrefs::DefaultFilePath();
        if (c.emptyFileFirst) std::ofstream(path, std::ios::binary).flush();

        const auto backend = SqlitePrefsBackend::Open(path);
        ASSERT_NE(backend, nullptr);
        // The relaxed syncing applies only to the set-up; by the time Open returns the usual level
        // is back.
        EXPECT_EQ(backend->SynchronousLevel(), 1);
        // The id is also kept outside the database, which gives the test a second source to
        // compare with.
        const auto mirrored = platform::PlayerPrefsGeneration(path).Read();
        ASSERT_TRUE(mirrored.has_value());
        // The log is copied into the main file on another thread. Copying the main file before
        // that is finished could miss the id.
        platform::Files::FinishBackgroundWrites();
        const std::optional<int64_t> inMainFile = StoreIdInMainFileCopy(path, root.Path() + "/copy.sqlite");
        ASSERT_TRUE(inMainFile.has_value()) << "the set-up is still only in the log";
        EXPECT_EQ(std::bit_cast<uint64_t>(*inMainFile), mirrored->storeId);
    }
}

TEST(PrefsTest, OpenFileKeepsADamagedFileAsideAndStartsAFreshStore) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(const std::string& path);
    };
    // The second case is a valid SQLite database whose prefs table has the wrong columns, so
    // checking the file header alone would not find it.
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(8192, '#'); }},
        {"a database of other tables",
         [](const std::string& path) { ExecSql(path, "PRAGMA journal_mode=WAL; CREATE TABLE prefs (a, b)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        const std::string path = PlayerPrefs::DefaultFilePath();
        c.damage(path);
        // Read before the opening, since the file at this path is replaced by it. The raw
        // connection is already closed, so its log has been folded into the main file.
        const std::string damaged = ReadFileBytes(path);
        LogCapture capture;

        const PlayerPrefs::FileOpening opening = PlayerPrefs::OpenFile(path);
        ASSERT_EQ(opening.result, PlayerPrefs::FileOpening::Result::ReplacedDamaged) << opening.reason;
        EXPECT_TRUE(capture.Lines().empty()) << "the caller reports, once";
        // Compared with == so that a failure does not print thousands of bytes.
        EXPECT_TRUE(ReadFileBytes(opening.keptAs) == damaged) << "kept as it was";
        EXPECT_TRUE(opening.keptAs.starts_with(path + ".damaged-")) << opening.keptAs;
        PlayerPrefs::SetInt("after", 1);
        ASSERT_TRUE(PlayerPrefs::Close());

        // The replacement is an ordinary store: opening it again reports no damage and finds the
        // saved value.
        EXPECT_EQ(PlayerPrefs::OpenFile(path).result, PlayerPrefs::FileOpening::Result::Opened);
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
    }
}

TEST(PrefsTest, OpenFileLeavesAStoreItCannotOpenWhereItIs) {
    TempDataRoot root;
    // Despite its use as a file path, a folder is made here, so the path exists but can never be
    // opened as a database.
    const std::string folder = PlayerPrefs::DefaultFilePath();
    std::filesystem::create_directories(folder);

    const PlayerPrefs::FileOpening opening = PlayerPrefs::OpenFile(folder);
    // Unusable differs from ReplacedDamaged: nothing is moved or replaced, and the values go to
    // memory instead.
    EXPECT_EQ(opening.result, PlayerPrefs::FileOpening::Result::Unusable);
    EXPECT_FALSE(opening.reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    PlayerPrefs::SetInt("in memory", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("in memory"), 1);
}

TEST(PrefsTest, CloseLeavesTheWholeSaveInTheMainFile) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    PlayerPrefs::SetInt("level", 6);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Left pending on purpose, so that only Close can write it.
    PlayerPrefs::SetInt("unsaved", 1);
    ASSERT_TRUE(PlayerPrefs::Close());
    EXPECT_FALSE(PlayerPrefs::HasKey("level")) << "memory after closing";

    const std::string copy = root.Path() + "/copy.sqlite";
    // The main file is copied without its log, so both values must have been brought into it by
    // Close.
    std::filesystem::copy_file(path, copy);
    ASSERT_TRUE(PlayerPrefs::UseFile(copy));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 1) << "Close saves what was pending";
}

// The main file alone, as a copy or after the side files are lost, is never
// more than a few saves behind while the store is open.
TEST(PrefsTest, TheMainFileCatchesUpEveryFewCommits) {
    TempDataRoot root;
    const std::string path = PlayerPrefs::DefaultFilePath();
    ASSERT_TRUE(PlayerPrefs::UseFile(path));
    // Reads the level from a copy of the main file alone, through a backend of its own, so the
    // open store is not disturbed. It answers -1 when the copy has no such value.
    const auto mainFileLevel = [&root, &path] {
        const std::string copy = root.Path() + "/copy.sqlite";
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        const auto backend = SqlitePrefsBackend::Open(copy);
        const auto values = backend ? backend->Load() : std::nullopt;
        // The default iterator only fills the place when there are no values. The next line checks
        // values first and never compares it.
        const auto level = values ? values->find("level") : PrefsSnapshot::const_iterator();
        return values && level != values->end() ? std::get<int32_t>(level->second) : -1;
    };
    // The check comes before each save, so it sees the state after level - 1 saves. The last save,
    // the one that starts the checkpoint, is checked only after the loop.
    for (int level = 1; level <= SqlitePrefsBackend::CHECKPOINT_EVERY_COMMITS; ++level) {
        EXPECT_EQ(mainFileLevel(), -1) << "saves " << level - 1 << " are in the log only";
        PlayerPrefs::SetInt("level", level);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    // The checkpoint runs on the files' writer thread.
    platform::Files::FinishBackgroundWrites();
    EXPECT_EQ(mainFileLevel(), SqlitePrefsBackend::CHECKPOINT_EVERY_COMMITS);
}

TEST(PrefsTest, CloseAnswersAFailedFinalSave) {
    TempDataRoot root;
    ScriptedBackend::Record record;
    // The final save is the one Close makes itself, so the backend has to be failing before that
    // call.
    record.fail = true;
    ASSERT_TRUE(PlayerPrefs::UseBackend(std::make_unique<ScriptedBackend>(record)));
    PlayerPrefs::SetInt("lost", 1);
    // The failure is passed on to the caller, who would otherwise take the pending value for
    // saved.
    EXPECT_FALSE(PlayerPrefs::Close());
}

TEST(PrefsTest, BeforeAnyStoreIsChosenValuesStayInMemory) {
    // Only the data folder is set up and no store is chosen, so the calls below work on the store
    // PlayerPrefs has by default.
    TempDataRoot root;
    PlayerPrefs::SetInt("early", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("early"), 1);
    // Save answered true without creating a file: values set this early must not bring a store
    // into being on disk.
    EXPECT_TRUE(std::filesystem::is_empty(root.Path()));
}
