// The player's train for one level: integrates its own speed every frame
// from the throttle (the screen held), the slope under the locomotive,
// friction and fuel; turns the sideways acceleration in curves into a danger
// level, skid sparks and a tilt; derails when the danger stays at its limit
// too long; fails the level when it runs dry; and after the finish brakes to
// a stop at the station and asks for the results. The cars ride the track on
// their own followers (TrainCar); the train only decides their speed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "game/train/TrainCar.h"
#include "platform/render/AnimationCurve.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"

namespace platform {
class GameObject;
class Spline;
}  // namespace platform

class TrainCosmetic;
class Passenger;

class Train : public platform::Component {
public:
    enum class TrainState : int { WAITING_AT_START = 0, DRIVING = 1, FALLEN_OFF = 2, END_OF_RACE = 3 };

    static constexpr const char* kTypeName = "Train";
    // After the train's frame work the cars take its speed; the camera and
    // the HUD come later still.
    static constexpr int EXECUTION_ORDER = 100;

    static constexpr float PASSENGERS_DISEMBARK_TIME = 1.0f;
    static constexpr float END_OF_RACE_SEQUENCE_DURATION = 3.0f;
    static constexpr float FAIL_SEQUENCE_DELAY = 2.0f;
    static constexpr float CarSize = 10.0f;
    static constexpr float AxisDistance = 8.0f;
    static constexpr float CarGap = 1.0f;
    // Settings and templates can ask for anything: more carriages than this
    // is no train.
    static constexpr int MAX_CARRIAGES = 64;
    // Spacing tolerance of the cars and their axles.
    static constexpr float Limit = 0.2f;

    static constexpr const char* ANIM_NULL = "Null";
    static constexpr const char* ANIM_BLEND_TREE = "Train Blend Tree";
    static constexpr const char* ANIM_BLEND_PARAMETER = "TrainBlend";
    static constexpr const char* HUD_NAME = "name";

    // Set on the template: the start position along the track (the
    // locomotive starts half a car behind it and may not roll back while
    // behind it), the carriage and fuel-gauge templates (resource paths) and
    // the engine power to maximum warning acceleration curve.
    float Position = 0.0f;
    std::string m_carriageTemplate;
    std::string m_unitHUDTemplate;
    platform::AnimationCurve m_powerToMaxWarning;

    // Tunables; the settings document's trainSettings replace those its
    // group gives (SetParametersFromGameSettings).
    float m_friction = 0.2f;
    float m_minFriction = 3.0f;
    float m_gravityMultiplier = 4.0f;
    float m_minAccelerationWhenThrusting = 1.0f;
    float m_rateOfFuelBurn = 25.0f;
    float m_fuelPerCarriage = 80.0f;
    float m_minSkiddingAcceleration = 15.0f;
    float m_maxSkiddingAcceleration = 40.0f;
    float m_minAccTimeBeforeFallOff = 0.8f;
    float m_warningRange = 0.4f;
    float maxCurvature = 0.5f;
    float m_lowFuelLevel = 20.0f;
    float m_stationOffset = 10.0f;
    float m_minCentripetalAccForTilt = 30.0f;
    float m_maxTiltAngle = 25.0f;
    float m_tiltFactor = 0.3f;
    float m_minChuffRate = 2.0f;
    float m_maxChuffRate = 4.0f;
    float m_maxChuffRateSpeed = 20.0f;

    // Fixed values.
    float m_centripetalForceDamper = 0.1f;
    float m_tiltDamper = 0.08f;
    float m_wheelAnimSpeedMultiplier = 0.1f;

    void SetSpline(platform::Spline* spline);
    platform::Spline* GetSpline() const { return m_trackSpline.Get(); }
    // Fills the tank to the new maximum.
    void SetMaxFuel(float max);
    void SetPower(float power);
    // Lays out the cars; once until the component is disabled.
    void Setup();
    bool IsSetup() const { return isSetup; }

