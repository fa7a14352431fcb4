// The engine's player preferences: a typed key-value store. Values live in
// memory; Save() hands the changes since the last save to the backend in one
// batch. Until the runner chooses a backend, the store is in memory only.
//
// A key keeps the type it was last written with, and a read of another type
// answers the default, as engines do: after SetInt("k", 1), GetFloat("k")
// is 0.0f and GetString("k") is "". Thread-safe.
#pragma once

#include <memory>
#include <string>

#include "platform/storage/PlayerPrefsBackend.h"

namespace platform {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the changes since the last save; does nothing when there are
    // none. On failure (logged) the changes stay pending for the next save.
    static bool Save();

    // Each of these first saves pending changes to the current backend, then
    // replaces every value with what the new backend holds. When the new
    // backend cannot be read, the store falls back to a fresh memory backend
    // (leaving the unreadable file untouched) and answers false.
    static bool UseFile(const std::string& path);
    static bool UseMemory();
    static bool UseBackend(std::unique_ptr<PlayerPrefsBackend> backend);

    // The SQLite file in the persistent data folder.
    static std::string DefaultFilePath();

    static constexpr const char* FILE_NAME = "playerprefs.sqlite";
};

}  // namespace platform
