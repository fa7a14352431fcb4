// Player preferences in an SQLite file. Each Apply is one transaction, so a
// process killed while saving leaves all the old values or all the new ones,
// never a mix. On a write-ahead log a commit is not synced (a commit reaches
// the system at once, so a killed process loses none; a power cut can lose
// the last few, never the file); every few commits the log is copied into
// the main file with a sync on the files' writer thread, and at Close on the
// caller's, so the main file alone holds the save. Each commit also counts up a generation in the store, mirrored
// beside it, so an open can tell a store that lost commits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/PlayerPrefsBackend.h"
#include "platform/storage/PlayerPrefsGeneration.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefsBackend final : public PlayerPrefsBackend {
public:
    // Opens or creates the file; nullptr (and a log line) when it cannot be
    // opened as a preferences store. An unreadable file is left as it is.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::string& path);

    // Why an open or a load failed. A damaged file is there but is not a
    // store (not a database, corrupt, other tables); only moving it aside
    // cures that. Other failures (a folder, no permission) are not the file's.
    struct Failure {
        bool damaged = false;
        std::string reason;
    };
    // As Open, without logging: the failure is answered for the caller to report.
    static std::unique_ptr<SqlitePrefsBackend> TryOpen(const std::string& path, Failure& failure);

    // Only Open can make the key, so only Open constructs.
    class OpenKey {
        friend class SqlitePrefsBackend;
        OpenKey() = default;
    };
    SqlitePrefsBackend(OpenKey, std::string path);
    ~SqlitePrefsBackend() override;

    std::optional<PrefsSnapshot> Load() override;
    bool Apply(const PrefsChanges& changes) override;

    // The last failure, of the open or of a later call.
    const Failure& LastFailure() const { return m_failure; }

    // The commits the store had confirmed before, and the one it holds now.
    struct Regression {
        int64_t confirmed = 0;
        int64_t found = 0;
    };
    // Set when the mirror says the store had got further than it holds at open.
    const std::optional<Regression>& WentBack() const { return m_wentBack; }

    // Copies the write-ahead log into the main file and closes the file,
    // which deletes the log; false when either fails. Later calls fail.
    bool Close() override;

    static constexpr int CHECKPOINT_EVERY_COMMITS = 32;

    // The connection's settings as SQLite reports them ("wal"; 2 = FULL).
    std::string JournalMode() const;
    int SynchronousLevel() const;

private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    bool Connect();
    bool Configure();
    int SyncLevelForSaves() const;
    bool ChooseSyncLevel(int level);
    bool UseDurableJournal();
    bool CreateTablesAndPrepare();
    bool Prepare();
    bool Identify();
    bool EndSetUp(bool identifiedNow);
    void CompareWithMirror();
    std::optional<int64_t> ReadMeta(const char* name);
    // Copies the log into the main file and syncs both.
    bool CheckpointLog(int mode);
    // The same, passive, on the files' writer thread.
    void CheckpointLater();
    Statement PrepareStatement(const char* sql);
    bool Run(sqlite3_stmt* statement);
    bool ApplyEntries(const PrefsChanges& changes);
    bool Upsert(const std::string& key, const PrefValue& value);
    bool Remove(const std::string& key);
    void LogError(const std::string& what);
    void Fail(const std::string& what);
    std::string QueryText(const char* sql) const;

    std::string m_path;
    PlayerPrefsGeneration m_mirror;
    bool m_quiet = false;
    bool m_writeAheadLog = false;
    // Made by this open: its set-up is not synced until it ends.
    bool m_newFile = false;
    Failure m_failure;
    uint64_t m_storeId = 0;
    int64_t m_generation = 0;
    int m_commitsSinceCheckpoint = 0;
    std::optional<Regression> m_wentBack;
    // Declared first so the statements are finalised before it closes.
    Database m_db;
    Statement m_begin;
    Statement m_commit;
    Statement m_rollback;
    Statement m_upsert;
    Statement m_delete;
    Statement m_deleteAll;
    Statement m_selectAll;
    Statement m_nextGeneration;
};

}  // namespace platform
