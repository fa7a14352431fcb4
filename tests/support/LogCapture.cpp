/*
 * Registers itself as the log's sink on construction and keeps each line in a vector behind one
 * mutex, so logging threads and readers can overlap.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace testsupport {

LogCapture::LogCapture() {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& message) { Add(level, message); });
}

// The sink holds a pointer to this object, so it is cleared before the members go. No earlier sink
// is put back, so captures must not overlap.
LogCapture::~LogCapture() { platform::Log::SetSink(nullptr); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    // The copy is made under the lock, so callers can iterate it while lines still arrive.
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& line) { return line.message.find(text) != std::string::npos; });
}

bool LogCapture::Any(platform::LogLevel level) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.level == level; });
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

void LogCapture::Add(platform::LogLevel level, const std::string& message) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, message});
}

}  // namespace testsupport
