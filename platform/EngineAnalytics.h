// The engine's own built-in reporting: its usage analytics (with the device
// statistics and the limit-user-tracking flag) and its performance (crash)
// reporting. Headless, the switches only hold what they were set to; tests
// can make them fail, as a platform without the service does. Thread-safe.
#pragma once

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
};

}  // namespace platform
