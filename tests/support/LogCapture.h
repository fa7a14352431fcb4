// Collects every log line while it lives, from any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/Log.h"

namespace testsupport {

class LogCapture {
public:
    struct Line {
        platform::LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    // Whether any captured message contains `text`.
    bool Contains(std::string_view text) const;
    // Whether any line at `level` was captured.
    bool Any(platform::LogLevel level) const;
    void Clear();

private:
    void Add(platform::LogLevel level, const std::string& message);

    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace testsupport
