// The level in play as the HUD, the screens, the camera, analytics and the
// autopilot read it: the level scene registering itself, the player's train
// and the readings the game manager takes of it, the level's clock and its
// camera angles.
// Without the game's level flow there is no train: readings are 0 or false.
#pragma once

#include <cstdint>

class Train;
namespace Velmora {
class Level;
}

class LevelPlay {
public:
    virtual ~LevelPlay() = default;

    // A level scene has started: a train is made on its track.
    virtual void RegisterLevel(Velmora::Level* level) { (void)level; }

    virtual Train* GetTrain() const { return nullptr; }
    // 0..1 share of fuel left.
    virtual float FuelTankLevel() const { return 0.0f; }
    virtual bool TrainIsOutOfFuel() const { return false; }
    virtual bool TrainHasLowFuel() const { return false; }
    virtual float TrainDegreeOfDanger() const { return 0.0f; }
    virtual bool TrainHasFallenOff() const { return false; }
    virtual float TrainCentripetalAcceleration() const { return 0.0f; }
    virtual float DistanceTrainHasTravelled() const { return 0.0f; }
    virtual bool TrainIsDriving() const { return false; }
    // The whole time since the level started, in ms, at every reading.
    virtual int64_t GetLevelTime() { return 0; }
    virtual float TrainCurvature() const { return 0.0f; }
    // Radians; 0 keeps the camera's own range.
    virtual float CameraAngleRangeOverride() const { return 0.0f; }
    virtual float CameraRestAngle() const { return 0.0f; }
    // The last level's progress reward was won or declined.
    virtual bool WasProgressPrizeOfferedOrWon() const { return false; }
};
