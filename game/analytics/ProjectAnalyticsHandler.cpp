/*
 * Gathers the facts of a level from the game context and the game's singletons and passes them to
 * the analytics access. A level start adds a record; at the end SendGameOverEvent sends a flat
 * list of parameters, and SendGameOverSchema completes the record and closes it. The helpers at
 * the top are shared by both reports, so level, season, time and progress are derived the same way
 * in each. A helper whose singleton is missing answers with zero or an empty text instead of
 * failing. The reports keep no state here, but the game-over event clears the cosmetic-changed
 * flag as it reads it.
 */
#include "game/analytics/ProjectAnalyticsHandler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/schemas/GameOverStatsSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/utils/json/JsonValue.h"
#include "game/context/GameContext.h"
#include "game/level/ScenarioManager.h"
#include "game/seasons/SeasonsManager.h"
#include "game/server/Level.h"
#include "game/track/Track.h"
#include "game/upgrades/CosmeticButton.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/frame/Log.h"

namespace {

using TBAnalytics::Analytics::GameOverStatsSchema;
using TBAnalytics::Analytics::ParamValues;
using TBAnalytics::Analytics::Params;
using TBCore::Utils::JsonValue;
using NamedParam = TBAnalytics::Analytics::AnalyticsHandler::Param;

constexpr const char* LOG_PREFIX = "ProjectAnalyticsHandler: ";
constexpr int64_t MILLIS_PER_SECOND = 1000;

TBCore::Brolvane::AnalyticsAccess* Analytics() { return TBCore::Brolvane::Analytics(); }

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a byte above 127 can be.
std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The loaded level's client id in lower case; empty before a level is loaded.
std::string LevelID() {
    // Three things can be missing: the manager, a current scenario and the scenario's client id.
    // In each case the result is an empty text.
    const ScenarioManager* scenarios = ScenarioManager::Instance();
    const auto level = scenarios != nullptr ? scenarios->GetCurrentScenario() : nullptr;
    return level != nullptr ? ToLower(level->clientId.value_or(std::string())) : std::string();
}

// The index of the level just played: a win has already moved the saved
// index on to the next level.
int PlayedLevelNumber(const GameContext& context, LevelCompleteStatus status) {
    // With a saved index of 5, a win reports level 4 and a loss reports level 5. The lower bound
    // keeps a win at a saved index of 0 from reporting -1.
    const int saved = context.GetLevel().CurrentLevelNum();
    return std::max(0, status == LevelCompleteStatus::LEVEL_COMPLETE ? saved - 1 : saved);
}

// The season of the level just played, after a loss as after a win, in
// lower case, for the event and the record alike; empty without seasons.
std::string ThemeID(const GameContext& context, LevelCompleteStatus status) {
    const SeasonsManager* seasons = SeasonsManager::Find();
    return seasons != nullptr ? ToLower(seasons->ThemeIDOfLevel(PlayedLevelNumber(context, status))) : std::string();
}

// Distance travelled over the finish position, not clamped; 0 without a
// measurable track.
float TravelledShare(const GameContext& context) {
    const Track* track = Track::Instance();
    const float finish = track != nullptr ? track->FinishPos() : 0.0f;
    // Written as a negated comparison so that a finish position that is not a number is turned
    // away together with zero and negative ones, before the division.
    if (!(finish > 0.0f)) return 0.0f;
    const float share = context.GetPlay().DistanceTrainHasTravelled() / finish;
    // A value that is not a number differs from itself, so this test turns it into 0. A train 450
    // along a track whose finish is at 600 gives 0.75.
    return share == share ? share : 0.0f;
}

// A whole number of per cent, carried as a float.
float PercentComplete(float share) { return std::clamp(std::floor(share * 100.0f), 0.0f, 100.0f); }

// The fraction of a second is dropped, not rounded: 59,999 milliseconds give 59.
int64_t LevelSeconds(const GameContext& context) { return context.GetPlay().GetLevelTime() / MILLIS_PER_SECOND; }

// A loss is put down to fuel if the train is out of it at the time of the call; every other loss
// counts as a derailment. The play state must therefore still be that of the finished level.
std::string Status(const GameContext& context, LevelCompleteStatus status) {
    if (status == LevelCompleteStatus::LEVEL_COMPLETE) return ParamValues::COMPLETE;
    return context.GetPlay().TrainIsOutOfFuel() ? ProjectAnalyticsHandler::STATUS_NO_FUEL
                                                : ProjectAnalyticsHandler::STATUS_DERAILED;
}

// 0 when the game's upgrades are not registered: the report never stops the
// results.
int UpgradeLevel(const char* name) {
    const TBGameplay::UpgradeManager* upgrades = TBGameplay::UpgradeManager::Instance();
    if (upgrades == nullptr) return 0;
    try {
        // GetLevel throws std::out_of_range for a name it does not know. That one exception is
        // logged and becomes level 0; other exceptions pass through to the caller.
        return upgrades->GetLevel(name);
    } catch (const std::out_of_range& error) {
        platform::Log::Warning(std::string(LOG_PREFIX) + error.what());
        return 0;
    }
}

std::string CosmeticID() {
    const TBGameplay::CosmeticManager* cosmetics = TBGameplay::CosmeticManager::Instance();
    return cosmetics != nullptr ? cosmetics->GetClientIDOfCurrentCosmetic() : std::string();
}

int64_t BankBalance() {
    const TBGameplay::SimpleBank* bank = TBGameplay::SimpleBank::Instance();
    return bank != nullptr ? bank->Money() : 0;
}

}  // namespace

