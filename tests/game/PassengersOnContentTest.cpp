// The first level as the game ships it, booted through the real start-up:
// the season dresses the world, the passengers wait beside the track, the
// carriages follow the offline-earnings upgrade, the tutorial's explanation
// pauses the drive until the player taps to continue, the passengers board
// as the train reaches them and leave at the station, and the next level
// takes the next season's light.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/passengers/PassengerManager.h"
#include "game/seasons/SeasonsManager.h"
#include "game/train/Train.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/frame/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "tests/game/BootedGame.h"
#include "tests/support/TestStorage.h"

namespace {

using platform::Time;

constexpr int FRAMES_TO_END_A_LEVEL = 60 * 180;

const SeasonsManager::SeasonData& Record(SeasonsManager::Season season) {
    const SeasonsManager::SeasonData* data = SeasonsManager::Find()->GetDataFromSeason(static_cast<int>(season));
    EXPECT_NE(data, nullptr);
    return *data;
}

void ExpectDressedFor(SeasonsManager::Season season) {
    const SeasonsManager::SeasonData& data = Record(season);
    EXPECT_EQ(platform::RenderSettings::ambientLight(), data.m_lightColour);
    EXPECT_EQ(platform::RenderSettings::fogColor(), data.m_fogColour);
    EXPECT_EQ(platform::RenderSettings::fogStartDistance(), data.m_fogStartEnd[0]);
    EXPECT_EQ(platform::RenderSettings::fogEndDistance(), data.m_fogStartEnd[1]);
}

platform::Button* VisibleButton(const std::string& name) {
    for (platform::Button* button : platform::FindObjectsOfType<platform::Button>()) {
        if (button->GetGameObject().GetName() == name) return button;
    }
    return nullptr;
}

TEST(PassengersOnContent, TheFirstLevelCarriesItsPassengersToTheStationInItsSeasonAfterTheTutorial) {
    testsupport::TestEngine engine;
    testsupport::UseMemoryStorage();
    GameManager* game = gametest::BootOfflineAtLevel(engine, 0);
    ASSERT_NE(game, nullptr);
    PassengerManager& passengers = *PassengerManager::Instance();
    ASSERT_NE(SeasonsManager::Find(), nullptr);
    // The order [1, 2, 3, 0] starts in summer.
    ExpectDressedFor(SeasonsManager::Season::SUMMER);

    // min 4 + trunc(value 1) - 1 = 4 passengers, four to a carriage.
    ASSERT_NE(game->GetTrain(), nullptr);
    EXPECT_EQ(passengers.NumPassengers(), 4);
    EXPECT_EQ(game->GetTrain()->GetCarCount() - 1, 1);
    // A level of the offline-earnings upgrade (value 2) adds one: a new train
    // with two carriages waits with five passengers.
    TBGameplay::UpgradeManager::Instance()->Upgrade(ProjectUpgrades::OFFLINE_EARNINGS, false);
    engine.Step(2);
    Train* train = game->GetTrain();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(passengers.NumPassengers(), 5);
    EXPECT_EQ(train->GetCarCount() - 1, 2);
    const std::vector<Passenger*> waiting = passengers.Passengers();
    ASSERT_EQ(waiting.size(), 5u);

    // Drive as a player would: hold, let go when the danger rises, tap to
    // continue when the explanation stops the game.
    const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
    bool held = false;
    bool tapped = false;
    bool pausedAtTrigger = false;
    // How far each passenger's carriage (four to a carriage, front first)
    // reached, embark offset included, before and after the frame it was
    // handed a seat.
    const auto reachOf = [&](size_t passenger) {
        return train->GetCar(static_cast<int>(passenger / 4 + 1))->GetPosition() + passengers.m_embarkOffset;
    };
    std::vector<float> before(waiting.size(), -1.0f);
    std::vector<float> after(waiting.size(), -1.0f);
    std::vector<float> last(waiting.size());
    for (size_t i = 0; i < waiting.size(); ++i) last[i] = reachOf(i);
    const float reachAtStart = last[0];
    const auto hold = [&](bool wanted) {
        if (wanted == held) return;
        held = wanted;
        if (wanted) platform::Input::SimulatePointerDown(0, centre);
        else platform::Input::SimulatePointerUp(0, centre);
    };
    const bool finished = engine.StepUntil(
        [&] {
            if (Time::timeScale() == 0.0f) {
                pausedAtTrigger = true;
                hold(false);
                if (platform::Button* button = VisibleButton("TapToContinue")) {
                    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*button));
                    tapped = true;
                }
                return false;
            }
            for (size_t i = 0; i < waiting.size(); ++i) {
                if (waiting[i]->Boarded && after[i] < 0.0f) {
                    before[i] = last[i];
                    after[i] = reachOf(i);
                }
                last[i] = reachOf(i);
            }
            if (train->GetTrainState() == Train::TrainState::END_OF_RACE) return true;
            if (train->HasFallenOff() || train->IsOutOfFuel()) return true;
            const float danger = game->TrainDegreeOfDanger();
            hold(held ? danger < 0.85f : danger < 0.6f);
            return false;
        },
        FRAMES_TO_END_A_LEVEL);
    hold(false);
    ASSERT_TRUE(finished);
    ASSERT_EQ(train->GetTrainState(), Train::TrainState::END_OF_RACE) << "the first level is won";
    EXPECT_TRUE(pausedAtTrigger);
    EXPECT_TRUE(tapped);
    EXPECT_EQ(Time::PauseHolds(), 0);

    // Each boarded in the frame the carriage's reach passed it, none before;
    // one the waiting train already stood past boarded at once.
    for (size_t i = 0; i < waiting.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(waiting[i]->Boarded);
        if (waiting[i]->Distance < reachAtStart) continue;
        EXPECT_LE(before[i], waiting[i]->Distance);
        EXPECT_GT(after[i], waiting[i]->Distance);
    }
    // After the finish they are seated, then jump off at the station.
    engine.StepSeconds(0.5f);
    for (Passenger* passenger : waiting) EXPECT_TRUE(passenger->IsSeated());
    engine.StepSeconds(1.5f);
    for (Passenger* passenger : waiting) {
        EXPECT_FALSE(passenger->IsSeated());
        EXPECT_EQ(passenger->GetGameObject().GetTransform().GetParent(), nullptr);
    }

    // Back at the start, the second level is autumn.
    int restarts = 0;
    auto restarted = GameplayEvents::RestartedGame.Subscribe([&restarts] { ++restarts; });
    engine.StepUntil(
        [&] {
            if (restarts > 0) return true;
            if (Time::frameCount() % 30 != 0) return false;
            gametest::CloseWhatCoversTheGame();
            if (platform::Button* collect = VisibleButton("CollectButton")) {
                const platform::Vector2 at = testsupport::UIWorld::CentreOf(*collect);
                const platform::Graphic* hit = platform::EventSystem::Raycast(at);
                if (hit != nullptr && hit->GetTransform().IsChildOf(collect->GetTransform())) {
                    testsupport::UIWorld::Tap(at);
                }
            }
            return false;
        },
        60 * 60);
    ASSERT_GT(restarts, 0) << "the results never led back to the start";
    ExpectDressedFor(SeasonsManager::Season::AUTUMN);
}

}  // namespace
