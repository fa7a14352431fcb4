#include "platform/frame/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/detail/Immortal.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct LogState {
    std::mutex mutex;
    LogLevel minimumLevel = LogLevel::Info;
    std::unique_ptr<std::FILE, FileCloser> file;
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
        case LogLevel::Info: return "[Info] ";
        case LogLevel::Warning: return "[Warning] ";
        case LogLevel::Error: return "[Error] ";
    }
    return "[?] ";
}

// One message is one line on stderr and in the file, whatever it contains:
// texts from outside (server answers, file names) cannot forge extra lines.
std::string FormatLine(LogLevel level, std::string_view message) {
    std::string line = Prefix(level);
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

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }

void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }

void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (level < state.minimumLevel) return;
        const std::string line = FormatLine(level, message);
        std::fwrite(line.data(), 1, line.size(), stderr);
        if (state.file) {
            std::fwrite(line.data(), 1, line.size(), state.file.get());
            std::fflush(state.file.get());
        }
    }
    std::lock_guard sinkLock(state.sinkMutex);
    if (state.sink) state.sink(level, std::string(message));
}

void Log::SetLogFile(const std::string& path) {
    LogState& state = State();
    std::unique_ptr<std::FILE, FileCloser> file;
    int openError = 0;
    if (!path.empty()) {
        file.reset(std::fopen(path.c_str(), "ae"));
        if (!file) openError = errno;
    }
    {
        std::lock_guard lock(state.mutex);
        state.file = std::move(file);
    }
    if (openError != 0) {
        Error("Log: cannot open log file " + path + ": " + std::strerror(openError));
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.minimumLevel = level;
}

void Log::SetSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    state.sink = std::move(sink);
}

}  // namespace platform
