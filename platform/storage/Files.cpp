/*
 * Reads, writes, moves and tidies files, and finds the data root they live under, which is set by
 * the caller or defaulted on first use. ReadWhole and WriteWhole do the blocking work, while
 * StartWhole begins a replacement and hands it to ReplaceQueue. Blocking calls on a file first
 * wait for a background write of the same path, so they see its result and it cannot land on top
 * of theirs. Read and write failures come back as false or nullopt, whereas LockDataFolder returns
 * text on failure and nullopt on success.
 */
#include "platform/storage/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "platform/frame/Clock.h"
#include "platform/frame/Log.h"
#include "platform/detail/AtomicFile.h"
#include "platform/detail/Immortal.h"
#include "platform/detail/ReplaceQueue.h"

namespace platform {
namespace {

struct FilesState {
    // Guards root, which DataRoot may fill in while another thread reads or sets it.
    std::mutex mutex;
    std::string root;  // empty until chosen or first defaulted
};

FilesState& State() {
    static detail::Immortal<FilesState> s_state;
    return s_state.Get();
}

void LogFailure(const std::string& what, const std::string& path, int error) {
    Log::Warning("Files: " + what + " " + path + ": " + detail::ErrnoText(error));
}

// A lone slash is kept, so "/data//" becomes "/data" but "/" does not become empty.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// HOME comes first, then the user database; the result is empty when neither names a folder.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        // pw_dir may point into the local buffer; the returned string copies it before the buffer
        // is gone.
        return found->pw_dir;
    }
    return {};
}

std::string DefaultRoot() {
    // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return WithoutTrailingSlashes(xdg) + "/" + Files::APP_FOLDER;
    const std::string home = HomeFolder();
    if (!home.empty()) return WithoutTrailingSlashes(home) + "/.local/share/" + Files::APP_FOLDER;
    Log::Warning("Files: no home folder; keeping data under the working folder");
    return Files::APP_FOLDER;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolders(const std::string& path) {
    // Most calls find the folder there already: one look instead of a
    // refused mkdir per level of the path.
    if (IsFolder(path)) return true;
    // The search starts at 1 to skip the root slash. For "/a/b" the prefixes are "/a" and then,
    // with no slash left, the whole path, after which the loop ends. A level that exists already
    // is passed over.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            LogFailure("cannot create folder", prefix, errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // mkdir also answers EEXIST when a plain file has the name, so the finished path is looked at
    // once more.
    if (!IsFolder(path)) {
        Log::Warning("Files: not a folder: " + path);
        return false;
    }
    return true;
}

std::string EnsuredSubfolder(const char* name) {
    const std::string path = Files::DataRoot() + "/" + name;
    // The path is returned even when the folder could not be made; CreateFolders has then logged
    // why, and the caller meets the failure when it uses the path.
    CreateFolders(path);
    return path;
}

// A background write of the path is finished before anything else touches it.
void AwaitWritesOf(const std::string& path) { detail::ReplaceQueue::WaitFor(path); }

// A missing file is an ordinary answer and gives nullopt without a log line; other failures are
// logged. An empty file gives an empty string, so callers can tell the two apart.
std::optional<std::string> ReadWhole(const std::string& path) {
    AwaitWritesOf(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("cannot open", path, errno);
        return std::nullopt;
    }
    std::optional<std::string> content;
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer is about the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Log::Warning("Files: not a regular file: " + path);
    } else {
        content.emplace();
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got == 0) break;
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                LogFailure("cannot read", path, errno);
                // What was read so far is dropped, so a cut-off file never passes for a whole one.
                content.reset();
                break;
            }
            content->append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return content;
}

bool WriteWhole(const std::string& path, std::string_view data, std::optional<int64_t> stamp) {
    // An earlier background write of this path must land first, or it would replace the newer
    // content.
    AwaitWritesOf(path);
    detail::AtomicWriteOptions options;
    options.modifiedEpochMillis = stamp;
    if (auto error = detail::WriteFileAtomically(path, data, options)) {
        Log::Warning("Files: " + *error);
        return false;
    }
    return true;
}

