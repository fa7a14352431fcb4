/*
 * Replaces files so that a reader finds the old content or the new, never a part: the data goes to
 * a hidden temp file in the same folder, is synced, and is then renamed over the target.
 * WriteFileAtomically does this in one call, while StartedReplace writes in Start and syncs and
 * renames in Finish. Start also puts the content's size and CRC into the temp name, so that a file
 * left between the two can be recognised by ParseTempFileName and IsWholeContent and completed by
 * FinishLeftReplace. Functions that return an optional string give the error text, or nothing on
 * success.
 */
#include "platform/detail/AtomicFile.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

namespace platform::detail {
namespace {

constexpr int kTempNameAttempts = 16;

// Sole owner of a descriptor, closing it on every early return; -1 stands for none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    // Closes now and reports the result: a failed close can mean lost data.
    int Close() {
        const int result = ::close(m_fd);
        // Cleared even when close failed: the number may already belong to another file, which a
        // second close in the destructor would hit.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The temp file must be in the target's own folder, since rename cannot cross file systems. "a"
// gives ".", "/a" gives "/" and "/x/y" gives "/x".
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kWholeMarker = ".whole-";

// `tag` goes between the file's name and the ".tmp." marker.
std::string TempNameFor(const std::string& path, const std::string& tag = {}) {
    // The process id keeps processes apart and the atomic counter keeps threads and calls apart.
    // The first name for "/d/a.txt" in process 123 is "/d/.a.txt.tmp.123.0".
    static constinit std::atomic<uint64_t> s_counter{0};
    return DirectoryOf(path) + "/." + BaseNameOf(path) + tag + ".tmp." + std::to_string(::getpid()) + "." +
           std::to_string(s_counter.fetch_add(1));
}

// The CRC-32 of gzip, which the platform links already.
uint32_t CheckOf(std::string_view data) { return libdeflate_crc32(0, data.data(), data.size()); }

std::string WholeTag(std::string_view data) {
    // Eight hex digits and the terminator. The zero padding matters, as ParseTempFileName accepts
    // exactly eight. Content "abc" gives ".whole-3-352441c2".
    char check[9];
    std::snprintf(check, sizeof(check), "%08x", CheckOf(data));
    return std::string(kWholeMarker) + std::to_string(data.size()) + "-" + check;
}

// Decimal digits as TempNameFor writes them: at least one, no sign, no
// leading zero, and no more than fits `limit`.
std::optional<uint64_t> ParseWrittenNumber(std::string_view digits, uint64_t limit) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    uint64_t value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        const auto next = static_cast<uint64_t>(digit - '0');
        // Tests before multiplying, so the value cannot overflow. With limit 25 and value 2, a 5
        // passes because (25-5)/10 is 2, and a 6 is refused because (25-6)/10 is 1. The limit must
        // be at least 9, or the subtraction could wrap.
        if (value > (limit - next) / 10) return std::nullopt;
        value = value * 10 + next;
    }
    return value;
}

bool WriteAll(int fd, std::string_view data) {
    // A write may take only part of the data, so the loop goes on with the rest; one interrupted
    // by a signal is tried again.
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename itself lives in the directory: sync it so the new name survives
// a power cut. Failing here leaves the new content in place, so it is ignored.
void SyncDirectoryOf(const std::string& path) { SyncFolder(DirectoryOf(path)); }

std::optional<std::string> Fail(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + ErrnoText(error);
}

std::optional<std::string> WriteTempFile(int fd, const std::string& tempPath, std::string_view data,
                                         const AtomicWriteOptions& options) {
    // The mode given to open is reduced by the process's umask; fchmod sets it exactly.
    if (options.exactMode && ::fchmod(fd, options.mode) != 0) return Fail("cannot set mode of", tempPath, errno);
    if (!WriteAll(fd, data)) return Fail("cannot write", tempPath, errno);
    return std::nullopt;
}

std::optional<std::string> SyncAndClose(FileDescriptor& fd, const std::string& tempPath,
                                        std::optional<int64_t> modifiedEpochMillis) {
    // Has to succeed before the rename, or a power cut could leave the target's name on a file
    // whose data never reached the disk.
    if (::fsync(fd.Get()) != 0) return Fail("cannot sync", tempPath, errno);
    if (modifiedEpochMillis) {
        const struct timespec stamp = EpochMillisToTimespec(*modifiedEpochMillis);
        // Access and modification time get the same stamp. Set after the writing, which would
        // otherwise move the modification time again.
        const struct timespec times[2] = {stamp, stamp};
        if (::futimens(fd.Get(), times) != 0) return Fail("cannot set times of", tempPath, errno);
    }
    if (fd.Close() != 0) return Fail("cannot close", tempPath, errno);
    return std::nullopt;
}

std::optional<std::string> FillTempFile(FileDescriptor& fd, const std::string& tempPath, std::string_view data,
                                        const AtomicWriteOptions& options) {
    if (auto error = WriteTempFile(fd.Get(), tempPath, data, options)) return error;
    return SyncAndClose(fd, tempPath, options.modifiedEpochMillis);
}

std::optional<std::string> RenameInto(const std::string& tempPath, const std::string& path) {
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        const int renameError = errno;
        ::unlink(tempPath.c_str());
        return Fail("cannot replace", path, renameError);
    }
    SyncDirectoryOf(path);
    return std::nullopt;
}

// A name left behind by a killed process with the same id is skipped.
int OpenNewTempFile(const std::string& path, mode_t mode, std::string& tempPath, const std::string& tag = {}) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        tempPath = TempNameFor(path, tag);
        // O_EXCL refuses a name that exists, so no other writer's file is opened. Each retry draws
        // a new counter value; any other error ends the loop at once, with errno left for the
        // caller's message.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view data,
                                               const AtomicWriteOptions& options) {
    std::string tempPath;
    FileDescriptor fd(OpenNewTempFile(path, options.mode, tempPath));
    if (!fd.IsOpen()) return Fail("cannot create", tempPath, errno);

    // The error text is complete before unlink runs, so the reason reported is that of the first
    // failure.
    if (auto error = FillTempFile(fd, tempPath, data, options)) {
        ::unlink(tempPath.c_str());
        return error;
    }
    return RenameInto(tempPath, path);
}

