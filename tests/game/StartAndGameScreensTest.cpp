// The start and game screens in the game they frame: the connection gate in
// front of a level, the level number both screens read from the game
// manager, the out-of-fuel text past the finish, and the title of the third
// upgrade, which names it by game mode.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/game/ScreenTemplates.h"
#include "content/localisation/LocalisationFiles.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "core/ui/PopUpForceConnection.h"
#include "core/ui/ScreenManager.h"
#include "game/level/GameManager.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/upgrades/UpgradeEarningsTitle.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/ui/RectTransform.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/game/LevelFlowWorld.h"
#include "tests/game/ScreensWorld.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/support/UIWorld.h"

namespace {

using ID = GameScreenManager::ScreenID;
using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;
using testsupport::UIWorld;

void SetOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

int NoConnectionPopUps() {
    return static_cast<int>(platform::FindObjectsOfType<TBCore::UI::PopUpForceConnection>().size());
}

void UseEnglishTexts() {
    Content::LocalisationFiles::Register();
    auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
    texts->Initialise();
    TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);
}

platform::GameObject* FindChild(const platform::Component& root, const std::string& name) {
    for (auto* rect : root.GetGameObject().GetComponentsInChildren<platform::RectTransform>(true)) {
        if (rect->GetGameObject().GetName() == name) return &rect->GetGameObject();
    }
    return nullptr;
}

// The force-connection group applies to every player; the device is offline.
TEST(StartScreenConnectionGate, ARefusedTouchLeavesTheScreenAndALaterOneOnlineStartsTheLevelOnce) {
    screenstest::ScreensWorld world(/*withConnectionGate=*/true);
    auto document = std::make_shared<GameSettingsDocument>();
    document->forceConnectionSettings = std::make_shared<TBGameSettings::GameSettings::ForceConnectionSettings>();
    document->forceConnectionSettings->enabled = true;
    toolkittest::UseSettings(document);
    SetOnline(false);
    int started = 0;
    auto subscription = GameplayEvents::GameStarted.Subscribe([&started] { ++started; });
    auto* start = dynamic_cast<StartScreen*>(GameScreenManager::PushScreen(ID::START_SCREEN));
    ASSERT_NE(start, nullptr);
    world.Engine().Step();
    platform::Ref<StartScreen> screen(start);

    UIWorld::Tap(UIWorld::CentreOf(world.Canvas()));
    EXPECT_EQ(NoConnectionPopUps(), 1);
    world.Engine().StepSeconds(2.0f);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->HasGameStarted());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(world.Screens().GetCurrentScreen(), start);
    EXPECT_EQ(world.Screens().GetScreenStackCount(), 1);
    EXPECT_EQ(NoConnectionPopUps(), 1) << "still offline";
    // A button of the template that starts the level is refused alike.
    screen->StartGame();
    EXPECT_EQ(NoConnectionPopUps(), 2);
    EXPECT_EQ(started, 0);

    SetOnline(true);
    ASSERT_TRUE(world.Engine().StepUntil([] { return NoConnectionPopUps() == 0; }, 180));
    ASSERT_TRUE(screen);
    EXPECT_EQ(started, 0);
    UIWorld::Tap(UIWorld::CentreOf(world.Canvas()));
    if (screen) screen->StartGame();
    world.Engine().Step();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(NoConnectionPopUps(), 0);
    EXPECT_NE(dynamic_cast<GameScreen*>(world.Screens().GetCurrentScreen()), nullptr);
}

// A small game (level scenes, a train, the game manager) with the game's
// screen templates on a root canvas and the English texts.
class ScreensInTheGame : public ::testing::Test {
protected:
    ScreensInTheGame() : m_document(flowtest::Document()), m_flow(m_document) {
        UseEnglishTexts();
        platform::Canvas& canvas = UIWorld::AddCanvas("GameCanvas");
        TBUserInterface::ScreenManager::Instance()->SetRootCanvas(&canvas);
        // The screens read the small game's context, as the game's read the game scene's.
        GameContextHolder::Hand(canvas.GetGameObject(), m_flow.Context());
        m_flow.UseLevels({flowtest::MakeLevel("T01"), flowtest::MakeLevel("T02")});
    }

    // The first screen is pushed, every later one replaces the top.
    template <typename S>
    S& Show(ID id) {
        UI::Screen* shown = TBUserInterface::ScreenManager::Instance()->GetScreenStackCount() == 0
                                ? GameScreenManager::PushScreen(id)
                                : GameScreenManager::ReplaceScreen(id);
        auto* screen = dynamic_cast<S*>(shown);
        EXPECT_NE(screen, nullptr);
        m_flow.engine().Step();
        return *screen;
    }

