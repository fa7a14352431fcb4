#include "platform/storage/SqlitePrefsBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <bit>
#include <charconv>
#include <limits>
#include <random>

#include "platform/detail/AtomicFile.h"
#include "platform/detail/ReplaceQueue.h"
#include "platform/frame/Log.h"

namespace platform {
namespace {

// How long a save waits for another connection (another process on the
// same file) to finish its own transaction.
constexpr int kBusyTimeoutMillis = 5000;
constexpr int kSynchronousOff = 0;
constexpr int kSynchronousNormal = 1;
constexpr int kSynchronousFull = 2;

// The stored type of each row. A float keeps its bit pattern in an integer
// column: SQLite would turn a NaN into NULL.
enum class StoredType : int { Int = 0, Float = 1, String = 2 };

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"  // no declared type: values are stored exactly as bound
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS store_meta ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL"
    ") WITHOUT ROWID";

constexpr const char* STORE_ID = "store id";
constexpr const char* GENERATION = "generation";

// What a file that is not (or no longer) a store of ours answers.
bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

uint64_t NewStoreId() {
    std::random_device device;
    const uint64_t high = device();
    return (high << 32) | device();
}

std::optional<PrefValue> ReadValue(sqlite3_stmt* row) {
    const int64_t type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == static_cast<int>(StoredType::String) && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        return PrefValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2))));
    }
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const int64_t number = sqlite3_column_int64(row, 2);
    if (type == static_cast<int>(StoredType::Int) && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
        return PrefValue(static_cast<int32_t>(number));
    }
    if (type == static_cast<int>(StoredType::Float) && number >= 0 &&
        number <= std::numeric_limits<uint32_t>::max()) {
        return PrefValue(std::bit_cast<float>(static_cast<uint32_t>(number)));
    }
    return std::nullopt;
}

// Any descriptor of the file syncs its data; a file removed meanwhile
// has nothing left to sync.
void SyncFileAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fdatasync(fd) != 0) Log::Warning("PlayerPrefs: cannot sync " + path + ": " + detail::ErrnoText(errno));
    ::close(fd);
}