// The source is left with -1, so just one of the two closes the descriptor.
StartedReplace::StartedReplace(StartedReplace&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_tempPath(std::move(other.m_tempPath)),
      m_modifiedEpochMillis(other.m_modifiedEpochMillis),
      m_fd(std::exchange(other.m_fd, -1)) {}

StartedReplace& StartedReplace::operator=(StartedReplace&& other) noexcept {
    // Without this check, assigning an object to itself would close its own descriptor.
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_path = std::move(other.m_path);
        m_tempPath = std::move(other.m_tempPath);
        m_modifiedEpochMillis = other.m_modifiedEpochMillis;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// Only closes. The temp file of an unfinished replace stays on disk, under the name that lets it
// be recognised later.
StartedReplace::~StartedReplace() {
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<std::string> StartedReplace::Start(const std::string& path, std::string_view data,
                                                 const AtomicWriteOptions& options, StartedReplace& started) {
    std::string tempPath;
    FileDescriptor fd(OpenNewTempFile(path, options.mode, tempPath, WholeTag(data)));
    if (!fd.IsOpen()) return Fail("cannot create", tempPath, errno);
    if (auto error = WriteTempFile(fd.Get(), tempPath, data, options)) {
        ::unlink(tempPath.c_str());
        return error;
    }
    // Closes whatever this object still held, and only once the new temp file is fully written; a
    // failed Start leaves it untouched.
    started = StartedReplace();
    started.m_path = path;
    started.m_tempPath = std::move(tempPath);
    started.m_modifiedEpochMillis = options.modifiedEpochMillis;
    started.m_fd = fd.Release();
    return std::nullopt;
}

std::optional<std::string> StartedReplace::Finish() {
    // Takes the descriptor out, so a second Finish reports that nothing was started. After a
    // failure the temp file is gone and the replace has to be started anew.
    FileDescriptor fd(std::exchange(m_fd, -1));
    if (!fd.IsOpen()) return "nothing started for " + m_path;
    if (auto error = SyncAndClose(fd, m_tempPath, m_modifiedEpochMillis)) {
        ::unlink(m_tempPath.c_str());
        return error;
    }
    return RenameInto(m_tempPath, m_path);
}

std::optional<TempFileName> ParseTempFileName(std::string_view fileName) {
    constexpr std::string_view kMarker = ".tmp.";
    // Read from the right, because the file's own name may contain dots. In ".a.txt.tmp.123.0" the
    // last dot is at 14 and the one before at 10, so the marker starts at 6 and the name between
    // is "a.txt".
    const size_t counterDot = fileName.rfind('.');
    if (counterDot == std::string_view::npos || counterDot == 0) return std::nullopt;
    const size_t pidDot = fileName.rfind('.', counterDot - 1);
    if (pidDot == std::string_view::npos || pidDot < kMarker.size()) return std::nullopt;
    const size_t markerAt = pidDot + 1 - kMarker.size();
    // A leading dot, then a name of at least one character.
    if (fileName.front() != '.' || markerAt < 2 || fileName.substr(markerAt, kMarker.size()) != kMarker) {
        return std::nullopt;
    }
    const auto counter = ParseWrittenNumber(fileName.substr(counterDot + 1), UINT64_MAX);
    // The limit makes the cast to pid_t below lossless.
    const auto pid = ParseWrittenNumber(fileName.substr(pidDot + 1, counterDot - pidDot - 1),
                                        static_cast<uint64_t>(std::numeric_limits<pid_t>::max()));
    if (!counter || !pid || *pid == 0) return std::nullopt;
    TempFileName parsed;
    parsed.writer = static_cast<pid_t>(*pid);
    parsed.counter = *counter;

    // ".NAME.whole-SIZE-CHECK": the check is eight lowercase hex digits.
    const std::string_view stem = fileName.substr(1, markerAt - 1);
    // The last marker counts, since WholeTag is added after the name, which may contain the same
    // text. From here on a mismatch still returns the writer and counter, as for a plain temp
    // file.
    const size_t wholeAt = stem.rfind(kWholeMarker);
    if (wholeAt == std::string_view::npos || wholeAt == 0) return parsed;
    const std::string_view tag = stem.substr(wholeAt + kWholeMarker.size());
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos || tag.size() - dash - 1 != 8) return parsed;
    const auto size = ParseWrittenNumber(tag.substr(0, dash), UINT64_MAX);
    uint32_t check = 0;
    for (const char digit : tag.substr(dash + 1)) {
        const bool decimal = digit >= '0' && digit <= '9';
        if (!decimal && !(digit >= 'a' && digit <= 'f')) return parsed;
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
        check = check * 16 + static_cast<uint32_t>(decimal ? digit - '0' : digit - 'a' + 10);
    }
    if (!size) return parsed;
    // Set only when size and check were both read, so its presence vouches for the other two.
    parsed.replaces = std::string(stem.substr(0, wholeAt));
    parsed.size = *size;
    parsed.check = check;
    return parsed;
}

std::optional<pid_t> TempFileWriter(std::string_view fileName) {
    const std::optional<TempFileName> parsed = ParseTempFileName(fileName);
    if (!parsed) return std::nullopt;
    return parsed->writer;
}

bool IsWholeContent(const TempFileName& name, std::string_view content) {
    // The size is compared first, which spares the CRC over content of another length.
    return name.replaces && content.size() == name.size && CheckOf(content) == name.check;
}

// Does not look at the content; IsWholeContent is the test for that. On failure the temp file
// stays, unlike in RenameInto, and the folder is not synced here, so the new name is durable only
// after SyncFolder.
std::optional<std::string> FinishLeftReplace(const std::string& folder, const std::string& tempName,
                                             const std::string& target) {
    const std::string tempPath = folder + "/" + tempName;
    FileDescriptor fd(::open(tempPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen()) return Fail("cannot open", tempPath, errno);
    // Syncs the file's data although this descriptor is read-only and another process may have
    // written it.
    if (::fsync(fd.Get()) != 0) return Fail("cannot sync", tempPath, errno);
    fd.Close();
    const std::string path = folder + "/" + target;
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return Fail("cannot replace", path, errno);
    return std::nullopt;
}

// Best effort: a folder that cannot be opened or synced is not reported.
void SyncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
}

struct timespec EpochMillisToTimespec(int64_t epochMillis) {
    int64_t seconds = epochMillis / 1000;
    int64_t millis = epochMillis % 1000;
    // Division rounds towards zero, but tv_nsec must not be negative. -1500 gives -1 and -500,
    // which becomes -2 seconds and 500 ms, the same moment.
    if (millis < 0) {
        seconds -= 1;
        millis += 1000;
    }
    struct timespec result {};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(millis * 1000000);
    return result;
}

std::string ErrnoText(int error) {
    char buffer[256];
    // The GNU variant may return a static text instead of filling the buffer.
    return ::strerror_r(error, buffer, sizeof(buffer));
}

}  // namespace platform::detail