    bool m_templates = (Content::ScreenTemplates::Register(), true);
    std::shared_ptr<GameSettingsDocument> m_document;
    flowtest::LevelFlowWorld m_flow;
    UIWorld m_ui;
};

TEST_F(ScreensInTheGame, BothScreensShowTheSavedLevelIndexPlusOne) {
    m_flow.StartGame();
    struct Case {
        std::optional<int> saved;
        const char* shown;
    };
    const Case cases[] = {{std::nullopt, "Level 1"}, {0, "Level 1"}, {6, "Level 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.saved) {
            platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, *c.saved);
        } else {
            platform::PlayerPrefs::DeleteKey(GameManager::LEVEL_KEY);
        }
        auto& start = Show<StartScreen>(ID::START_SCREEN);
        ASSERT_TRUE(start.m_levelNumberText);
        EXPECT_EQ(start.m_levelNumberText->GetText(), c.shown);
        auto& game = Show<GameScreen>(ID::GAMEPLAY_SCREEN);
        ASSERT_TRUE(game.m_levelNumber);
        EXPECT_EQ(game.m_levelNumber->GetText(), c.shown);
    }
}

// An empty tank shows the out-of-fuel text while the train is short of the
// finish; once it has crossed, the text stays hidden however empty the tank.
TEST_F(ScreensInTheGame, PastTheFinishAnEmptyTankShowsNoOutOfFuelText) {
    GameManager& game = m_flow.StartGame();
    auto& screen = Show<GameScreen>(ID::GAMEPLAY_SCREEN);
    Train* train = m_flow.GameTrain();
    ASSERT_NE(train, nullptr);
    ASSERT_TRUE(screen.m_outOfFuelText);
    const platform::GameObject& outOfFuel = *screen.m_outOfFuelText;
    EXPECT_FALSE(outOfFuel.activeSelf());

    train->SetMaxFuel(0.0f);
    m_flow.engine().Step();
    EXPECT_TRUE(outOfFuel.activeSelf()) << "an empty tank before the finish";
    train->SetMaxFuel(flowtest::FUEL);
    m_flow.engine().Step();
    EXPECT_FALSE(outOfFuel.activeSelf());

    bool crossed = false;
    auto subscription = GameplayEvents::CrossedFinishLineEvent.Subscribe([&crossed] { crossed = true; });
    GameplayEvents::SendGameStartedEvent();
    m_flow.Hold();
    ASSERT_TRUE(m_flow.engine().StepUntil([&crossed] { return crossed; }, 60 * 60));
    train->SetMaxFuel(0.0f);
    ASSERT_TRUE(game.TrainIsOutOfFuel());
    int shownFrames = 0;
    for (int frame = 0; frame < 60 * 4 && m_flow.Services().results.empty(); ++frame) {
        m_flow.engine().Step();
        if (outOfFuel.activeSelf()) ++shownFrames;
    }
    EXPECT_EQ(shownFrames, 0);
    EXPECT_TRUE(game.TrainIsOutOfFuel());
}

// The title beside the third upgrade follows the game mode of the settings,
// on the screen already shown and on the next one.
TEST_F(ScreensInTheGame, TheThirdUpgradeIsTitledEarningsWithPassengersAndOfflineEarningsWithout) {
    GameManager& game = m_flow.StartGame();
    auto title = [] {
        const auto* screen = dynamic_cast<StartScreen*>(TBUserInterface::ScreenManager::Instance()->GetCurrentScreen());
        platform::GameObject* object = screen != nullptr ? FindChild(*screen, "UpgradeEarningsTitle") : nullptr;
        const auto* text = object != nullptr ? object->GetComponent<platform::Text>() : nullptr;
        EXPECT_TRUE(text != nullptr && object->GetComponent<UpgradeEarningsTitle>() != nullptr);
        return text != nullptr ? text->GetText() : std::string("<no title>");
    };
    auto usePassengers = [this](bool passengers) {
        m_document->gameplaySettings->havePassengers = passengers;
        TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    };

    Show<StartScreen>(ID::START_SCREEN);
    EXPECT_FALSE(game.ThereArePassengers());
    EXPECT_EQ(title(), "Offline earnings");
    usePassengers(true);
    ASSERT_TRUE(game.ThereArePassengers());
    EXPECT_EQ(title(), "Earnings");
    usePassengers(false);
    EXPECT_EQ(title(), "Offline earnings");

    usePassengers(true);
    Show<GameScreen>(ID::GAMEPLAY_SCREEN);
    Show<StartScreen>(ID::START_SCREEN);
    EXPECT_EQ(title(), "Earnings");
}

}  // namespace