// Runs on the files' writer thread, on a connection of its own, so the game
// goes on while the log is copied and synced. Passive: it never waits for
// the game's saves, which may go on meanwhile. It syncs as the game's own
// connection would, and it is never the last connection to close, so its
// close leaves the log alone.
void CheckpointOnOwnConnection(const std::string& path, int syncLevel) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    const std::string level = "PRAGMA synchronous=" + std::to_string(syncLevel);
    // Reading the schema's version opens the log, which a checkpoint needs.
    const bool ready = opened == SQLITE_OK && sqlite3_exec(raw, level.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                       sqlite3_exec(raw, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
    const bool copied =
        ready && sqlite3_wal_checkpoint_v2(raw, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
    if (!copied) {
        Log::Error("PlayerPrefs: cannot copy the log into " + path + ": " +
                   (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    }
    sqlite3_close(raw);
    // SQLite syncs the main file only when the copy reached the log's end; a
    // save made meanwhile stops that short, so the copied part is synced here.
    if (copied) SyncFileAt(path);
}

}  // namespace

void SqlitePrefsBackend::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqlitePrefsBackend::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(const std::string& path) {
    auto backend = std::make_unique<SqlitePrefsBackend>(OpenKey(), path);
    if (!backend->Connect() || !backend->Configure() || !backend->CreateTablesAndPrepare() || !backend->Identify()) return nullptr;
    return backend;
}

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::TryOpen(const std::string& path, Failure& failure) {
    auto backend = std::make_unique<SqlitePrefsBackend>(OpenKey(), path);
    backend->m_quiet = true;
    const bool opened = backend->Connect() && backend->Configure() && backend->CreateTablesAndPrepare() &&
                        backend->Identify();
    backend->m_quiet = false;
    if (opened) return backend;
    failure = backend->m_failure;
    return nullptr;
}

SqlitePrefsBackend::SqlitePrefsBackend(OpenKey, std::string path) : m_path(path), m_mirror(std::move(path)) {}

// The writer thread's work on this store ends before its connection does.
SqlitePrefsBackend::~SqlitePrefsBackend() { detail::ReplaceQueue::WaitFor(m_path); }

std::optional<PrefsSnapshot> SqlitePrefsBackend::Load() {
    PrefsSnapshot values;
    sqlite3_stmt* row = m_selectAll.get();
    int step;
    while ((step = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        if (auto value = ReadValue(row)) {
            values.insert_or_assign(std::move(key), std::move(*value));
        } else {
            Log::Warning("PlayerPrefs: skipping malformed entry " + key + " in " + m_path);
        }
    }
    sqlite3_reset(row);
    if (step != SQLITE_DONE) {
        LogError("cannot read");
        return std::nullopt;
    }
    return values;
}

bool SqlitePrefsBackend::Apply(const PrefsChanges& changes) {
    if (changes.Empty()) return true;
    if (!m_db) {
        Fail("cannot save to the closed store " + m_path);
        return false;
    }
    if (!Run(m_begin.get())) {
        LogError("cannot begin a save of");
        return false;
    }
    if (!ApplyEntries(changes) || !Run(m_nextGeneration.get()) || !Run(m_commit.get())) {
        LogError("cannot save");
        // A failed COMMIT may already have ended the transaction.
        if (!sqlite3_get_autocommit(m_db.get())) Run(m_rollback.get());
        return false;
    }
    // The mirror follows the commit, never the other way round.
    ++m_generation;
    m_mirror.Write({m_storeId, m_generation});
    // Never waits; a failure (logged) is tried again after the next few saves.
    if (++m_commitsSinceCheckpoint >= CHECKPOINT_EVERY_COMMITS) CheckpointLater();
    return true;
}

bool SqlitePrefsBackend::Close() {
    if (!m_db) return false;
    // A checkpoint still on the writer thread ends before this one begins.
    detail::ReplaceQueue::WaitFor(m_path);
    // Not emptied first: the last connection's close deletes the log, and
    // cutting it to nothing would free its blocks for no gain.
    const bool checkpointed = CheckpointLog(SQLITE_CHECKPOINT_FULL);
    for (Statement* statement : {&m_begin, &m_commit, &m_rollback, &m_upsert, &m_delete, &m_deleteAll, &m_selectAll,
                                 &m_nextGeneration}) {
        statement->reset();
    }
    const int closed = sqlite3_close(m_db.get());
    if (closed != SQLITE_OK) {
        LogError("cannot close");
        return false;
    }
    static_cast<void>(m_db.release());
    return checkpointed;
}

std::string SqlitePrefsBackend::JournalMode() const { return QueryText("PRAGMA journal_mode"); }

int SqlitePrefsBackend::SynchronousLevel() const {
    const std::string level = QueryText("PRAGMA synchronous");
    int parsed = -1;
    std::from_chars(level.data(), level.data() + level.size(), parsed);
    return parsed;
}

bool SqlitePrefsBackend::Connect() {
    struct stat info {};
    m_newFile = ::stat(m_path.c_str(), &info) == 0 ? S_ISREG(info.st_mode) && info.st_size == 0 : errno == ENOENT;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int result = sqlite3_open_v2(m_path.c_str(), &raw, flags, nullptr);
    m_db.reset(raw);
    if (result == SQLITE_OK) return true;
    Fail("cannot open " + m_path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result)));
    return false;
}

// A new file holds no save a power cut could take (a file torn by one is
// moved aside as damaged at the next open, and a new store starts, where
// the player was anyway), so its set-up writes go unsynced until EndSetUp.
// On a write-ahead log that checkpoint then syncs the log, its folder and
// the file once; a rollback journal's first save syncs them.
bool SqlitePrefsBackend::Configure() {
    sqlite3_extended_result_codes(m_db.get(), 1);
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMillis);
    if (m_newFile && !ChooseSyncLevel(kSynchronousOff)) return false;
    if (!UseDurableJournal()) return false;
    return m_newFile || ChooseSyncLevel(SyncLevelForSaves());
}

// A rollback journal needs every commit synced, or a power cut could leave
// the file half written.
int SqlitePrefsBackend::SyncLevelForSaves() const {
    return m_writeAheadLog ? kSynchronousNormal : kSynchronousFull;
}

bool SqlitePrefsBackend::ChooseSyncLevel(int level) {
    const std::string pragma = "PRAGMA synchronous=" + std::to_string(level);
    if (sqlite3_exec(m_db.get(), pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        SynchronousLevel() != level) {
        LogError("cannot choose how to sync the saves of");
        return false;
    }
    return true;
}

// In one transaction with the checks of the statements, so a database of
// other tables is left without ours.
bool SqlitePrefsBackend::CreateTablesAndPrepare() {
    if (sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogError("cannot begin to set up");
        return false;
    }
    if (sqlite3_exec(m_db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogError("cannot create the tables in");
    } else if (Prepare() && sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    if (!sqlite3_get_autocommit(m_db.get())) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// A write-ahead log where the file system allows one, else a rollback
// journal: both make a transaction all or nothing. Setting the mode is the
// first read of the file, so a file that is not a database fails here.
bool SqlitePrefsBackend::UseDurableJournal() {
    const std::string mode = QueryText("PRAGMA journal_mode=WAL");
    m_writeAheadLog = mode == "wal";
    if (m_writeAheadLog) return true;
    if (!mode.empty() && QueryText("PRAGMA journal_mode=DELETE") == "delete") {
        Log::Warning("PlayerPrefs: no write-ahead log for " + m_path + "; using a rollback journal");
        return true;
    }
    LogError("cannot set up a journal for");
    return false;
}

bool SqlitePrefsBackend::Prepare() {
    m_begin = PrepareStatement("BEGIN IMMEDIATE");
    m_commit = PrepareStatement("COMMIT");
    m_rollback = PrepareStatement("ROLLBACK");
    m_upsert = PrepareStatement(
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    m_delete = PrepareStatement("DELETE FROM prefs WHERE key = ?1");
    m_deleteAll = PrepareStatement("DELETE FROM prefs");
    m_selectAll = PrepareStatement("SELECT key, type, value FROM prefs");
    m_nextGeneration = PrepareStatement("UPDATE store_meta SET value = value + 1 WHERE name = 'generation'");
    if (m_begin && m_commit && m_rollback && m_upsert && m_delete && m_deleteAll && m_selectAll && m_nextGeneration) {
        return true;
    }
    // A database with tables of the same names but other columns is not ours.
    m_failure.damaged = true;
    return false;
}

// A new store gets its id and generation 0, and the main file holds them at
// once, so a lost log never takes the id with it.
bool SqlitePrefsBackend::Identify() {
    std::optional<int64_t> id = ReadMeta(STORE_ID);
    std::optional<int64_t> generation = ReadMeta(GENERATION);
    const bool identifiedNow = !id || !generation;
    if (identifiedNow) {
        const std::string sql = "BEGIN IMMEDIATE;"
                                "INSERT OR IGNORE INTO store_meta VALUES ('" + std::string(STORE_ID) + "', " +
                                std::to_string(std::bit_cast<int64_t>(NewStoreId())) + ");"
                                "INSERT OR IGNORE INTO store_meta VALUES ('" + std::string(GENERATION) + "', 0);"
                                "COMMIT";
        if (sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            LogError("cannot set up");
            if (!sqlite3_get_autocommit(m_db.get())) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        id = ReadMeta(STORE_ID);
        generation = ReadMeta(GENERATION);
        if (!id || !generation) {
            Fail("cannot read back the set-up of " + m_path);
            m_failure.damaged = true;
            return false;
        }
    }
    if (!EndSetUp(identifiedNow)) return false;
    m_storeId = std::bit_cast<uint64_t>(*id);
    m_generation = *generation;
    CompareWithMirror();
    return true;
}

// Saves sync as usual from here on. A store just given its id has the main
// file hold it as soon as the writer thread has copied the log, while the
// game starts; the log keeps its copied pages, and a later commit starts it
// over. Until then a power cut can take the new store, which held nothing
// yet, and the next open starts another.
bool SqlitePrefsBackend::EndSetUp(bool identifiedNow) {
    if (m_newFile && !ChooseSyncLevel(SyncLevelForSaves())) return false;
    m_newFile = false;
    if (identifiedNow) CheckpointLater();
    return true;
}

// Only a mirror of this very store that is ahead of it means lost commits:
// a missing or torn mirror, or one of a store that was replaced, is
// simply brought up to date.
void SqlitePrefsBackend::CompareWithMirror() {
    const std::optional<PlayerPrefsGeneration::Record> mirrored = m_mirror.Read();
    if (mirrored && mirrored->storeId == m_storeId && mirrored->generation > m_generation) {
        m_wentBack = Regression{mirrored->generation, m_generation};
    }
    if (mirrored && mirrored->storeId == m_storeId && mirrored->generation == m_generation) return;
    // Synced on the writer thread, after the set-up's checkpoint when there
    // is one: only an open that lost nothing relies on it.
    if (m_mirror.Write({m_storeId, m_generation})) {
        detail::ReplaceQueue::HandOver(m_path, [mirror = PlayerPrefsGeneration::PathFor(m_path)] { SyncFileAt(mirror); });
    }
}

std::optional<int64_t> SqlitePrefsBackend::ReadMeta(const char* name) {
    Statement statement = PrepareStatement("SELECT value FROM store_meta WHERE name = ?1");
    if (!statement) return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(statement.get()) != SQLITE_ROW || sqlite3_column_type(statement.get(), 0) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement.get(), 0);
}

void SqlitePrefsBackend::CheckpointLater() {
    m_commitsSinceCheckpoint = 0;
    if (!m_writeAheadLog) return;
    detail::ReplaceQueue::HandOver(m_path, [path = m_path, level = SyncLevelForSaves()] {
        CheckpointOnOwnConnection(path, level);
    });
}

bool SqlitePrefsBackend::CheckpointLog(int mode) {
    if (sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, mode, nullptr, nullptr) != SQLITE_OK) {
        LogError("cannot copy the log into");
        return false;
    }
    // The mirror is not synced here: after a checkpoint it names no more
    // than the store holds on disk, and only a mirror ahead of the store
    // tells of a loss.
    m_commitsSinceCheckpoint = 0;
    return true;
}

SqlitePrefsBackend::Statement SqlitePrefsBackend::PrepareStatement(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        LogError(std::string("cannot prepare '") + sql + "' for");
    }
    return Statement(raw);
}

// Bound texts are borrowed (SQLITE_STATIC): the bindings are cleared here,
// while the caller's strings are still alive.
bool SqlitePrefsBackend::Run(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE;
}

bool SqlitePrefsBackend::ApplyEntries(const PrefsChanges& changes) {
    if (changes.deleteAllFirst && !Run(m_deleteAll.get())) return false;
    for (const auto& [key, value] : changes.entries) {
        if (!(value ? Upsert(key, *value) : Remove(key))) return false;
    }
    return true;
}

bool SqlitePrefsBackend::Upsert(const std::string& key, const PrefValue& value) {
    sqlite3_stmt* statement = m_upsert.get();
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Int));
        sqlite3_bind_int64(statement, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Float));
        sqlite3_bind_int64(statement, 3, std::bit_cast<uint32_t>(*real));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::String));
        sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return Run(statement);
}

bool SqlitePrefsBackend::Remove(const std::string& key) {
    sqlite3_bind_text64(m_delete.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    return Run(m_delete.get());
}

void SqlitePrefsBackend::LogError(const std::string& what) {
    if (IsDamage(sqlite3_extended_errcode(m_db.get()))) m_failure.damaged = true;
    Fail(what + " " + m_path + ": " + sqlite3_errmsg(m_db.get()));
}

void SqlitePrefsBackend::Fail(const std::string& what) {
    m_failure.reason = what;
    if (!m_quiet) Log::Error("PlayerPrefs: " + what);
}

std::string SqlitePrefsBackend::QueryText(const char* sql) const {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return {};
    Statement statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const unsigned char*>(sqlite3_column_text(raw, 0));
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace platform
