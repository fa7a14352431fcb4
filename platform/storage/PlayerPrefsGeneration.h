// The preferences store's commit count, mirrored in a small file beside it.
// SQLite drops a torn or lost write-ahead log without a word, leaving the
// store at an older save; the mirror remembers how far the store had got,
// so an open can tell that it went back. The record is rewritten in place
// after every commit (a single small write, which a killed process never
// leaves half done) and synced, on the files' writer thread, when an open
// brings it up to date. It is only ever written after the commit it names,
// so a kill leaves it behind the store, never ahead of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class PlayerPrefsGeneration {
public:
    struct Record {
        // Made with the store; a mirror of another store is not compared.
        uint64_t storeId = 0;
        int64_t generation = 0;
    };

    // The mirror of the store at `storePath`; the file opens at the first write.
    explicit PlayerPrefsGeneration(std::string storePath);
    ~PlayerPrefsGeneration();
    PlayerPrefsGeneration(const PlayerPrefsGeneration&) = delete;
    PlayerPrefsGeneration& operator=(const PlayerPrefsGeneration&) = delete;

    // What the file holds; nullopt when it is missing or not a whole record.
    std::optional<Record> Read() const;
    bool Write(const Record& record);

    // The mirror's file beside a store; Remove also when none is open.
    static std::string PathFor(const std::string& storePath);
    static bool Remove(const std::string& storePath);

    static constexpr const char* SUFFIX = "-generation";

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace platform