// The saved index is used as it stands, since no win has moved it on yet when a level starts.
// PlayedLevelNumber is for the time after the result.
void ProjectAnalyticsHandler::SendLevelStartedEvent(const GameContext& context) {
    TBCore::Brolvane::AnalyticsAccess* analytics = Analytics();
    if (analytics == nullptr) return;
    analytics->AddEvent(
        std::make_shared<GameOverStatsSchema>(LevelID(), context.GetLevel().CurrentLevelNum(), std::string(), 0));
}

void ProjectAnalyticsHandler::SendGameOverEvent(const GameContext& context, int64_t moneyEarned,
                                                LevelCompleteStatus status) {
    TBCore::Brolvane::AnalyticsAccess* analytics = Analytics();
    if (analytics == nullptr) return;
    // Built after the access check because the last entry clears the cosmetic-changed flag while
    // reading it. Without analytics the flag stays set for a later report, and a second call for
    // the same level would find it cleared. The progress entry is a whole per cent: a share of
    // 0.756 becomes 75, and an overshoot of 1.02 is held at 100.
    const std::vector<NamedParam> parameters = {
        {Param::OFFLINE_LEVEL, JsonValue(UpgradeLevel(ProjectUpgrades::OFFLINE_EARNINGS))},
        {Param::POWER_LEVEL, JsonValue(UpgradeLevel(ProjectUpgrades::POWER))},
        {Param::FUEL_LEVEL, JsonValue(UpgradeLevel(ProjectUpgrades::FUEL))},
        {Params::LEVEL_ID, JsonValue(LevelID())},
        {Params::LEVEL_NUMBER, JsonValue(PlayedLevelNumber(context, status))},
        {Params::STATUS, JsonValue(Status(context, status))},
        {Param::THEME_ID, JsonValue(ThemeID(context, status))},
        {Param::PERCENT_COMPLETE, JsonValue(PercentComplete(TravelledShare(context)))},
        {Params::TIME, JsonValue(LevelSeconds(context))},
        {Params::COSMETIC_ID, JsonValue(CosmeticID())},
        {Param::CURRENCY_EARNED, JsonValue(moneyEarned)},
        {Param::CURRENCY_BALANCE, JsonValue(BankBalance())},
        {Param::COSMETIC_CHANGED, JsonValue(CosmeticButton::GetAndResetCosmeticChanged())},
    };
    analytics->SendEvent(Event::GAME_OVER, parameters);
}

void ProjectAnalyticsHandler::SendGameOverSchema(const GameContext& context, LevelCompleteStatus status) {
    TBCore::Brolvane::AnalyticsAccess* analytics = Analytics();
    if (analytics == nullptr) return;
    // Gives the record opened at the level's start or, failing that, a joined one. The result is
    // tested because there may be none.
    const std::shared_ptr<GameOverStatsSchema> record = analytics->GetOrJoinEvent<GameOverStatsSchema>();
    if (record != nullptr) {
        record->SetEnvironmentObjectID(ThemeID(context, status));
        record->SetCompletedStatus(status == LevelCompleteStatus::LEVEL_COMPLETE
                                       ? GameOverStatsSchema::CompletedStatus::SUCCESS
                                       : GameOverStatsSchema::CompletedStatus::FAILED);
        record->SetStageDuration(LevelSeconds(context));
        // The record takes the share itself, not a per cent and not clamped: an overshoot of 1.02
        // is stored as 1.02, where the event reports 100.
        record->SetStageProgress(TravelledShare(context));
        record->SetPlayerObjectID(CosmeticID());
    }
    // Runs after the fields are set, since closing ends the record, and also when no record was
    // obtained.
    SendCloseEvent();
}

void ProjectAnalyticsHandler::SendCloseEvent() {
    if (TBCore::Brolvane::AnalyticsAccess* analytics = Analytics()) analytics->CloseEvent<GameOverStatsSchema>();
}
