// Protected storage for secrets such as the per-player signing key: a file
// in the data folder that only the user can read (mode 0600), rewritten
// atomically on every change. Until the runner chooses a file, secrets live
// in memory. Values never reach the log. Thread-safe.
#pragma once

#include <optional>
#include <string>

namespace platform {

class SecretStore {
public:
    static std::optional<std::string> Get(const std::string& key);
    // Persisted before returning. On failure (logged, without the value) the
    // store keeps its previous contents and answers false.
    static bool Set(const std::string& key, const std::string& value);
    static bool Delete(const std::string& key);

    // Loads the file (a missing one is an empty store). When it exists but
    // cannot be read, the store falls back to memory, leaves the file as it
    // is and answers false.
    static bool UseFile(const std::string& path);
    // A fresh, empty store in memory.
    static void UseMemory();

    // The file in the persistent data folder.
    static std::string DefaultFilePath();

    static constexpr const char* FILE_NAME = "secrets.bin";
};

}  // namespace platform
