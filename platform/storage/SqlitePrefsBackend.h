// Player preferences in an SQLite file. Each Apply is one transaction on a
// write-ahead log synced in full, so a process killed while saving leaves
// all the old values or all the new ones, never a mix.
#pragma once

#include <memory>
#include <string>

#include "platform/storage/PlayerPrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefsBackend final : public PlayerPrefsBackend {
public:
    // Opens or creates the file; nullptr (and a log line) when it cannot be
    // opened as a preferences store. An unreadable file is left as it is.
    static std::unique_ptr<SqlitePrefsBackend> Open(const std::string& path);

    // Only Open can make the key, so only Open constructs.
    class OpenKey {
        friend class SqlitePrefsBackend;
        OpenKey() = default;
    };
    SqlitePrefsBackend(OpenKey, std::string path);
    ~SqlitePrefsBackend() override;

    std::optional<PrefsSnapshot> Load() override;
    bool Apply(const PrefsChanges& changes) override;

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
    bool UseDurableJournal();
    bool Prepare();
    Statement PrepareStatement(const char* sql);
    bool Run(sqlite3_stmt* statement);
    bool ApplyEntries(const PrefsChanges& changes);
    bool Upsert(const std::string& key, const PrefValue& value);
    bool Remove(const std::string& key);
    void LogError(const std::string& what) const;
    std::string QueryText(const char* sql) const;

    std::string m_path;
    // Declared first so the statements are finalised before it closes.
    Database m_db;
    Statement m_begin;
    Statement m_commit;
    Statement m_rollback;
    Statement m_upsert;
    Statement m_delete;
    Statement m_deleteAll;
    Statement m_selectAll;
};

}  // namespace platform
