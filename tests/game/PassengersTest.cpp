// Passengers: how many ride and in how many carriages, where they wait,
// where they sit, boarding as the train reaches them (front carriage first),
// getting off after the finish, and figures destroyed with their train.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "content/game/PassengerTemplate.h"
#include "game/passengers/GamePassengers.h"
#include "game/passengers/Passenger.h"
#include "game/passengers/PassengerManager.h"
#include "game/passengers/PassengerVolume.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/Lifetime.h"
#include "platform/physics/Collider.h"
#include "tests/game/TrainWorld.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using traintest::GameSettingsDocument;
using traintest::TrackShape;

// A level whose train carries passengers.
class PassengerLevel : public traintest::RecordingHost {
public:
    bool ThereArePassengers() override { return true; }
};

// The passenger count is the minimum plus the truncated upgrade value less one, capped at the
// maximum. As the value is level + 1, the level is simply added: a minimum of 4 at level 3 gives
// 7. The defaults give 20 passengers in four carriages.
struct Counts {
    int minPassengers = 20;
    int maxPassengers = 100;
    int perCarriage = 5;
    // Of the offline-earnings upgrade, whose value is level + 1.
    int upgradeLevel = 0;
};

// A straight track 1,100 long with the station distance 50 and the finish
// at 1,050, ground under it, the game's passenger figure and a passenger
// manager in the train's context.
class PassengerWorld {
public:
    explicit PassengerWorld(const Counts& counts) : world(TrackShape::Straight(1100.0f), 50.0f, 50.0f) {
        auto document = std::make_shared<GameSettingsDocument>();
        document->trainSettings = traintest::DefaultTrainSettings();
        document->gameplaySettings = std::make_shared<GameSettingsDocument::GameplaySettings>();
        document->gameplaySettings->havePassengers = true;
        document->gameplaySettings->minPassengers = counts.minPassengers;
        document->gameplaySettings->maxPassengers = counts.maxPassengers;
        document->gameplaySettings->numPassengersPerCarriage = counts.perCarriage;
        traintest::UseSettings(document);
        RegisterOfflineEarnings(counts.upgradeLevel);
        Content::PassengerTemplate::Register();

        auto& ground = GameObject::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top is at height 0. Along the track it
        // runs from 550 - 650 = -100 to 1200, past both ends, so the downward ray of each
        // passenger finds ground.
        ground.GetTransform().SetPosition({0.0f, -0.5f, 550.0f});
        ground.AddComponent<platform::BoxCollider>().SetSize({200.0f, 1.0f, 1300.0f});

        manager = &GameObject::Create("Passengers").AddComponent<PassengerManager>();
        manager->m_passengerTemplate = Content::PassengerTemplate::PASSENGER;
        // The cars look for the passenger manager in the train's context, so it has to be provided
        // before Spawn builds a train. A car that finds none has no seats.
        world.Context()->Provide(std::make_unique<GamePassengers>(*manager));
        world.Context()->Provide(std::make_unique<PassengerLevel>());
    }

    // As the game manager does: the count, the train, then the passengers.
    Train& Spawn() {
        // Called for what it stores, not for what it returns: the number of carriages follows from
        // this count, so it has to be settled before the train is built. The passengers come last
        // because placing them needs the train.
        manager->GetNumPassengers();
        Train& train = world.Spawn(5000.0f, 40.0f);
        manager->ClearAllPassengers();
        manager->SpawnPassengers(train);
        // One frame lets the new objects start up and the figures cleared above disappear before a
        // test looks at them.
        world.engine.Step();
        return train;
    }

    std::vector<PassengerVolume*> Volumes() const {
        std::vector<PassengerVolume*> volumes;
        // GetCar gives null past the last car, which ends the loop. The locomotive has no seats
        // and is skipped, so index 0 of the result is the first carriage, one less than its car
        // number.
        for (int i = 0; world.train->GetCar(i) != nullptr; ++i) {
            if (PassengerVolume* seats = world.train->GetCar(i)->m_passengerVolume.Get()) volumes.push_back(seats);
        }
        return volumes;
    }

