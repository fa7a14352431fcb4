// Seasons: the season of each level from the settings' cyclic order, the
// theme names, the world's light and fog for the season, and seasonal
// scenery taking the season's material.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/context/GameContextHolder.h"
#include "game/seasons/SeasonVisualChanger.h"
#include "game/seasons/SeasonsManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/render/RenderSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/game/TrainWorld.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::RenderSettings;
using Season = SeasonsManager::Season;
using traintest::GameSettingsDocument;

// SUMMER_FOG and WINTER_LIGHT hold the same values, but between the two seasons both the light and
// the fog differ, so a check can tell which record was applied.
constexpr Color SUMMER_LIGHT{0.9f, 0.9f, 0.7f, 1.0f};
constexpr Color SUMMER_FOG{0.6f, 0.7f, 0.9f, 1.0f};
constexpr Color WINTER_LIGHT{0.6f, 0.7f, 0.9f, 1.0f};
constexpr Color WINTER_FOG{0.95f, 0.95f, 1.0f, 1.0f};

// A settings document with the season order, a level index from a
// recording level, and the manager on a scene object with records for
// summer and winter only.
class SeasonsWorld {
public:
    // The order may be absent (nullopt), empty or filled; the tests treat the first two as
    // separate cases. Settings, context and level index are all in place before the manager wakes.
    explicit SeasonsWorld(std::optional<std::vector<int32_t>> order, int levelIndex = 0) {
        m_document->seasonSettings = std::make_shared<GameSettingsDocument::SeasonSettings>();
        m_document->seasonSettings->seasonOrder = std::move(order);
        traintest::UseSettings(m_document);
        m_context = traintest::HostContext(m_host);
        m_host->levelNum = levelIndex;
        auto& object = GameObject::Create("Seasons");
        // Kept inactive while the context is handed over and the records are filled in, so that
        // the manager does not wake with neither.
        object.SetActive(false);
        GameContextHolder::Hand(object, m_context);
        manager = &object.AddComponent<SeasonsManager>();
        // Each record gives the season, its light, the fog's start and end distance and the fog
        // colour. Spring and autumn are left out on purpose of the tests that need a season
        // without a record.
        manager->m_seasonData = {
            {Season::SUMMER, SUMMER_LIGHT, {100.0f, 500.0f}, SUMMER_FOG},
            {Season::WINTER, WINTER_LIGHT, {20.0f, 200.0f}, WINTER_FOG},
        };
        // Waking is what applies the first season: the light and fog are expected right after this
        // constructor, without an engine step.
        object.SetActive(true);
    }

    // Changes only the index the host reports. Season and theme queries follow at the next call,
    // while the world's light and fog wait for a restart event.
    void SetLevel(int levelIndex) { m_host->levelNum = levelIndex; }
    // A new document with this order, announced as the settings manager does.
    void UpdateOrder(std::optional<std::vector<int32_t>> order) {
        // The order is swapped inside the document already in use, then the event tells the
        // listeners about it.
        m_document->seasonSettings->seasonOrder = std::move(order);
        TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    }

    // Declared first, so the engine exists before the constructor body creates scene objects and
    // outlives the other members.
    testsupport::TestEngine engine;
    SeasonsManager* manager = nullptr;

private:
    std::shared_ptr<GameSettingsDocument> m_document = std::make_shared<GameSettingsDocument>();
    traintest::RecordingHost* m_host = nullptr;
    std::shared_ptr<GameContext> m_context;
};

// Gives the global render settings a known start, so that a later check can tell a change from a
// value left alone.
void SetWorld(Color light, Color fog, float start, float end) {
    RenderSettings::SetAmbientLight(light);
    RenderSettings::SetFogColor(fog);
    RenderSettings::SetFogStartDistance(start);
    RenderSettings::SetFogEndDistance(end);
}

// Exact comparison works here because the values are handed on as they are, not calculated.
void ExpectWorld(Color light, Color fog, float start, float end) {
    EXPECT_EQ(RenderSettings::ambientLight(), light);
    EXPECT_EQ(RenderSettings::fogColor(), fog);
    EXPECT_EQ(RenderSettings::fogStartDistance(), start);
    EXPECT_EQ(RenderSettings::fogEndDistance(), end);
}

TEST(Seasons, TheOrderCyclesLevelByLevel) {
    // Eight entries, two per season: level 5 reads entry 5, which is 2, AUTUMN. Level 8 wraps
    // round to entry 0 and is SPRING again.
    SeasonsWorld world(std::vector<int32_t>{0, 0, 1, 1, 2, 2, 3, 3});
    const char* const expected[] = {"SPRING", "SPRING", "SUMMER", "SUMMER", "AUTUMN",
                                    "AUTUMN", "WINTER", "WINTER", "SPRING"};
    for (int index = 0; index <= 8; ++index) {
        SCOPED_TRACE(index);
        world.SetLevel(index);
        // The argument is an offset from the current level, so 0 asks for the level just set.
        // (index % 8) / 2 rebuilds the entry: index 7 gives 3, WINTER.
        EXPECT_EQ(world.manager->GetSeason(0), std::optional<int>((index % 8) / 2));
        EXPECT_EQ(world.manager->GetCurrentThemeID(), expected[index]);
    }
    world.SetLevel(0);
    EXPECT_EQ(world.manager->GetPreviousThemeID(), "SPRING") << "offset -1 at level 0 is the first entry";
    world.SetLevel(3);
    // One level before 3 is entry 2, which holds 1, SUMMER.
    EXPECT_EQ(world.manager->GetPreviousThemeID(), "SUMMER");
    // Takes a level index of its own and not an offset: the host still stands at level 3, yet
    // entry 6 is read.
    EXPECT_EQ(world.manager->ThemeIDOfLevel(6), "WINTER");
}

