/*
 * Holds the reporting switches in memory behind one mutex. The four setters share Set, while
 * SetFailing makes them throw without affecting reads.
 */
#include "platform/EngineAnalytics.h"

#include <mutex>
#include <stdexcept>

namespace platform {

namespace {

std::mutex s_mutex;
EngineAnalytics::Switches s_switches;
bool s_failing = false;

// The member pointer picks the switch to change. The failure test precedes the write, so a throw
// leaves the old value, and the guard releases the mutex.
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

// Returns a copy taken under the lock, so the four values belong together.
EngineAnalytics::Switches EngineAnalytics::GetSwitches() {
    std::lock_guard lock(s_mutex);
    return s_switches;
}

void EngineAnalytics::SetFailing(bool failing) {
    std::lock_guard lock(s_mutex);
    s_failing = failing;
}

}  // namespace platform
