// Whole-file replacement that readers and crashes only ever see as the old
// or the new content, shared by the data files and the secret store.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

struct AtomicWriteOptions {
    // Permissions for a new file, narrowed by the process umask.
    mode_t mode = 0666;
    // Sets exactly `mode` on the file, whatever the umask says.
    bool exactMode = false;
    // Stamps the file's access and modification times (epoch ms).
    std::optional<int64_t> modifiedEpochMillis;
};

// Writes `data` to a temporary file beside `path`, syncs it and renames it
// over `path`. Returns an error text on failure, leaving `path` untouched;
// the text names the path, never the data.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view data,
                                               const AtomicWriteOptions& options);

// A replacement whose content is written in full to its temporary file, and
// whose sync and rename are still to come. The temporary file's name carries
// the content's size and check, so a start after a kill can tell a whole one
// (and put it in place) from one cut short. Dropped unfinished, it leaves the
// temporary file for that start.
class StartedReplace {
public:
    StartedReplace() = default;
    StartedReplace(StartedReplace&& other) noexcept;
    StartedReplace& operator=(StartedReplace&& other) noexcept;
    StartedReplace(const StartedReplace&) = delete;
    StartedReplace& operator=(const StartedReplace&) = delete;
    ~StartedReplace();

    // The first half of WriteFileAtomically: creates and fills the
    // temporary file, answering failures (a full disk) at once.
    static std::optional<std::string> Start(const std::string& path, std::string_view data,
                                            const AtomicWriteOptions& options, StartedReplace& started);

    const std::string& Path() const { return m_path; }
    // Syncs the temporary file, renames it over the path and syncs the
    // folder. An error text on failure, with the temporary file removed.
    std::optional<std::string> Finish();

private:
    std::string m_path;
    std::string m_tempPath;
    std::optional<int64_t> m_modifiedEpochMillis;
    int m_fd = -1;
};

// What the name of a temporary file left by a kill tells.
struct TempFileName {
    pid_t writer = 0;
    uint64_t counter = 0;
    // Set for a started replacement: the file it replaces (a name in the
    // same folder) and the size and check its content must have.
    std::optional<std::string> replaces;
    uint64_t size = 0;
    uint32_t check = 0;
};
std::optional<TempFileName> ParseTempFileName(std::string_view fileName);

// True when `content` is what a started replacement's name promises.
bool IsWholeContent(const TempFileName& name, std::string_view content);

// Puts a whole started replacement left by a kill in place: syncs it and
// renames it over the file it replaces. The folder is synced by the caller.
std::optional<std::string> FinishLeftReplace(const std::string& folder, const std::string& tempName,
                                             const std::string& target);

void SyncFolder(const std::string& folder);

// The id of the process that named this temporary file of a write in
// progress (".NAME.tmp.PID.N", as WriteFileAtomically names them beside
// NAME, and ".NAME.whole-SIZE-CHECK.tmp.PID.N" for a StartedReplace), or none
// for any other file name.
std::optional<pid_t> TempFileWriter(std::string_view fileName);

// Milliseconds since the epoch as a timespec, rounding toward the past.
struct timespec EpochMillisToTimespec(int64_t epochMillis);

std::string ErrnoText(int error);

}  // namespace platform::detail
