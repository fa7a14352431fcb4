// Counts how the player uses the app: start-ups, resumes from the background,
// plays, the install time and versions, the time spent in the foreground and
// the interstitials watched. The counts live in the use-stats save bucket and
// survive restarts; the plays of this start-up and the start of the current
// session live in memory. Every move to the background also reports the
// session that ended ("session_length").
//
// The readers go through the facade's core access and answer 0 while it
// holds no save store. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"

namespace TBCore::SaveData {
class SaveDataManager;
}

namespace TBCore::Stats {

class UseStatsManager {
public:
    static constexpr const char* kTypeName = "TBCore.Stats.UseStatsManager";

    // Trigger names of the special offers' rules.
    static constexpr const char* TRIGGER_TYPE_SESSION_COUNT = "session_count";
    static constexpr const char* TRIGGER_TYPE_BOOT_COUNT = "boot_count";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_INSTALL = "time_since_install";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_SESSION_START = "time_since_session_start";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_LAST_OFFER = "time_since_last_offer";

    // Sessions this short are not reported.
    static constexpr int64_t MIN_REPORTED_SESSION_MILLIS = 1000;

    // A pop-up or screen on the core UI's canvas, as the session event names it.
    struct VisibleAnalyticItem {
        int layerValue = 0;
        int sortOrder = 0;
        std::string itemName;
    };
    // A visible child of the core UI's canvas.
    struct VisibleCandidate {
        VisibleAnalyticItem item;
        bool isPopUp = false;
    };
    struct TopMostItems {
        std::optional<VisibleAnalyticItem> popUp;
        std::optional<VisibleAnalyticItem> screen;
    };

    // The session starts now.
    UseStatsManager();

    // Counts this start-up in the given store; called once, after the store
    // has loaded.
    void Initialise(SaveData::SaveDataManager& saveDataManager);
    // Resume (false) starts a session; a move to the background (true) adds
    // the session's foreground time and reports it.
    void DoOnApplicationPause(bool paused);
    // Counts a play for this start-up and in total, then raises the core
    // hub's new-play event.
    void RecordANewPlay();

    int GetNumberOfBoots() const;
    int GetNumberOfSessions() const;
    int GetTotalNumberOfPlays() const;
    int GetInterstitialsWatched() const;
    int GetNumberOfPlaysThisBoot() const;
    // Finished sessions plus the current one so far, in milliseconds.
    int64_t GetAccumulativeSessionTime() const;
    int64_t GetAccumulativeSessionTimeSeconds() const;
    int64_t GetTimeSinceSessionStartTime() const;
    // Epoch milliseconds of the first start-up; 0 before it was counted.
    int64_t GetInstallTime() const;
    int64_t GetTimeSinceInstallTime() const;
    // Whether this version differs from the one first installed; also true
    // while that is unknown.
    bool GetHasBeenUpdated() const;

    // The "session_length" parameters for the current session ending at
    // endTime; none when it lasted MIN_REPORTED_SESSION_MILLIS or less.
    std::optional<std::vector<TBAnalytics::Analytics::AnalyticsHandler::Param>> GetSessionEventParameters(
        int64_t endTime) const;
    // The top-most pop-up and screen among candidates given in the order they
    // are examined (the canvas's last child first). A candidate wins over the
    // best of its kind so far with a higher layer value, or an equal layer
    // value and a higher order; on a full tie the earlier one stays.
    static TopMostItems FindTopMostItems(const std::vector<VisibleCandidate>& candidates);

private:
    void StartSession(int64_t now);
    void EndSession(int64_t now);
    void SendSessionEvent(int64_t now) const;
    // The active children of the core UI's canvas that sit under a canvas,
    // last child first.
    static std::vector<VisibleCandidate> CollectVisibleCandidates();

    int m_gamesPlayedThisBoot = 0;
    int64_t m_sessionStartTime = 0;
};

}  // namespace TBCore::Stats