    traintest::TrainWorld world;
    PassengerManager* manager = nullptr;

private:
    static void RegisterOfflineEarnings(int level) {
        GameSettingsDocument::UpgradeSettings settings;
        settings.upgradeName = ProjectUpgrades::OFFLINE_EARNINGS;
        settings.cost = std::make_shared<GameSettingsDocument::UpgradeSettings::Cost>();
        settings.cost->initialValue = 10;
        settings.value = std::make_shared<GameSettingsDocument::UpgradeSettings::Value>();
        // Starting at 1 and growing by 1, the value at level 3 is 1 + 3 = 4, and the passenger
        // count uses 4 - 1 = 3 of it.
        settings.value->initialValue = 1.0f;
        settings.value->increaseValue = 1.0f;
        TBGameplay::UpgradeManager::Instance()->Register(ProjectUpgrades::OFFLINE_EARNINGS, settings, level);
    }
};

// The level starts with the screen held.
void Start(PassengerWorld& world) {
    GameplayEvents::SendGameStartedEvent();
    // The screen stays held until the test calls Release, so each drive that begins here has to
    // end with one.
    world.world.Hold();
}

TEST(PassengerPlacing, TwentyWaitEvenlyFromTheStationDistanceUpToTheFinishBesideTheTrackFacingIt) {
    PassengerWorld world({});
    world.Spawn();
    const std::vector<Passenger*> passengers = world.manager->Passengers();
    ASSERT_EQ(passengers.size(), 20u);
    for (size_t i = 0; i < passengers.size(); ++i) {
        SCOPED_TRACE(i);
        const Passenger& passenger = *passengers[i];
        // The finish is at 1100 - 50 = 1050, so the stretch from 50 is 1000 long and twenty
        // passengers stand 1000 / 20 = 50 apart. The first is at 50 and the last at 1000, one gap
        // short of the finish.
        const float expected = 50.0f + 50.0f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(passenger.Distance, expected);
        // The track runs along +z: its normal is x, the ground's top is 0.
        const Vector3 at = passenger.GetGameObject().GetTransform().GetPosition();
        EXPECT_NEAR(std::abs(at.x), PassengerManager::PASSENGER_DISTANCE_FROM_TRACK, 1e-3f);
        EXPECT_NEAR(at.y, 0.0f, 1e-3f);
        EXPECT_NEAR(at.z, expected, 1e-3f);
        // Turned to look across the track, towards it.
        const Vector3 facing = passenger.GetGameObject().GetTransform().Forward();
        // Facing is a unit vector along x, so its product with the position is minus the distance
        // on either side of the track. A figure looking away from the track would give the
        // positive distance.
        EXPECT_NEAR(facing.x * at.x, -PassengerManager::PASSENGER_DISTANCE_FROM_TRACK, 1e-3f);
    }
}

TEST(PassengerPlacing, ARayThatFindsNoGroundLosesThatPassengerOnly) {
    PassengerWorld world({});
    // Only the first half of the track has ground under it.
    GameObject* ground = nullptr;
    for (platform::BoxCollider* box : platform::FindObjectsOfType<platform::BoxCollider>()) {
        if (box->GetGameObject().GetName() == "Ground") ground = &box->GetGameObject();
    }
    ASSERT_NE(ground, nullptr);
    ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    // Centred at 0 and 1049 long, the ground ends at 524.5. The passengers at 50 to 500 stand on
    // it, which makes ten; the next, at 550, is past the edge. The change comes before Spawn
    // because that is when the rays are cast.
    ground->GetComponent<platform::BoxCollider>()->SetSize({200.0f, 1.0f, 1049.0f});
    world.Spawn();
    const std::vector<Passenger*> passengers = world.manager->Passengers();
    ASSERT_EQ(passengers.size(), 10u);
    EXPECT_FLOAT_EQ(passengers.back()->Distance, 500.0f);
}

// The expected carriages are the passengers divided by the seats per carriage, rounded up: 7
// passengers at 4 each need 2. The locomotive is not counted.
struct CountCase {
    const char* name;
    Counts counts;
    int expectPassengers;
    int expectPerCarriage;
    int expectCarriages;
};

class PassengerCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(PassengerCountTest, TheOfflineEarningsValueAddsPassengersAndTheCarriagesFollowThem) {
    const CountCase& c = GetParam();
    PassengerWorld world(c.counts);
    Train& train = world.Spawn();
    EXPECT_EQ(world.manager->NumPassengers(), c.expectPassengers);
    EXPECT_EQ(world.manager->NumPassengersPerCarriage(), c.expectPerCarriage);
    EXPECT_EQ(train.GetCarCount() - 1, c.expectCarriages);
    EXPECT_EQ(static_cast<int>(world.Volumes().size()), c.expectCarriages);
    // A negative count is reported as it is by NumPassengers, but places nobody, hence the floor
    // of zero here.
    EXPECT_EQ(static_cast<int>(world.manager->Passengers().size()), std::max(0, c.expectPassengers));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassengerCountTest,
    testing::Values(CountCase{"twenty in carriages of five", {20, 100, 5, 0}, 20, 5, 4},
                    CountCase{"upgrade level 3 adds three", {4, 16, 4, 3}, 7, 4, 2},
                    CountCase{"capped at the maximum", {4, 6, 4, 5}, 6, 4, 2},
                    CountCase{"no passengers: no carriage", {0, 16, 4, 0}, 0, 4, 0},
                    CountCase{"a negative count: no carriage", {-3, 16, 4, 0}, -3, 4, 0},
                    CountCase{"no seats per carriage counts as one", {4, 16, 0, 0}, 4, 1, 4}),
    [](const testing::TestParamInfo<CountCase>& info) {
        // GoogleTest accepts letters, digits and underscores in a test name, and the case names
        // have spaces and colons. The cast is needed because isalnum is undefined for a negative
        // char. Two names that differ in punctuation alone would become the same.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(PassengerCount, WithoutCarriagesTheFuelGaugeHangsOverTheLocomotive) {
    PassengerWorld world({0, 16, 4, 0});
    auto level = std::make_unique<PassengerLevel>();
    // The context takes ownership of the level below, so a reference is kept here to read what the
    // train reports to it. It has to be provided before Spawn, as the gauge's target is chosen
    // while the train is set up.
    PassengerLevel& recorded = *level;
    world.world.Context()->Provide(std::move(level));
    Train& train = world.Spawn();
    ASSERT_EQ(train.GetCar(1), nullptr);
    ASSERT_NE(recorded.gaugeTarget, nullptr);
    EXPECT_EQ(recorded.gaugeTarget, &train.GetCar(0)->BodyTransform().GetGameObject());
}

// Seats are numbered across a row, then along the box. Five seats in two columns make three rows
// at z = -2, 0 and 2; the last row has one seat, so the second column moves on by half a row and
// seat 1 lands at -1. Four seats fill two rows evenly, at -2 and 2, with no shift. Whether the
// carriage number is odd or even decides which side comes first.
struct SeatCase {
    const char* name;
    int columns;
    int seats;
    int carriage;
    std::vector<Vector3> expect;
};

// The box runs from (-1, 0, -2) to (1, 1, 2).
const SeatCase kSeatCases[] = {
    {"two columns, five seats: seats 1 and 3 half a row on", 2, 5, 2,
     {{-1, 0, -2}, {1, 0, -1}, {-1, 0, 0}, {1, 0, 1}, {-1, 0, 2}}},
    {"an odd carriage mirrors the columns", 2, 5, 1, {{1, 0, -2}, {-1, 0, -1}, {1, 0, 0}, {-1, 0, 1}, {1, 0, 2}}},
    {"two columns, four seats: no shift", 2, 4, 2, {{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}}},
    {"one column of three", 1, 3, 0, {{0, 0, -2}, {0, 0, 0}, {0, 0, 2}}},
    {"one column with one seat: the middle", 1, 1, 0, {{0, 0, 0}}},
};

TEST(PassengerSeats, SeatsFillTheFloorOfTheBoxRowByRow) {
    testsupport::TestEngine engine;
    for (const SeatCase& c : kSeatCases) {
        SCOPED_TRACE(c.name);
        auto& object = GameObject::Create("Seats");
        auto& volume = object.AddComponent<PassengerVolume>();
        engine.Step();
        // Set after the first step, so that the component's own start-up does not overwrite the
        // values. Bounds takes a centre and half sizes: centre height 0.5 with half height 0.5
        // puts the floor at 0, where all the seats are expected.
        volume.m_volume = platform::Bounds{{0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 2.0f}};
        volume.m_numColumns = c.columns;
        volume.m_maxPassengers = c.seats;
        volume.SetCarriageNumber(c.carriage);
        for (size_t n = 0; n < c.expect.size(); ++n) {
            const Vector3 seat = volume.PassengerPosition(static_cast<int>(n));
            EXPECT_NEAR(seat.x, c.expect[n].x, 1e-5f) << "seat " << n;
            EXPECT_NEAR(seat.y, c.expect[n].y, 1e-5f) << "seat " << n;
            EXPECT_NEAR(seat.z, c.expect[n].z, 1e-5f) << "seat " << n;
        }
        platform::Destroy(object);
        // Destruction takes effect with the next frame, so the object is gone before the following
        // case makes its own.
        engine.Step();
    }
}

TEST(PassengerSeats, NoSeatsHandOutNothingAndDivideByNothing) {
    testsupport::TestEngine engine;
    auto& volume = GameObject::Create("Seats").AddComponent<PassengerVolume>();
    engine.Step();
    // Without a passenger manager in its context the car has no seats.
    EXPECT_EQ(volume.m_maxPassengers, 0);
    EXPECT_FALSE(volume.RoomForMorePassengers());
    // With no seats the number of rows is zero, and one column or none leaves nothing to spread
    // across. The position asked for has no meaning then, but it has to be a finite number.
    for (const int columns : {0, 1, 2}) {
        volume.m_numColumns = columns;
        const Vector3 seat = volume.PassengerPosition(0);
        EXPECT_TRUE(std::isfinite(seat.x) && std::isfinite(seat.y) && std::isfinite(seat.z)) << columns;
    }
    Passenger& passenger = GameObject::Create("Figure").AddComponent<Passenger>();
    EXPECT_FALSE(volume.AddPassenger(passenger));
    // A timer of -1 means that no jump has begun, so the refused figure was left as it was.
    EXPECT_EQ(passenger.JumpTimer(), -1.0f);
}

// Drives at a steady throttle and notes, for every passenger, how far its
// carriage (five to a carriage, front first) reached, embark offset
// included, before and after the frame it was handed a seat.
TEST(PassengerBoarding, EachBoardsAsTheFirstCarriageWithRoomReachesItFrontToBackAndAllLeaveAtTheStation) {
    PassengerWorld world({});
    Train& train = world.Spawn();
    const std::vector<Passenger*> passengers = world.manager->Passengers();
    ASSERT_EQ(passengers.size(), 20u);
    const auto reachOf = [&](size_t passenger) {
        // Car 0 is the locomotive, so passengers 0 to 4 belong to car 1 and passenger 7 to car 7 /
        // 5 + 1 = 2. This relies on the carriages filling from the front.
        return train.GetCar(static_cast<int>(passenger / 5 + 1))->GetPosition() + world.manager->m_embarkOffset;
    };
    // -1 marks a passenger whose boarding has not been noted yet. It keeps the loop below from
    // overwriting the reach of the first boarded frame with later ones.
    std::vector<float> before(passengers.size(), -1.0f);
    std::vector<float> after(passengers.size(), -1.0f);
    std::vector<float> last(passengers.size());
    // Filled before the drive begins, so that a passenger who boards in the very first frame still
    // has a reach from before it.
    for (size_t i = 0; i < passengers.size(); ++i) last[i] = reachOf(i);
    const float reachAtStart = last[0];
    Start(world);
    const bool finished = world.world.engine.StepUntil(
        [&] {
            for (size_t i = 0; i < passengers.size(); ++i) {
                if (passengers[i]->Boarded && after[i] < 0.0f) {
                    before[i] = last[i];
                    after[i] = reachOf(i);
                }
                // Updated after the check, so that during the check it still holds the previous
                // frame's reach.
                last[i] = reachOf(i);
            }
            return train.GetTrainState() == Train::TrainState::END_OF_RACE;
        },
        60 * 120);
    world.world.Release();
    ASSERT_TRUE(finished) << "the train never reached the finish";
    for (size_t i = 0; i < passengers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(passengers[i]->Boarded);
        // One the waiting train already stood past boards at once.
        if (passengers[i]->Distance < reachAtStart) continue;
        // Together these two lines pin boarding to one frame: the reach had not passed the
        // passenger the frame before, and had passed it in the frame of boarding.
        EXPECT_LE(before[i], passengers[i]->Distance);
        EXPECT_GT(after[i], passengers[i]->Distance);
    }
    // Five to a carriage, the first five in the first carriage.
    world.world.engine.StepSeconds(0.5f);
    const std::vector<PassengerVolume*> volumes = world.Volumes();
    ASSERT_EQ(volumes.size(), 4u);
    for (size_t car = 0; car < volumes.size(); ++car) {
        SCOPED_TRACE(car);
        EXPECT_EQ(volumes[car]->NumPassengers(), 5);
        EXPECT_FALSE(volumes[car]->RoomForMorePassengers());
        const std::vector<Passenger*> seated = volumes[car]->SeatedPassengers();
        ASSERT_EQ(seated.size(), 5u);
        // The order within a carriage counts too: the seats are filled in the order in which the
        // passengers wait along the track.
        for (size_t k = 0; k < seated.size(); ++k) EXPECT_EQ(seated[k], passengers[car * 5 + k]);
    }
    // One second after the finish they jump off, a tenth of a second apart,
    // all to the same side, and rest beside the track.
    world.world.engine.StepSeconds(1.0f + 20 * PassengerManager::DISEMBARK_INTERVAL + 1.0f);
    const Vector3 side = world.manager->TrackNormalAtDistance(1050.0f);
    for (Passenger* passenger : passengers) {
        EXPECT_FALSE(passenger->IsSeated());
        EXPECT_EQ(passenger->GetGameObject().GetTransform().GetParent(), nullptr);
        EXPECT_EQ(passenger->GetJumpType(), Passenger::JumpType::JumpOff);
        EXPECT_EQ(passenger->JumpTimer(), 1.0f);
    }
    EXPECT_GT(side.x, 0.5f);
    for (PassengerVolume* volume : volumes) EXPECT_TRUE(volume->SeatedPassengers().empty());
}

TEST(PassengerBoarding, AFullTrainLeavesTheRestWaiting) {
    // Twelve passengers in three carriages of five; with the first
    // carriage's seats taken away ten remain, filled front to back.
    PassengerWorld world({12, 100, 5, 0});
    Train& train = world.Spawn();
    ASSERT_EQ(world.Volumes().size(), 3u);
    // Take one carriage's seats away: its passengers go to the next one.
    world.Volumes()[0]->m_maxPassengers = 0;
    Start(world);
    world.world.engine.StepUntil([&] { return train.GetTrainState() == Train::TrainState::END_OF_RACE; }, 60 * 120);
    world.world.Release();
    EXPECT_EQ(world.Volumes()[0]->NumPassengers(), 0);
    EXPECT_EQ(world.Volumes()[1]->NumPassengers(), 5);
    EXPECT_EQ(world.Volumes()[2]->NumPassengers(), 5);
    // The count covers those who got a seat, so the two left beside the track are not in it.
    EXPECT_EQ(world.manager->NumPassengersBoarded(), 10);
}

TEST(PassengerLifetime, FiguresDestroyedWithTheirTrainAreForgottenAndTheNextTrainPlacesANewSet) {
    PassengerWorld world({});
    Train& train = world.Spawn();
    Start(world);
    // Some seated, one or more still in the air.
    world.world.engine.StepUntil([&] { return world.manager->NumPassengersBoarded() >= 8; }, 60 * 60);
    world.world.Release();
    ASSERT_GE(world.manager->NumPassengersBoarded(), 8);
    platform::Destroy(train.GetGameObject());
    // The figures riding on the train are destroyed with it in this frame, and the manager's list
    // is read after that.
    world.world.engine.Step();
    const size_t left = world.manager->Passengers().size();
    EXPECT_LT(left, 20u) << "the seated figures went with their train";
    // Eight boarded figures can take at most eight with them, which leaves 20 - 8 = 12. One still
    // in the air may or may not go with the train, so the exact number is left open.
    EXPECT_GE(left, 12u) << "those waiting stay";
    // Boarding, jumping off and clearing all meet only the figures alive.
    world.manager->CheckForBoardingPassengers();
    world.manager->DisembarkAllPassengers();
    world.world.engine.StepSeconds(1.0f);
    world.Spawn();
    // Spawn clears those left over before placing the new set, so the list holds 20 and not the
    // remainder plus 20. The count of live objects further down checks the same for the figures
    // themselves.
    EXPECT_EQ(world.manager->Passengers().size(), 20u);
    world.world.engine.Step();
    EXPECT_EQ(platform::FindObjectsOfType<Passenger>().size(), 20u) << "the old set is gone";
}

}  // namespace
