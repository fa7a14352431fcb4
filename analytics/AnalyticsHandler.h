// The named-event hub: events with optional parameter tables, progression
// reports and the player id, fanned out to the analytics providers. No
// provider is registered yet, so events are checked and then go nowhere.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

class AnalyticsHandler {
public:
    static constexpr const char* kTypeName = "TBAnalytics.Analytics.AnalyticsHandler";

    struct Param {
        Param(std::string paramName, TBCore::Utils::JsonValue paramValue)
            : name(std::move(paramName)), value(std::move(paramValue)) {}

        std::string name;
        TBCore::Utils::JsonValue value;
    };

    enum class ProgressPhase { LEVEL_PROGRESS = 0, FIGHT_WITH_BOSS = 1 };
    enum class ProgressState { START = 0, COMPLETE = 1, FAIL = 2 };

    // Told of every event an initialised hub passes on, with its parameters
    // (null for an event without), so tests and tools see what is reported.
    using EventObserver =
        std::function<void(const std::string& eventName, const TBCore::Utils::JsonTable* parameters)>;
    static void SetEventObserver(EventObserver observer);

    // The id is none before the back end created the player.
    void Initialize(std::optional<std::string> userId);

    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const std::string& paramName, TBCore::Utils::JsonValue paramVal);
    // A parameter name given twice is logged and nothing is sent.
    void SendEvent(const std::string& eventName, const std::vector<Param>& moreParams);
    // A score of -1 means none.
    void SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                              ProgressState progressState, int score);

    void SetUserId(const std::string& userId);
    const std::optional<std::string>& GetUserId() const { return m_userId; }
    bool IsInitialised() const { return m_initialised; }

    void DoOnApplicationPause(bool paused);
    void DoOnApplicationQuit();

private:
    // Empty when the parameters do not make a table; the reason is logged.
    static std::optional<TBCore::Utils::JsonTable> BuildParameterTable(const std::string& eventName,
                                                                       const std::vector<Param>& params);
    static TBCore::Utils::JsonValue CleanValue(TBCore::Utils::JsonValue value);
    void LogEvent(const std::string& eventName, const TBCore::Utils::JsonTable* parameters);

    bool m_initialised = false;
    std::optional<std::string> m_userId;
};

}  // namespace TBAnalytics::Analytics
