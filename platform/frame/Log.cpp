#include "platform/frame/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/detail/Immortal.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct LogState {
    std::mutex mutex;
    LogLevel minimumLevel = LogLevel::Info;
    LogLevel stderrLevel = LogLevel::Debug;
    std::string path;
    FileHandle file;
    int64_t fileSize = 0;
    int64_t fileSizeLimit = Log::DEFAULT_FILE_SIZE_LIMIT;
    std::string runLine;
    // The sink is called under its own lock, which SetSink also takes: once
    // SetSink returns, the old sink is never called again. Recursive, so a
    // sink may log.
    std::recursive_mutex sinkMutex;
    Log::Sink sink;
};

LogState& State() {
    static detail::Immortal<LogState> s_state;
    return s_state.Get();
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[Debug] ";
        case LogLevel::Info: return "[Info] ";
        case LogLevel::Warning: return "[Warning] ";
        case LogLevel::Error: return "[Error] ";
    }
    return "[?] ";
}

// One message is one line on stderr and in the file, whatever it contains:
// texts from outside (server answers, file names) cannot forge extra lines.
std::string FormatLine(std::string_view prefix, std::string_view message) {
    std::string line(prefix);
    line.reserve(line.size() + message.size() + 1);
    for (char c : message) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

// The wall-clock time in UTC to the millisecond, "2026-01-31T23:59:59.123Z ",
// whatever clock the game itself runs on.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Under the state's lock from here on.

void WriteToFile(LogState& state, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), state.file.get());
    std::fflush(state.file.get());
    state.fileSize += static_cast<int64_t>(line.size());
}

// Opens the state's path for appending. A file past the limit, or one the
// next line would take past it (`full`), is first moved aside. errno is kept
// when the file cannot be opened.
void OpenFile(LogState& state, bool full) {
    state.file.reset(std::fopen(state.path.c_str(), "ae"));
    if (!state.file) return;
    std::fseek(state.file.get(), 0, SEEK_END);
    state.fileSize = std::ftell(state.file.get());
    if (state.fileSizeLimit > 0 && (full || state.fileSize >= state.fileSizeLimit)) {
        state.file.reset();
        const std::string previous = state.path + Log::PREVIOUS_FILE_SUFFIX;
        // A file that cannot be moved aside is written on, and tried again
        // only once it has grown by another limit's worth.
        std::rename(state.path.c_str(), previous.c_str());
        state.file.reset(std::fopen(state.path.c_str(), "ae"));
        if (!state.file) return;
        state.fileSize = 0;
    }
    if (!state.runLine.empty()) WriteToFile(state, FormatLine(TimeStamp(), state.runLine));
}

void AppendToFile(LogState& state, const std::string& line) {
    if (state.fileSizeLimit > 0 && state.fileSize > 0 &&
        state.fileSize + static_cast<int64_t>(line.size()) > state.fileSizeLimit) {
        OpenFile(state, true);
        if (!state.file) return;
    }
    WriteToFile(state, line);
}

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }

void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }

void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (level < state.minimumLevel) return;
        const std::string line = FormatLine(Prefix(level), message);
        if (level >= state.stderrLevel) std::fwrite(line.data(), 1, line.size(), stderr);
        if (state.file) AppendToFile(state, TimeStamp() + line);
    }
    std::lock_guard sinkLock(state.sinkMutex);
    if (state.sink) state.sink(level, std::string(message));
}

void Log::SetLogFile(const std::string& path) {
    LogState& state = State();
    int openError = 0;
    {
        std::lock_guard lock(state.mutex);
        state.file.reset();
        state.path = path;
        if (!path.empty()) {
            OpenFile(state, false);
            if (!state.file) openError = errno;
        }
    }
    if (openError != 0) {
        Error("Log: cannot open log file " + path + ": " + std::strerror(openError));
    }
}

void Log::SetFileSizeLimit(int64_t bytes) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.fileSizeLimit = bytes > 0 ? bytes : 0;
}

void Log::SetRunLine(std::string line) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.runLine = std::move(line);
}

void Log::SetMinimumLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.minimumLevel = level;
}

void Log::SetStderrLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = level;
}

void Log::SetSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sink = std::move(sink);
}

}  // namespace platform
