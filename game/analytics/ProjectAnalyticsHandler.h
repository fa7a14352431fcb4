// The game's mapping of a level onto the analytics vocabulary. A level start
// opens a typed game-over record; the results send one named game-over event
// and then fill in and close that record (or a fresh one when none is open,
// as after a restart of the app mid-level). Everything goes through the
// facade's analytics access and is dropped without it. The level is read
// through the game context of the caller.
#pragma once

#include <cstdint>

#include "analytics/AnalyticsVocabulary.h"
#include "gameplay/events/LevelCompleteStatus.h"

class GameContext;

class ProjectAnalyticsHandler {
public:
    ProjectAnalyticsHandler() = delete;

    class Event {
    public:
        static constexpr const char* GAME_OVER = "durnvale_game_over_stats";
    };

    // The game's own parameter names beside the shared ones it also uses.
    class Param {
    public:
        static constexpr const char* OFFLINE_LEVEL = "offline_level";
        static constexpr const char* FUEL_LEVEL = "fuel_level";
        static constexpr const char* POWER_LEVEL = "power_level";
        static constexpr const char* CURRENCY_EARNED = TBAnalytics::Analytics::Params::CURRENCY_EARNED;
        static constexpr const char* CURRENCY_BALANCE = "currency_balance";
        static constexpr const char* THEME_ID = "theme_id";
        static constexpr const char* PERCENT_COMPLETE = TBAnalytics::Analytics::Params::PERCENTAGE_COMPLETE;
        static constexpr const char* COSMETIC_CHANGED = "cosmetic_changed";
    };

    // How a lost level ended, in the event's "status".
    static constexpr const char* STATUS_NO_FUEL = "no_fuel";
    static constexpr const char* STATUS_DERAILED = "derailed";

    static void SendLevelStartedEvent(const GameContext& context);
    // moneyEarned is the results' base payment, before any multiplier; the
    // bank balance is read before it is paid.
    static void SendGameOverEvent(const GameContext& context, int64_t moneyEarned, LevelCompleteStatus status);
    static void SendGameOverSchema(const GameContext& context, LevelCompleteStatus status);
    static void SendCloseEvent();
};
