// The platform log: stderr and, once a data folder is chosen, a log file in
// it. File lines carry the wall-clock time; stderr lines do not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    // Where a log file that grows past its limit goes: one previous file is
    // kept, under the same name with this suffix.
    static constexpr const char* PREVIOUS_FILE_SUFFIX = ".1";
    static constexpr int64_t DEFAULT_FILE_SIZE_LIMIT = 1024 * 1024;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Also appends every line to this file; an empty path stops file logging.
    static void SetLogFile(const std::string& path);
    // A file past this many bytes, when opened or while written, is moved
    // aside as the previous file and started again; 0 never moves it.
    static void SetFileSizeLimit(int64_t bytes);
    // The line each log file opened from now on begins with, so every run
    // (and each file a run fills) says where it starts.
    static void SetRunLine(std::string line);
    // Lines below this level are dropped (stderr, file and sink alike).
    static void SetMinimumLevel(LogLevel level);
    // Lines below this level are kept off stderr only.
    static void SetStderrLevel(LogLevel level);
    // Tests capture lines here; a null sink removes it. Captured lines still
    // reach stderr and the file. Once SetSink returns, the previous sink is
    // no longer called from any thread.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void SetSink(Sink sink);
};

}  // namespace platform