// True means only that the write was started and handed to the queue. A failure after that point
// is not in this result.
bool StartWhole(const std::string& path, std::string_view data, std::optional<int64_t> stamp) {
    detail::AtomicWriteOptions options;
    options.modifiedEpochMillis = stamp;
    detail::StartedReplace started;
    if (auto error = detail::StartedReplace::Start(path, data, options, started)) {
        Log::Warning("Files: " + *error);
        return false;
    }
    detail::ReplaceQueue::HandOver(std::move(started));
    return true;
}

// Files written on the fake clock carry its time, so tests age them with it.
std::optional<int64_t> StampForNewWrite() {
    if (!Clock::IsFake()) return std::nullopt;
    return Clock::NowEpochMillis();
}

// Another user's process answers EPERM: it runs all the same.
bool IsRunningOtherProcess(pid_t pid) {
    // A file carrying this process's own id may come from an earlier process that had the same id,
    // so it is not ruled out here. TidyTempFilesIn tells the two apart by waiting for the queue.
    if (pid == ::getpid()) return false;
    // Signal 0 is not delivered; kill only checks whether the process exists and may be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Gives the parsed name only if the writer no longer runs as another process and the entry is a
// regular file. Links are not followed, so a link with a fitting name is left alone.
std::optional<detail::TempFileName> StaleTempFile(int folder, const char* name) {
    std::optional<detail::TempFileName> parsed = detail::ParseTempFileName(name);
    if (!parsed || IsRunningOtherProcess(parsed->writer)) return std::nullopt;
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return parsed;
}

// A background write whose content is all there, to be put in place.
struct LeftWrite {
    pid_t writer = 0;
    // Orders the writes of one writer; it is compared only between equal writer ids.
    uint64_t counter = 0;
    std::string tempName;
    std::string target;
};

bool IsWholeLeftWrite(const std::string& folder, const std::string& name, const detail::TempFileName& parsed) {
    // Without a target in the name there is nowhere to put the content, so the file can only be
    // removed.
    if (!parsed.replaces) return false;
    const std::optional<std::string> content = ReadWhole(folder + "/" + name);
    return content && detail::IsWholeContent(parsed, *content);
}

// Counts for one folder, summed over the folders by RemoveStaleTemporaryFiles.
struct Tidied {
    int removed = 0;
    int finished = 0;
};

// Each writer's whole writes go in place in the order it made them, so the
// last one of a file wins, as it would have. A folder that does not exist
// holds nothing to tidy.
Tidied TidyTempFilesIn(const std::string& path) {
    Tidied tidied;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        if (errno != ENOENT) LogFailure("cannot list", path, errno);
        return tidied;
    }
    std::vector<LeftWrite> whole;
    while (const struct dirent* entry = ::readdir(folder)) {
        std::optional<detail::TempFileName> stale = StaleTempFile(::dirfd(folder), entry->d_name);
        if (stale && stale->writer == ::getpid() && stale->replaces) {
            // This process's own write may still be on the writer thread:
            // only what is left once it is done was an earlier process's.
            detail::ReplaceQueue::WaitFor(path + "/" + *stale->replaces);
            // The finished write may have renamed its temporary file away. The lookup then fails
            // and the entry is skipped; a file still there is handled as a leftover.
            stale = StaleTempFile(::dirfd(folder), entry->d_name);
        }
        if (!stale) continue;
        if (IsWholeLeftWrite(path, entry->d_name, *stale)) {
            whole.push_back({stale->writer, stale->counter, entry->d_name, *stale->replaces});
            continue;
        }
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0) {
            // Only deletions made here count. ENOENT means the file went away in the meantime,
            // which is no failure.
            ++tidied.removed;
        } else if (errno != ENOENT) {
            LogFailure("cannot delete", path + "/" + entry->d_name, errno);
        }
    }
    ::closedir(folder);
    // readdir promises no order. Writes listed as writer 40 number 2, writer 40 number 1 and
    // writer 31 number 9 are put in place as 31/9, 40/1, 40/2.
    std::sort(whole.begin(), whole.end(), [](const LeftWrite& a, const LeftWrite& b) {
        return a.writer != b.writer ? a.writer < b.writer : a.counter < b.counter;
    });
    for (const LeftWrite& write : whole) {
        if (auto error = detail::FinishLeftReplace(path, write.tempName, write.target)) {
            Log::Warning("Files: " + *error);
        } else {
            ++tidied.finished;
        }
    }
    // One sync after the loop serves all the files put in place in this folder.
    if (tidied.finished > 0) detail::SyncFolder(path);
    return tidied;
}