TEST(Seasons, ASeasonOutsideTheFourIsNamedByItsNumberAndAnEmptyOrderHasNone) {
    // The 7 is a season number, not a length. With a single entry every level has this season, and
    // its theme name falls back to the digits.
    SeasonsWorld world(std::vector<int32_t>{7});
    EXPECT_EQ(world.manager->GetCurrentThemeID(), "7");
    world.UpdateOrder(std::vector<int32_t>{});
    // An empty order has no length to cycle by, so there is no season and the theme name is empty.
    EXPECT_EQ(world.manager->GetSeason(0), std::nullopt);
    EXPECT_EQ(world.manager->GetCurrentThemeID(), "");
}

TEST(Seasons, TheWorldTakesTheSeasonsLightAndFogAtCreationAndOnEveryRestart) {
    // Set before the manager exists, so the summer values below can only come from its creation.
    SetWorld(Color::Black(), Color::Black(), 1.0f, 2.0f);
    SeasonsWorld world(std::vector<int32_t>{1, 3});
    ExpectWorld(SUMMER_LIGHT, SUMMER_FOG, 100.0f, 500.0f);
    world.SetLevel(1);
    GameplayEvents::SendRestartGameEvent();
    ExpectWorld(WINTER_LIGHT, WINTER_FOG, 20.0f, 200.0f);
    // A new order counts from the next restart on.
    world.UpdateOrder(std::vector<int32_t>{1});
    // Still winter: the update event alone must not change the look in the middle of a level.
    ExpectWorld(WINTER_LIGHT, WINTER_FOG, 20.0f, 200.0f);
    GameplayEvents::SendRestartGameEvent();
    // The new order has one entry, so level 1 wraps to entry 0, which holds 1, SUMMER.
    ExpectWorld(SUMMER_LIGHT, SUMMER_FOG, 100.0f, 500.0f);
}

TEST(Seasons, WithoutASeasonOrARecordForItTheLightAndFogStay) {
    struct Case {
        const char* name;
        std::optional<std::vector<int32_t>> order;
    };
    const Case cases[] = {{"no order at all", std::nullopt}, {"an empty order", std::vector<int32_t>{}},
                          {"spring has no record", std::vector<int32_t>{0}}};
    const Color light{0.1f, 0.2f, 0.3f, 1.0f};
    const Color fog{0.4f, 0.5f, 0.6f, 1.0f};
    // The baseline comes before the world, so that creating the manager without an order is
    // checked as well as the restarts below.
    SetWorld(light, fog, 7.0f, 70.0f);
    SeasonsWorld world(std::nullopt);
    ExpectWorld(light, fog, 7.0f, 70.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.UpdateOrder(c.order);
        GameplayEvents::SendRestartGameEvent();
        ExpectWorld(light, fog, 7.0f, 70.0f);
    }
}

TEST(SeasonalScenery, TakesTheCurrentSeasonsMaterialOrKeepsItsOwn) {
    auto own = std::make_shared<platform::Material>("Own");
    auto autumn = std::make_shared<platform::Material>("Autumn");
    auto winter = std::make_shared<platform::Material>("Winter");
    auto builderMaterial = std::make_shared<platform::Material>("Builder");
    // Level 0 is autumn, level 1 winter, and level 2 has season 9, for which the changer holds no
    // material.
    SeasonsWorld world(std::vector<int32_t>{2, 3, 9});
    struct Case {
        const char* name;
        int level;
        std::shared_ptr<platform::Material> expect;
    };
    const Case cases[] = {{"autumn", 0, autumn}, {"winter", 1, winter}, {"season 9 has none", 2, own}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetLevel(c.level);
        auto& tree = GameObject::Create("Tree");
        // Inactive until the renderer, the builder and the changer's fields are set, since the
        // changer must find them complete when it starts.
        tree.SetActive(false);
        tree.AddComponent<platform::MeshRenderer>().SetSharedMaterial(own);
        auto& builder = tree.AddComponent<platform::SplineMeshBuilder>();
        // The builder starts with a material other than the renderer's, so the fallback case shows
        // that each keeps its own.
        builder.SetMaterial(0, builderMaterial);
        auto& changer = tree.AddComponent<SeasonVisualChanger>();
        changer.m_autumn = autumn;
        changer.m_winter = winter;
        changer.m_buildVolumeMesh.Reset(&builder);
        tree.SetActive(true);
        // One frame lets the changer start before its result is read.
        world.engine.Step();
        EXPECT_EQ(tree.GetComponent<platform::MeshRenderer>()->GetSharedMaterial(), c.expect);
        EXPECT_EQ(builder.GetMaterials().at(0), c.expect == own ? builderMaterial : c.expect);
        // Without a material for the season the changer reports null, not the material the
        // renderer kept.
        EXPECT_EQ(changer.GetMat(), c.expect == own ? nullptr : c.expect);
    }
}

}  // namespace
