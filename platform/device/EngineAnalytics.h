// The engine's own built-in reporting: its usage analytics (with the device
// statistics and the limit-user-tracking flag) and its performance (crash)
// reporting. Headless, the switches only hold what they were set to; tests
// can make them fail, as a platform without the service does. The service
// also counts sessions: each has a random 64-bit id. Thread-safe.
#pragma once

#include <cstdint>

namespace platform {

class EngineAnalytics {
public:
    struct Switches {
        bool analyticsEnabled = true;
        bool deviceStatsEnabled = true;
        bool limitUserTracking = false;
        bool performanceReportingEnabled = true;
        bool operator==(const Switches&) const = default;
    };

    // Each throws std::runtime_error while failing is set, changing nothing.
    static void SetAnalyticsEnabled(bool enabled);
    static void SetDeviceStatsEnabled(bool enabled);
    static void SetLimitUserTracking(bool limit);
    static void SetPerformanceReportingEnabled(bool enabled);

    static Switches GetSwitches();
    static void SetFailing(bool failing);

    // A session begins when the process starts and again when the app comes
    // back after at least this long in the background; a shorter pause (a
    // glance at another app) goes on with the same session.
    static constexpr int64_t NEW_SESSION_AFTER_PAUSE_MILLIS = 30 * 60 * 1000;

    // The current session's id: positive, random, the same until a new
    // session begins.
    static int64_t GetSessionId();
    // Told by the engine on every pause and resume, before any component,
    // so a resume's callbacks already see the session it begins.
    static void OnApplicationPause(bool paused);
};

}  // namespace platform
