// The platform log: stderr and, once a data folder is chosen, a log file in it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Also appends every line to this file; an empty path stops file logging.
    static void SetLogFile(const std::string& path);
    // Lines below this level are dropped (stderr and file alike).
    static void SetMinimumLevel(LogLevel level);
    // Tests capture lines here; a null sink removes it. Captured lines still
    // reach stderr and the file. Once SetSink returns, the previous sink is
    // no longer called from any thread.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void SetSink(Sink sink);
};

}  // namespace platform
