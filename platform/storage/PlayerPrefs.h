// The engine's player preferences: a typed key-value store. Values live in
// memory; Save() hands the changes since the last save to the backend in one
// batch. Until the runner chooses a backend, the store is in memory only.
//
// A key keeps the type it was last written with, and a read of another type
// answers the default, as engines do: after SetInt("k", 1), GetFloat("k")
// is 0.0f and GetString("k") is "". Thread-safe.
#pragma once

#include <cstdint>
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

    // Holds every Save() back while it is open and saves once when it
    // closes, so the changes made meanwhile reach the file together or not
    // at all. Batches nest: the outermost one saves. Main thread only.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
        // Closes the batch early; true when its changes were saved (inside
        // another batch: left to the outer one, true).
        bool Commit();

    private:
        bool m_closed = false;
        bool m_saved = false;
    };

    // Each of these first saves pending changes to the current backend, then
    // replaces every value with what the new backend holds. When the new
    // backend cannot be read, the store falls back to a fresh memory backend
    // (leaving the unreadable file untouched) and answers false.
    static bool UseFile(const std::string& path);
    static bool UseMemory();
    static bool UseBackend(std::unique_ptr<PlayerPrefsBackend> backend);

    // How opening a preferences file went, for the runner to tell the player.
    struct FileOpening {
        enum class Result {
            Opened,
            // Saves the store had confirmed are missing: a side file was cut
            // short or lost. The store goes on from what it holds.
            WentBack,
            // The file was not a store. It was moved aside to keptAs and a
            // fresh, empty store took its place.
            ReplacedDamaged,
            // Neither opened nor replaced (a folder, no permission): the
            // values are in memory only.
            Unusable,
        };
        Result result = Result::Opened;
        std::string reason;          // ReplacedDamaged, Unusable
        std::string keptAs;          // ReplacedDamaged
        int64_t confirmedSaves = 0;  // WentBack
        int64_t foundSaves = 0;      // WentBack
    };
    // As UseFile, but a damaged file does not stay in the way: it is kept
    // aside under a dated name, with its side files, and a fresh store
    // starts, so the saves of this run last. Nothing is logged: the caller
    // reports the result.
    static FileOpening OpenFile(const std::string& path);
    // Saves the pending changes and closes the store, which then leaves
    // its whole content in the main file; the values are in a fresh memory
    // store afterwards. False (logged) when the save or the close fails.
    static bool Close();

    // The SQLite file in the persistent data folder.
    static std::string DefaultFilePath();

    static constexpr const char* FILE_NAME = "playerprefs.sqlite";
};

}  // namespace platform
