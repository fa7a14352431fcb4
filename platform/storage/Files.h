// The game's data folders and whole-file operations on them. Every failure is
// answered by the return value and logged; none throws or crashes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Files {
public:
    // The folder under which the data and cache folders live; the runner
    // chooses it. An empty path returns to the default:
    // $XDG_DATA_HOME/quillhaven, else $HOME/.local/share/quillhaven.
    static void SetDataRoot(const std::string& path);
    static std::string DataRoot();
    // root + "/data" and root + "/cache", created when asked for. No
    // trailing slash: callers append "/" + file name.
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();

    // Absent files answer nullopt quietly; other failures are also logged.
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);

    // Replace the whole file atomically: a reader or a crash sees the old or
    // the new content, never a part. The folder must exist. On the fake
    // clock the file is stamped with the fake now.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteAllText(const std::string& path, std::string_view text);

    // As the writes above, for callers that need the new content to survive
    // a kill but not a power cut at return: the content is written before
    // returning (a failure, such as a full disk, is answered at once) and
    // the sync and the rename follow on a writer thread, in the order of the
    // calls. Until then this class's calls on the path wait for them. A kill
    // in between leaves the new content whole beside the file, and the next
    // RemoveStaleTemporaryFiles puts it in place; a power cut in between may
    // leave the old content, never a part.
    static bool WriteAllBytesInBackground(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteAllTextInBackground(const std::string& path, std::string_view text);
    // Returns once every write handed to the writer thread is synced and in
    // place: for callers that need them to survive a power cut, and at quit.
    // False (logged by the writer) when one of them failed since the last call.
    static bool FinishBackgroundWrites();

    // True for a regular file (after following links), false for folders.
    static bool Exists(const std::string& path);
    // True when no file is left at the path, also when there was none.
    static bool Delete(const std::string& path);
    // Renames atomically within one file system, replacing any file at `to`.
    static bool Rename(const std::string& from, const std::string& to);
    // As Rename, and across file systems by copying then deleting.
    static bool Move(const std::string& from, const std::string& to);
    // Epoch milliseconds of the last write, on the same clock as
    // Clock::NowEpochMillis() for files this class wrote.
    static std::optional<int64_t> GetLastWriteTimeMillis(const std::string& path);

    // Removes what writers killed in the middle of a whole-file replacement
    // left in the data and cache folders: regular files named
    // ".NAME.tmp.PID.N" whose process no longer runs. A live process's file
    // may be a write in progress, so it stays. A background write whose
    // content is whole but whose rename never came is put in place instead,
    // in the order it was written. Call at start, before this process reads
    // or writes a file there: one named with this process's own id was then
    // left by an earlier process that had the same id. Answers how many
    // were removed.
    static int RemoveStaleTemporaryFiles();

    // Moves a file that cannot be used out of the way, beside itself, under
    // a dated name: "NAME.damaged-20240115T093000Z" (a "-2" and so on
    // appended when that is taken). Answers the new path, or nullopt
    // (logged) when it cannot be moved.
    static std::optional<std::string> KeepAside(const std::string& path);

    // Takes the persistent data folder for this process, so no second
    // program writes it at the same time. The lock is held until the
    // process ends, when the kernel releases it, also after a kill. Answers
    // nullopt once held, else why not (another process holds it, with its
    // id when known).
    static std::optional<std::string> LockDataFolder();

    static constexpr const char* LOCK_FILE_NAME = "quillhaven.lock";

    static constexpr const char* APP_FOLDER = "quillhaven";
    static constexpr const char* DATA_FOLDER = "data";
    static constexpr const char* CACHE_FOLDER = "cache";
};

}  // namespace platform