// The source is deleted last, and only after the copy is written, so a failure on the way never
// loses the content. If the deletion itself fails, both files exist and the result is false. The
// copy keeps the source's modification time.
bool CopyThenDelete(const std::string& from, const std::string& to) {
    const auto content = ReadWhole(from);
    if (!content) return false;
    if (!WriteWhole(to, *content, Files::GetLastWriteTimeMillis(from))) return false;
    return Files::Delete(from);
}

// "20240115T093000Z": the clock's now in UTC, sortable and free of colons.
std::string UtcStamp() {
    const std::time_t seconds = static_cast<std::time_t>(Clock::NowEpochMillis() / 1000);
    std::tm utc{};
    if (::gmtime_r(&seconds, &utc) == nullptr) return "unknown-date";
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Whether anything, a file, a folder or a dangling link, is at the path.
bool Occupied(const std::string& path) {
    struct stat info {};
    // Any error but ENOENT counts as occupied, because KeepAside must not rename over something it
    // could not look at.
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The id the holder wrote into the lock file, as text; empty when unknown.
std::string LockHolder(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof(text) - 1, 0);
    if (got <= 0) return {};
    std::string holder(text, static_cast<size_t>(got));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    // Text with anything but digits is treated as unknown, so stray content never reaches the
    // message as a process id.
    return holder.find_first_not_of("0123456789") == std::string::npos ? holder : std::string();
}

}  // namespace

void Files::SetDataRoot(const std::string& path) {
    FilesState& state = State();
    std::lock_guard lock(state.mutex);
    // An empty path forgets the choice, and the next DataRoot call works out the default again.
    state.root = path.empty() ? std::string() : WithoutTrailingSlashes(path);
}

std::string Files::DataRoot() {
    FilesState& state = State();
    std::lock_guard lock(state.mutex);
    // The default is stored, so later changes of HOME or XDG_DATA_HOME do not move the root. The
    // caller gets a copy made under the lock.
    if (state.root.empty()) state.root = DefaultRoot();
    return state.root;
}

std::string Files::PersistentDataPath() { return EnsuredSubfolder(DATA_FOLDER); }

std::string Files::TemporaryCachePath() { return EnsuredSubfolder(CACHE_FOLDER); }

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const std::string& path) {
    auto content = ReadWhole(path);
    if (!content) return std::nullopt;
    return std::vector<uint8_t>(content->begin(), content->end());
}

std::optional<std::string> Files::ReadAllText(const std::string& path) { return ReadWhole(path); }

bool Files::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteWhole(path, data, StampForNewWrite());
}

bool Files::WriteAllText(const std::string& path, std::string_view text) {
    return WriteWhole(path, text, StampForNewWrite());
}

bool Files::WriteAllBytesInBackground(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return StartWhole(path, data, StampForNewWrite());
}

bool Files::WriteAllTextInBackground(const std::string& path, std::string_view text) {
    return StartWhole(path, text, StampForNewWrite());
}

bool Files::FinishBackgroundWrites() { return detail::ReplaceQueue::WaitForAll(); }

bool Files::Exists(const std::string& path) {
    AwaitWritesOf(path);
    struct stat info {};
    // Folders and other special entries give false; a link counts by what it points to.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Files::Delete(const std::string& path) {
    AwaitWritesOf(path);
    // A file that is already gone counts as deleted, so repeating the call does no harm.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    LogFailure("cannot delete", path, errno);
    return false;
}

