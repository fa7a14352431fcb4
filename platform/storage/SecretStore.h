// Protected storage for secrets such as the per-player signing key: a file
// in the data folder that only the user can read (mode 0600), rewritten
// atomically on every change. Until the runner chooses a file, secrets live
// in memory. Values never reach the log. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class SecretStore {
public:
    static std::optional<std::string> Get(const std::string& key);
    // Persisted before returning. On failure (logged, without the value) the
    // store keeps its previous contents and answers false.
    static bool Set(const std::string& key, const std::string& value);
    // As Set for each entry, in one write: all are stored or none.
    static bool SetAll(const std::vector<std::pair<std::string, std::string>>& entries);
    static bool Delete(const std::string& key);

    // Loads the file (a missing one is an empty store). When it exists but
    // cannot be read, the store falls back to memory, leaves the file as it
    // is and answers false.
    static bool UseFile(const std::string& path);
    // How opening a secrets file went, for the runner to tell the player.
    struct FileOpening {
        enum class Result {
            Opened,
            // The file could not be decoded. It was moved aside to keptAs
            // and a fresh, empty store took its place.
            ReplacedDamaged,
            // Neither read nor replaced: the secrets are in memory only.
            Unusable,
        };
        Result result = Result::Opened;
        std::string keptAs;
    };
    // As UseFile, but a file that cannot be decoded does not stay in the
    // way: it is kept aside under a dated name and a fresh store starts, so
    // the secrets of this run last. Nothing is logged: the caller reports.
    static FileOpening OpenFile(const std::string& path);
    // A fresh, empty store in memory.
    static void UseMemory();

    // The file in the persistent data folder.
    static std::string DefaultFilePath();

    static constexpr const char* FILE_NAME = "secrets.bin";
};

}  // namespace platform