    // Queries of the game manager, screens, analytics and the camera.
    // Null outside the cars.
    TrainCar* GetCar(int n) const;
    int GetCarCount() const { return static_cast<int>(m_cars.size()); }
    TrainState GetTrainState() const { return m_state; }
    bool HasFallenOff() const { return m_state == TrainState::FALLEN_OFF; }
    bool IsMoving() const { return m_state != TrainState::WAITING_AT_START; }
    // 0..1; 0 while the screen is not held.
    float DegreeOfDanger();
    float CentripetalAcceleration() const { return m_smoothedCentripetalAcceleration; }
    float TrackCurvature() const { return m_curvature; }
    float TrackGradient() const { return m_gradient; }
    float FuelTankLevel() const;
    bool IsOutOfFuel() const { return m_fuel == 0.0f; }
    bool HasLowFuel() const { return m_fuel < m_lowFuelLevel; }
    float DistanceTravelled() const;
    float GetSpeed() const { return m_speed; }
    float GetFuel() const { return m_fuel; }
    float GetMaxFuel() const { return m_maxFuel; }
    float GetPower() const { return m_trainPower; }
    float GetMinWarningAcceleration() const { return m_minWarningAcceleration; }
    float GetMaxWarningAcceleration() const { return m_maxWarningAcceleration; }
    float GetTiltAngle() const { return m_smoothedTiltAngle; }
    TrainCar::Side GetCentripetalSide() const { return m_centripetalSide; }
    const TrainCosmetic* GetCosmetic() const { return m_trainCosmetic.get(); }
    platform::GameObject* GetUnitHUD() const { return m_unitHUD.Get(); }

    void ToggleSteam() { m_emmitSmoke = !m_emmitSmoke; }
    // The position of the first carriage after the locomotive with a free
    // seat; 0 when none has one.
    float DistanceTravelledOfFirstEmptyCar() const;
    // Seats the passenger in the first carriage with room; nothing without room.
    void BoardPassenger(Passenger& passenger);
    // Height of the track max(locomotive position - offset, 0) along it.
    float GetHeightOfTrackAtOffset(float offset) const;

    // Re-reads the tunables from the settings document.
    void SetParametersFromGameSettings();

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CreateLocomotive();
    int CarriageCount() const;
    void PositionCarriages();
    void DoDriving(float dt);
    void CalculateCentripetalAcceleration(float dt);
    void ShowAccelerationWarnings(float dt);
    void TiltTrain(float dt);
    void SetAnimationSpeed();
    void DoChuffing(float dt);
    void DoEndOfRace(float dt);
    void ShowCoalLevel();
    void OutOfFuel();
    void StartLevelSuccessSequence();
    void FallOff();
    void StartFailSequence();
    platform::Routine FailSequence();
    platform::Routine TutorialRoutine();
    void OnGameStarted();
    float FinishPosition() const;
    bool DerailingActive() const;
    platform::Animator* LocomotiveAnimator() const;
    void SetLocomotiveSmoke(float rate);
    void DestroyHUD();

    platform::Ref<platform::Spline> m_trackSpline;
    bool isSetup = false;
    platform::Ref<TrainCar> m_train;
    std::vector<platform::Ref<TrainCar>> m_cars;
    TrainState m_state = TrainState::WAITING_AT_START;
    bool m_touchingScreen = false;
    float m_speed = 0.0f;
    float m_fuel = 100.0f;
    float m_maxFuel = 100.0f;
    float m_trainPower = 20.0f;
    float m_minWarningAcceleration = 30.0f;
    float m_maxWarningAcceleration = 50.0f;
    float m_endOfRaceDeceleration = 0.0f;
    float m_endOfRaceSequenceTimer = 0.0f;
    int m_numCarriages = 0;
    bool m_levelCompleteScreenShown = false;
    bool m_passengersDisembarked = false;
    bool m_levelFailedScreenShown = false;
    bool m_levelFailSequenceHasStarted = false;
    bool m_startedAnimating = false;
    bool m_emmitSmoke = true;
    platform::Vector3 m_lastForward;
    platform::Ref<platform::GameObject> m_unitHUD;
    float m_touchWarnTime = 0.0f;
    float m_centripetalAcceleration = 0.0f;
    float m_smoothedCentripetalAcceleration = 0.0f;
    // Set by a frame without elapsed time: the next value is taken as it is.
    bool m_restartSmoothing = false;
    TrainCar::Side m_centripetalSide = TrainCar::Side::RIGHT;
    std::shared_ptr<const TrainCosmetic> m_trainCosmetic;
    float m_smoothedTiltAngle = 0.0f;
    float m_chuffTimer = 0.0f;
    float m_curvature = 0.0f;
    float m_gradient = 0.0f;

    TBCore::Events::Subscription m_onGameStarted;
    TBCore::Events::Subscription m_onSettingsUpdated;
};