bool Files::Rename(const std::string& from, const std::string& to) {
    // Both ends are waited for: a pending write of from would bring the old name back, and one of
    // to would replace the renamed file.
    AwaitWritesOf(from);
    AwaitWritesOf(to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    LogFailure("cannot rename", from + " to " + to, errno);
    return false;
}

bool Files::Move(const std::string& from, const std::string& to) {
    AwaitWritesOf(from);
    AwaitWritesOf(to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // rename cannot cross file systems, so the content is copied instead. Unlike the rename this
    // is not one step, and both files exist for a moment.
    if (errno == EXDEV) return CopyThenDelete(from, to);
    LogFailure("cannot move", from + " to " + to, errno);
    return false;
}

int Files::RemoveStaleTemporaryFiles() {
    Tidied tidied;
    for (const char* folder : {DATA_FOLDER, CACHE_FOLDER}) {
        // The path is built from DataRoot rather than the folder getters, so tidying does not
        // create folders that are not there yet.
        const Tidied inFolder = TidyTempFilesIn(DataRoot() + "/" + folder);
        tidied.removed += inFolder.removed;
        tidied.finished += inFolder.finished;
    }
    if (tidied.finished > 0) {
        Log::Info("Files: put in place " + std::to_string(tidied.finished) +
                  " whole files whose writers were stopped before the rename");
    }
    if (tidied.removed > 0) {
        Log::Info("Files: removed " + std::to_string(tidied.removed) +
                  " temporary files of writes that never finished");
    }
    // Files put in place are only logged; the result counts removals alone.
    return tidied.removed;
}

std::optional<int64_t> Files::GetLastWriteTimeMillis(const std::string& path) {
    AwaitWritesOf(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) LogFailure("cannot read the time of", path, errno);
        return std::nullopt;
    }
    // Whole milliseconds, rounded down: 12 seconds and 345678901 nanoseconds give 12345.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

std::optional<std::string> Files::KeepAside(const std::string& path) {
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string aside = base;
    // rename would silently replace an existing file, so a free name is looked for first. A second
    // file kept aside within the same second gets "-2", the next "-3", up to "-1000".
    for (int attempt = 2; Occupied(aside); ++attempt) {
        if (attempt > 1000) {
            Log::Warning("Files: no free name to keep " + path + " aside");
            return std::nullopt;
        }
        aside = base + "-" + std::to_string(attempt);
    }
    if (!Rename(path, aside)) return std::nullopt;
    return aside;
}

std::optional<std::string> Files::LockDataFolder() {
    const std::string path = PersistentDataPath() + "/" + LOCK_FILE_NAME;
    // Never closed: the lock lasts as long as the process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open " + path + ": " + detail::ErrnoText(errno);
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its holder to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept now because the calls that follow may change errno.
        const int error = errno;
        // The lock is advisory and the open did not empty the file, so the holder's id can be read
        // without having the lock.
        const std::string holder = LockHolder(fd);
        ::close(fd);
        if (error != EWOULDBLOCK) return "cannot lock " + path + ": " + detail::ErrnoText(error);
        return "another quillhaven" + (holder.empty() ? std::string() : " (process " + holder + ")") +
               " is using the data folder " + PersistentDataPath();
    }
    // Written over the last holder's id, and only a longer one's tail cut:
    // emptying the file first would free its block and take a new one, a
    // journal transaction that costs as much as a sync.
    const std::string self = std::to_string(::getpid()) + "\n";
    const auto length = static_cast<off_t>(self.size());
    struct stat info {};
    // Writing "678\n" over "12345\n" leaves "678\n5\n" until the file is cut to 4 bytes. A short
    // write counts as a failure too.
    const bool written = ::pwrite(fd, self.data(), self.size(), 0) == length && ::fstat(fd, &info) == 0 &&
                         (info.st_size <= length || ::ftruncate(fd, length) == 0);
    // The lock is held all the same, so this is only a warning; another process that is refused
    // may then be unable to name the holder correctly.
    if (!written) Log::Warning("Files: cannot write this process's id into " + path);
    return std::nullopt;
}

}  // namespace platform
