#include "platform/device/EngineAnalytics.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/frame/Clock.h"
#include "platform/frame/Guid.h"

namespace platform {

namespace {

std::mutex s_mutex;
EngineAnalytics::Switches s_switches;
bool s_failing = false;

int64_t NewSessionId() {
    // Positive and never 0, so a reader cannot mistake it for "no session".
    constexpr auto kLow63Bits = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (;;) {
        const auto id = static_cast<int64_t>(Guid::NewUInt64() & kLow63Bits);
        if (id != 0) return id;
    }
}

struct Session {
    int64_t id = NewSessionId();
    // When the app went to the background; none while in the foreground.
    std::optional<int64_t> pausedAt;
};

// Made at the first look, which is the process's start as far as anyone can
// tell.
Session& CurrentSession() {
    static Session session;
    return session;
}

void Set(bool EngineAnalytics::Switches::*field, bool value) {
    std::lock_guard lock(s_mutex);
    if (s_failing) throw std::runtime_error("the engine's reporting service is not available");
    s_switches.*field = value;
}

}  // namespace

void EngineAnalytics::SetAnalyticsEnabled(bool enabled) { Set(&Switches::analyticsEnabled, enabled); }

void EngineAnalytics::SetDeviceStatsEnabled(bool enabled) { Set(&Switches::deviceStatsEnabled, enabled); }

void EngineAnalytics::SetLimitUserTracking(bool limit) { Set(&Switches::limitUserTracking, limit); }

void EngineAnalytics::SetPerformanceReportingEnabled(bool enabled) {
    Set(&Switches::performanceReportingEnabled, enabled);
}

EngineAnalytics::Switches EngineAnalytics::GetSwitches() {
    std::lock_guard lock(s_mutex);
    return s_switches;
}

void EngineAnalytics::SetFailing(bool failing) {
    std::lock_guard lock(s_mutex);
    s_failing = failing;
}

int64_t EngineAnalytics::GetSessionId() {
    std::lock_guard lock(s_mutex);
    return CurrentSession().id;
}

void EngineAnalytics::OnApplicationPause(bool paused) {
    std::lock_guard lock(s_mutex);
    Session& session = CurrentSession();
    const int64_t now = Clock::NowEpochMillis();
    if (paused) {
        // A second pause without a resume keeps the first one's time.
        if (!session.pausedAt) session.pausedAt = now;
        return;
    }
    if (!session.pausedAt) return;
    const int64_t away = now - *session.pausedAt;
    session.pausedAt.reset();
    if (away >= NEW_SESSION_AFTER_PAUSE_MILLIS) session.id = NewSessionId();
}

}  // namespace platform
