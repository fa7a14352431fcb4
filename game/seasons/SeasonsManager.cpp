/*
 * Turns a level index into a season number through the list held by the base class, and applies
 * the matching record's ambient light and fog to the render settings. Awake loads the order before
 * it dresses the world, since ConfigWorld finds no season while the list is empty. A later
 * settings update only replaces the list; the light and fog follow at the next RestartedGame
 * event. Queries by offset add it to the current level number and end in SeasonOfLevel like the
 * others.
 */
#include "game/seasons/SeasonsManager.h"

#include <memory>

#include "core/tamble/Tamble.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/render/RenderSettings.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsEvents;

SeasonsManager* SeasonsManager::Find() { return platform::FindObjectOfType<SeasonsManager>(); }

void SeasonsManager::Awake() {
    Accessor::Awake();
    // A second manager has just removed itself.
    if (Instance() != this) return;
    // Only the manager that stays gets this far, so a duplicate never reacts to the events.
    m_onSettingsUpdated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { TakeSeasonOrder(); });
    m_onRestartedGame = GameplayEvents::RestartedGame.Subscribe([this] { ConfigWorld(); });
    TakeSeasonOrder();
    ConfigWorld();
}

// Both handlers capture this, so they have to be dropped before the object goes.
void SeasonsManager::OnDestroy() {
    m_onSettingsUpdated.Unsubscribe();
    m_onRestartedGame.Unsubscribe();
}

void SeasonsManager::TakeSeasonOrder() {
    const auto group = Tamble::GetSettingsGroup(&GameSettings::seasonSettings);
    // Settings without an order give an empty list, so the previous order does not linger and
    // SeasonOfLevel answers none.
    SetList(group->seasonOrder.value_or(std::vector<int32_t>{}));
}

std::optional<int> SeasonsManager::GetSeason(int offset) const {
    return SeasonOfLevel(GameContext::Of(*this).GetLevel().CurrentLevelNum() + offset);
}

std::optional<int> SeasonsManager::SeasonOfLevel(int levelIndex) const {
    if (!m_list || m_list->empty()) return std::nullopt;
    return Get(levelIndex);
}

std::string SeasonsManager::GetThemeID(int offset) const {
    return ThemeIDOfLevel(GameContext::Of(*this).GetLevel().CurrentLevelNum() + offset);
}

std::string SeasonsManager::ThemeIDOfLevel(int levelIndex) const {
    const std::optional<int> season = SeasonOfLevel(levelIndex);
    return season ? SeasonName(*season) : std::string();
}

// The order may hold numbers outside the enum; they become their digits, so 2 gives "AUTUMN" and 7
// gives "7". An empty name is thereby left to mean that there is no season at all.
std::string SeasonsManager::SeasonName(int season) {
    switch (season) {
        case static_cast<int>(Season::SPRING): return "SPRING";
        case static_cast<int>(Season::SUMMER): return "SUMMER";
        case static_cast<int>(Season::AUTUMN): return "AUTUMN";
        case static_cast<int>(Season::WINTER): return "WINTER";
        default: return std::to_string(season);
    }
}

void SeasonsManager::ConfigWorld() {
    const std::optional<int> season = GetSeason(0);
    if (!season) return;
    const SeasonData* data = GetDataFromSeason(*season);
    if (data == nullptr) return;
    SetLightColour(*data);
    SetFogColour(*data);
}

// Matches on the record's own season value, so the records may stand in any sequence; of two for
// the same season the first wins. The pointer leads into m_seasonData and holds only until that
// vector changes.
const SeasonsManager::SeasonData* SeasonsManager::GetDataFromSeason(int season) const {
    for (const SeasonData& data : m_seasonData) {
        if (static_cast<int>(data.m_season) == season) return &data;
    }
    return nullptr;
}

void SeasonsManager::SetLightColour(const SeasonData& data) { platform::RenderSettings::SetAmbientLight(data.m_lightColour); }

void SeasonsManager::SetFogColour(const SeasonData& data) {
    platform::RenderSettings::SetFogColor(data.m_fogColour);
    platform::RenderSettings::SetFogStartDistance(data.m_fogStartEnd[0]);
    platform::RenderSettings::SetFogEndDistance(data.m_fogStartEnd[1]);
}
