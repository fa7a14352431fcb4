// The season of each level, from the settings document's cyclic season
// order, and the world's dress for it: the ambient light and the fog of the
// season's record. The world is dressed when the manager is created and on
// every return to the start screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "gameplay/accessor/Accessor.h"
#include "platform/render/Color.h"

class SeasonsManager : public TBGameplay::Accessor<SeasonsManager, int> {
public:
    enum class Season : int { SPRING = 0, SUMMER = 1, AUTUMN = 2, WINTER = 3 };

    struct SeasonData {
        Season m_season = Season::SPRING;
        platform::Color m_lightColour;
        // Fog start and end distance.
        float m_fogStartEnd[2] = {0.0f, 0.0f};
        platform::Color m_fogColour;
    };

    static constexpr const char* kTypeName = "SeasonsManager";

    // The live manager, without making one; null when the scene has none.
    static SeasonsManager* Find();

    std::vector<SeasonData> m_seasonData;

    // The season number of the level at the current level index plus
    // offset; none while the order is empty.
    std::optional<int> GetSeason(int offset) const;
    std::optional<int> SeasonOfLevel(int levelIndex) const;
    // "SPRING" .. "WINTER", other numbers in decimal digits; empty while the
    // order is empty.
    std::string GetCurrentThemeID() const { return GetThemeID(0); }
    std::string GetPreviousThemeID() const { return GetThemeID(-1); }
    std::string GetThemeID(int offset) const;
    std::string ThemeIDOfLevel(int levelIndex) const;
    static std::string SeasonName(int season);

    // Without a season or a record for it the light and fog stay as they are.
    void ConfigWorld();
    const SeasonData* GetDataFromSeason(int season) const;
    static void SetLightColour(const SeasonData& data);
    static void SetFogColour(const SeasonData& data);

    void Awake() override;
    void OnDestroy() override;

private:
    void TakeSeasonOrder();

    TBCore::Events::Subscription m_onSettingsUpdated;
    TBCore::Events::Subscription m_onRestartedGame;
};
