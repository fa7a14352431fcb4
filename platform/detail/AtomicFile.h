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

// The id of the process that named this temporary file of a write in
// progress (".NAME.tmp.PID.N", as WriteFileAtomically names them beside
// NAME), or none for any other file name.
std::optional<pid_t> TempFileWriter(std::string_view fileName);

// Milliseconds since the epoch as a timespec, rounding toward the past.
struct timespec EpochMillisToTimespec(int64_t epochMillis);

std::string ErrnoText(int error);

}  // namespace platform::detail
