/*
 * Runs the player's train through one level by integrating a single speed, m_speed, from throttle,
 * slope, friction and fuel. The locomotive is created in Awake, Setup lays out the cars, and
 * Update does nothing until both have succeeded. The game-start event switches the state to
 * driving; crossing the finish or derailing ends that state, while running dry only starts a
 * delayed fail screen. Within a driving frame the order matters: the new speed feeds the sideways
 * acceleration, which feeds the danger level, the skid effects, the derailing test and the tilt.
 * The cars are not moved by that speed here; this code only corrects their spacing.
 */
#include "game/train/Train.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/tamble/Tamble.h"
#include "game/context/GameContext.h"
#include "game/passengers/Passenger.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/track/Track.h"
#include "game/train/CoalVolume.h"
#include "game/train/TrainCosmetic.h"
#include "game/utils/Smoothing.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Spline.h"
#include "platform/render/SplineController.h"
#include "platform/frame/Time.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

using platform::Mathf;
using platform::Vector3;
using TBGameSettings::GameSettings::GameSettingsEvents;

namespace {

using TrainSettings = TBGameSettings::GameSettings::GameSettings::TrainSettings;

// A value that is not a number keeps the train's own.
void TakeSetting(float& field, float value) {
    // Infinity is refused as well as NaN, since either would spread into running sums such as
    // m_speed.
    if (std::isfinite(value)) field = value;
}

// A key the group lacks keeps the train's own value: the group holds 0
// there, which would stall, drain or derail the train.
void TakeSetting(float& field, const TrainSettings& group, const char* key, float value) {
    if (group.HasField(key)) TakeSetting(field, value);
}

// The values a formula divides by or caps with keep the train's own unless
// the group gives a positive one.
void TakePositiveSetting(float& field, const TrainSettings& group, const char* key, float value) {
    // Zero is refused too: m_fuelPerCarriage, for one, is a divisor in CarriageCount and
    // ShowCoalLevel.
    if (group.HasField(key) && std::isfinite(value) && value > 0.0f) field = value;
}

// Zero counts as positive. In DoDriving that does no harm, because the friction step is capped at
// the speed and so is 0 as well.
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

// The locomotive has to exist before Start, which reads its heading, and before Setup, which
// collects the cars from this object's children.
void Train::Awake() {
    m_onGameStarted = GameplayEvents::GameStarted.Subscribe([this] { OnGameStarted(); });
    m_onSettingsUpdated =
        GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { SetParametersFromGameSettings(); });
    CreateLocomotive();
}

// Any failure here leaves m_train empty, and Update then returns at once, so the train stays inert
// instead of crashing.
void Train::CreateLocomotive() {
    auto* cosmetics = TBGameplay::CosmeticManager::Instance();
    if (cosmetics == nullptr) return;
    const std::shared_ptr<TBGameplay::CosmeticData> equipped = cosmetics->GetEquippedCosmetic();
    m_trainCosmetic = std::dynamic_pointer_cast<const TrainCosmetic>(equipped);
    // The cast also gives null when nothing is equipped, hence the first test. A cosmetic of the
    // wrong kind is only logged: its model is still created, but the cars keep their own materials
    // and the smoke uses the default rate.
    if (equipped != nullptr && m_trainCosmetic == nullptr) {
        platform::Log::Error("Train: the equipped cosmetic " + equipped->clientID + " is not a train");
    }
    if (equipped == nullptr || equipped->model.empty()) {
        platform::Log::Error("Train: no equipped train model");
        return;
    }
    platform::GameObject* model = platform::Instantiate(equipped->model, &GetGameObject());
    if (model == nullptr) return;
    m_train.Reset(model->GetComponentInChildren<TrainCar>(true));
    if (!m_train) platform::Log::Error("Train: the model " + equipped->model + " has no TrainCar");
}

void Train::SetSpline(platform::Spline* spline) { m_trackSpline.Reset(spline); }

// The carriage count is taken from m_maxFuel in Setup, so a call after that refills the tank
// without adding carriages.
void Train::SetMaxFuel(float max) {
    m_maxFuel = max;
    m_fuel = max;
}

// The lower warning bound lies m_warningRange below the upper one as a fraction: a curve value of
// 50 with a range of 0.4 gives 50 * 0.6 = 30.
void Train::SetPower(float power) {
    m_trainPower = power;
    // An empty curve leaves the warning accelerations as they were.
    if (m_powerToMaxWarning.GetKeys().empty()) return;
    m_maxWarningAcceleration = m_powerToMaxWarning.Evaluate(power);
    m_minWarningAcceleration = m_maxWarningAcceleration * (1.0f - m_warningRange);
}

// Carriages are created as children first and the car list is gathered afterwards, so it holds the
// locomotive as well. The rest of the code takes index 0 as the locomotive and 1 onwards as
// carriages, so the order of the children matters.
void Train::Setup() {
    if (isSetup) return;
    m_numCarriages = CarriageCount();
    // The cars are placed by distance along the track, so a changed spline is refreshed before any
    // of them is positioned.
    if (m_trackSpline && m_trackSpline->IsDirty()) m_trackSpline->Refresh();
    for (int i = 0; i < m_numCarriages && !m_carriageTemplate.empty(); ++i) {
        platform::Instantiate(m_carriageTemplate, &GetGameObject());
    }
    const bool passengers = GameContext::Of(*this).GetLevel().ThereArePassengers();
    m_cars.clear();
    for (TrainCar* car : GetGameObject().GetComponentsInChildren<TrainCar>(true)) m_cars.emplace_back(car);
    // Positions are car centres, counted backwards from the start. With Position 0, cars of 10 and
    // gaps of 1 they are -5, -16, -27 and so on.
    float p = Position - CarSize / 2.0f;
    for (size_t i = 0; i < m_cars.size(); ++i) {
        TrainCar& car = *m_cars[i];
        car.setup(static_cast<int>(i));
        // Passengers ride where the coal would be.
        if (passengers && car.m_coalVolume) car.m_coalVolume->GetGameObject().SetActive(false);
        // A car without all its followers is not placed, but p still moves on below, so its slot
        // stays free and the cars behind it keep their places.
        if (car.HasAllFollowers()) car.SetPosition(p);
        if (m_trainCosmetic) {
            car.SetBodyMaterial(m_trainCosmetic->bodyMat);
            car.SetWheelMaterial(m_trainCosmetic->wheelMat);
        }
        p -= CarSize + CarGap;
    }
    isSetup = true;
}

// Both branches round up so that a partly filled carriage still counts: 10 passengers at 4 each
// give (10 + 3) / 4 = 3, and 100 fuel at 80 each gives 2.
int Train::CarriageCount() const {
    const GameContext& context = GameContext::Of(*this);
    if (context.GetLevel().ThereArePassengers()) {
        const int perCarriage = context.GetPassengers().NumPassengersPerCarriage();
        const int passengers = context.GetPassengers().NumPassengers();
        if (perCarriage <= 0 || passengers <= 0) return 0;
        return std::min((passengers + perCarriage - 1) / perCarriage, MAX_CARRIAGES);
    }
    // The negated comparison also turns away a maximum that is NaN.
    if (m_fuelPerCarriage <= 0.0f || !(m_maxFuel > 0.0f)) return 0;
    const double count = std::ceil(static_cast<double>(m_maxFuel) / m_fuelPerCarriage);
    // The cap is applied while the count is still a double, because converting a value beyond the
    // range of int is undefined.
    return static_cast<int>(std::min(count, static_cast<double>(MAX_CARRIAGES)));
}

// The settings are read first, then the tank is filled, so each start begins with full fuel.
void Train::Start() {
    SetParametersFromGameSettings();
    m_levelFailSequenceHasStarted = false;
    m_fuel = m_maxFuel;
    // Gives the first turn measurement a heading to compare with. Against a zero vector the first
    // frame would look like a very sharp turn.
    if (m_train) m_lastForward = m_train->BodyTransform().Forward();
    if (!m_unitHUDTemplate.empty()) {
        // The gauge hangs on the first carriage, or on the locomotive when there are no carriages.
        // Before Setup both are null and the gauge gets no target.
        TrainCar* target = GetCar(1) != nullptr ? GetCar(1) : GetCar(0);
        platform::GameObject* targetObject = target != nullptr ? &target->BodyTransform().GetGameObject() : nullptr;
        m_unitHUD.Reset(GameContext::Of(*this).GetLevel().CreateFuelGauge(m_unitHUDTemplate, targetObject, HUD_NAME));
    }
    if (auto* animator = LocomotiveAnimator()) animator->Play(ANIM_NULL);
    m_touchWarnTime = 0.0f;
}

void Train::Update() {
    if (!isSetup || !m_train) return;
    const float dt = platform::Time::deltaTime();
    PositionCarriages();
    m_touchingScreen = platform::Input::GetPointerHeld(0);
    // The state is tested once per frame, so a finish or derailment inside this branch does not
    // stop the calls after it. DoChuffing and SetAnimationSpeed therefore check the state
    // themselves, and braking begins on the next frame.
    if (m_state == TrainState::DRIVING) {
        DoDriving(dt);
        CalculateCentripetalAcceleration(dt);
        ShowAccelerationWarnings(dt);
        TiltTrain(dt);
        SetAnimationSpeed();
        DoChuffing(dt);
    } else {
        if (auto* animator = LocomotiveAnimator()) animator->SetSpeed(1.0f);
        // The last driving frame may have left skid effects on, so both sides are switched off in
        // every other state.
        m_train->ShowSkiddingEffects(TrainCar::Side::BOTH, 0.0f);
        if (m_state == TrainState::END_OF_RACE) {
            DoEndOfRace(dt);
            TiltTrain(dt);
            SetAnimationSpeed();
        }
    }
    if (const GameContext& context = GameContext::Of(*this); context.GetLevel().ThereArePassengers()) {
        context.GetPassengers().CheckForBoardingPassengers();
    } else {
        ShowCoalLevel();
    }
}

// Walks from front to back and closes up each car on the one ahead, so a correction carries down
// the train. With the car ahead at -5 and the next at -16.5, e is 11.5 - 11 = 0.5, and the rear
// car moves to -16. Errors under Limit are left alone.
void Train::PositionCarriages() {
    if (m_cars.size() < 2) return;
    TrainCar* first = m_cars.front().Get();
    TrainCar* last = m_cars.back().Get();
    if (first == nullptr || last == nullptr || !first->FrontAxis || !last->BackAxis) return;
    // Differences of position mean a gap only while both ends of the train are on the same spline
    // with the front ahead of the back; otherwise no car is moved.
    if (first->FrontAxis->GetSpline() != last->BackAxis->GetSpline()) return;
    if (!(first->FrontAxis->GetRelativePosition() > last->BackAxis->GetRelativePosition())) return;
    TrainCar* behind = m_cars.front().Get();
    for (size_t i = 0; i + 1 < m_cars.size(); ++i) {
        TrainCar* ahead = behind;
        behind = m_cars[i + 1].Get();
        // A missing car also leaves the one behind it uncorrected, since that one then has nothing
        // ahead to measure from.
        if (ahead == nullptr || behind == nullptr) continue;
        const float e = ahead->GetPosition() - behind->GetPosition() - CarSize - CarGap;
        if (std::abs(e) >= Limit) behind->SetPosition(behind->GetPosition() + e);
    }
}

// Sums slope and thrust into an acceleration, applies it and then friction to m_speed, and
// afterwards checks for the finish and the limits on rolling.
void Train::DoDriving(float dt) {
    const Vector3 f = m_train->BodyTransform().Forward();
    const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    // Rise over run: a heading of (0, 0.6, 0.8) gives 0.75. With gravity at -9.81 and a multiplier
    // of 4 the slope then contributes about -29.4. A vertical heading has no run and counts as
    // level.
    m_gradient = horizontal > 0.0f ? f.y / horizontal : 0.0f;
    float a = m_gravityMultiplier * platform::Physics::gravity().y * m_gradient;

    platform::Animator* animator = LocomotiveAnimator();
    if (m_touchingScreen && m_fuel > 0.0f) {
        // The blend tree is started once, at the first throttle. After that only the blend
        // parameter changes, 0 under throttle and 1 while coasting.
        if (!m_startedAnimating) {
            if (animator != nullptr) animator->Play(ANIM_BLEND_TREE);
            m_startedAnimating = true;
        }
        m_fuel -= m_rateOfFuelBurn * dt;
        // The tank must end at exactly 0, because IsOutOfFuel and the test below compare for
        // equality.
        if (m_fuel <= 0.0f) m_fuel = 0.0f;
        // The throttle gives at least the minimum acceleration, however steep the climb: -29.4 +
        // 20 = -9.4 is raised to 1. Friction is still taken off afterwards.
        a = std::max(a + m_trainPower, m_minAccelerationWhenThrusting);
        if (m_emmitSmoke) {
            SetLocomotiveSmoke(m_trainCosmetic ? m_trainCosmetic->smokeEmitRate
                                               : TrainCosmetic::DEFAULT_SMOKE_EMIT_RATE);
        }
        if (animator != nullptr) animator->SetFloat(ANIM_BLEND_PARAMETER, 0.0f);
    } else {
        SetLocomotiveSmoke(0.0f);
        if (animator != nullptr) animator->SetFloat(ANIM_BLEND_PARAMETER, 1.0f);
    }
    // Asked again on every driving frame with an empty tank, since a train that is still rolling
    // may yet reach the finish.
    if (m_fuel == 0.0f) OutOfFuel();

    // Friction works on the speed the train had when the frame began.
    const float k = std::max(m_friction * std::abs(m_speed), m_minFriction);
    m_speed += a * dt;
    // The step is capped at the current speed, so friction can stop the train but not reverse it.
    // With a friction of 0.2 and a minimum of 3, the minimum applies up to a speed of 15 and the
    // proportional part above it.
    m_speed -= Sign(m_speed) * std::min(k * dt, std::abs(m_speed));

    const float p = m_train->GetPosition();
    // Once a failure is under way, rolling over the line no longer wins the level.
    if (p > FinishPosition() && !m_levelFailSequenceHasStarted) StartLevelSuccessSequence();
    if (p < Position && m_speed < 0.0f) m_speed = 0.0f;
    if (m_levelFailedScreenShown) m_speed = 0.0f;
}

// Measures how fast the heading turns per second and multiplies it by the speed. A heading change
// of 0.02 in 0.02 seconds is a rate of 1; capped at 0.5 and at speed 40 it gives 20. Despite its
// name, m_curvature is a rate over time, not over distance.
void Train::CalculateCentripetalAcceleration(float dt) {
    const Vector3 f = m_train->BodyTransform().Forward();
    // The height is dropped so that cresting a hill does not count as a turn.
    const Vector3 h = Vector3{f.x, 0.0f, f.z}.Normalized();
    const Vector3 d = h - m_lastForward;
    m_lastForward = h;
    if (!(dt > 0.0f)) {
        // No time passed: no turn rate can be measured, so nothing counts
        // towards danger and the smoothing restarts from the next value.
        m_curvature = 0.0f;
        m_centripetalAcceleration = 0.0f;
        m_restartSmoothing = true;
        return;
    }
    Vector3 r = d / dt;
    m_curvature = r.Magnitude();
    if (m_curvature > maxCurvature) {
        r = r.Normalized() * maxCurvature;
        m_curvature = maxCurvature;
    }
    // Heading along +z and turning towards +x gives a negative y and so LEFT. A straight run gives
    // 0 and falls to RIGHT, with an acceleration of 0.
    m_centripetalSide = Vector3::Cross(d, h).y >= 0.0f ? TrainCar::Side::RIGHT : TrainCar::Side::LEFT;
    m_centripetalAcceleration = std::abs(r.Magnitude() * m_speed);
    // NaN as the old value marks the restart asked for by a frame without elapsed time.
    const float old = m_restartSmoothing ? std::numeric_limits<float>::quiet_NaN() : m_smoothedCentripetalAcceleration;
    m_restartSmoothing = false;
    m_smoothedCentripetalAcceleration =
        Smoothing::Step(old, m_centripetalAcceleration, m_centripetalForceDamper, dt);
}

// Maps the unsmoothed acceleration onto the warning range: 40 between 30 and 50 gives 0.5. The
// bounds are recomputed on each call with the screen held, so changed settings take effect at
// once; that is why this query is not const.
float Train::DegreeOfDanger() {
    if (!m_touchingScreen) return 0.0f;
    if (!m_powerToMaxWarning.GetKeys().empty()) {
        m_maxWarningAcceleration = m_powerToMaxWarning.Evaluate(m_trainPower);
        m_minWarningAcceleration = m_maxWarningAcceleration * (1.0f - m_warningRange);
    }
    const float span = m_maxWarningAcceleration - m_minWarningAcceleration;
    // With no usable range the danger becomes a plain step at the maximum instead of a division by
    // zero.
    if (!(span > 0.0f)) return m_centripetalAcceleration >= m_maxWarningAcceleration ? 1.0f : 0.0f;
    return Mathf::Clamp01((m_centripetalAcceleration - m_minWarningAcceleration) / span);
}

void Train::ShowAccelerationWarnings(float dt) {
    float s = 0.0f;
    if (m_centripetalAcceleration > m_minSkiddingAcceleration) {
        const float span = m_maxSkiddingAcceleration - m_minSkiddingAcceleration;
        // Between limits of 15 and 40 an acceleration of 27.5 gives half strength. Equal or
        // reversed limits give full strength straight away.
        s = span > 0.0f ? std::min((m_centripetalAcceleration - m_minSkiddingAcceleration) / span, 1.0f) : 1.0f;
    }
    m_train->ShowSkiddingEffects(m_centripetalSide, s);
    // Any frame below full danger restarts the count, and so does letting go of the screen, which
    // is how the player saves the train. The call also refreshes m_maxWarningAcceleration, so it
    // has to come before the test below.
    m_touchWarnTime = DegreeOfDanger() >= 1.0f ? m_touchWarnTime + dt : 0.0f;
    // The smoothed value must be over the limit too, so a single spike cannot derail the train.
    if (m_smoothedCentripetalAcceleration > m_maxWarningAcceleration &&
        m_touchWarnTime > m_minAccTimeBeforeFallOff && DerailingActive()) {
        FallOff();
    }
}

// Without settings derailing stays on; only a settings group can switch it off.
bool Train::DerailingActive() const {
    const auto settings = Tamble::GetGameSettings();
    return settings == nullptr || settings->trainSettings == nullptr || settings->trainSettings->derailingActive;
}

void Train::TiltTrain(float dt) {
    float target = 0.0f;
    // Danger is 0 while the screen is not held, so releasing it lets the cars swing back upright
    // through the smoothing.
    if (DegreeOfDanger() >= 0.5f && m_centripetalAcceleration > m_minCentripetalAccForTilt) {
        // With a threshold of 30 and a factor of 0.3, an acceleration of 80 tilts by 15; the cap
        // of 25 is reached at about 113.
        target = std::min((m_centripetalAcceleration - m_minCentripetalAccForTilt) * m_tiltFactor, m_maxTiltAngle);
        if (m_centripetalSide == TrainCar::Side::RIGHT) target = -target;
        if (m_speed < 0.0f) target = -target;
    }
    m_smoothedTiltAngle = Smoothing::Step(m_smoothedTiltAngle, target, m_tiltDamper, dt);
    for (const auto& car : m_cars) {
        if (car) car->SetTilt(m_smoothedTiltAngle);
    }
}

void Train::SetAnimationSpeed() {
    platform::Animator* animator = LocomotiveAnimator();
    if (animator == nullptr) return;
    const bool throttling = m_touchingScreen && m_state == TrainState::DRIVING;
    // Under throttle the animation runs at full speed. Otherwise it follows the train: with a
    // multiplier of 0.1, speed 5 gives 0.5, speed 10 and above gives 1, and rolling backwards
    // gives 0.
    animator->SetSpeed(throttling ? 1.0f : Mathf::Clamp(m_speed * m_wheelAnimSpeedMultiplier, 0.0f, 1.0f));
}

// The timer runs down by rate per second and gives one pulse per unit. With rates 2 to 4 and a top
// speed of 20, speed 10 gives 3 pulses a second.
void Train::DoChuffing(float dt) {
    if (!m_touchingScreen || m_state != TrainState::DRIVING || !(m_fuel > 0.0f)) return;
    const float rate =
        m_minChuffRate + Mathf::Clamp01(m_speed / m_maxChuffRateSpeed) * (m_maxChuffRate - m_minChuffRate);
    m_chuffTimer -= dt * rate;
    if (m_chuffTimer < 0.0f) {
        Tamble::TriggerHaptics(Tamble::HapticType::LIGHT);
        // Adding 1 instead of resetting keeps the overshoot, so the average rate does not depend
        // on the frame time.
        m_chuffTimer += 1.0f;
    }
}

// The rearmost carriages empty first. With 100 fuel at 80 per carriage, the first works out at
// 1.25 and shows full, and the second shows 20 / 80 = 0.25. The locomotive shows no coal.
void Train::ShowCoalLevel() {
    if (m_cars.empty() || !m_cars[0]) return;
    m_cars[0]->ShowCoal(0.0f);
    for (size_t k = 1; k < m_cars.size(); ++k) {
        if (!m_cars[k]) continue;
        const float share = (m_fuel - static_cast<float>(k - 1) * m_fuelPerCarriage) / m_fuelPerCarriage;
        m_cars[k]->ShowCoal(Mathf::Clamp(share, 0.0f, 1.0f));
    }
}

// Fails early only when the train is both short of the fuel marker, a fraction of the way to the
// finish, and slower than the threshold. Otherwise it may roll on until it stops.
void Train::OutOfFuel() {
    if (m_levelFailSequenceHasStarted) return;
    const float progress = m_train->GetPosition() / FinishPosition();
    const float threshold =
        Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings)->outOfFuelSpeedThreshold;
    const bool shortOfMarker = GameContext::Of(*this).GetLevel().FuelMarker() > progress && m_speed < threshold;
    if (shortOfMarker || m_speed <= 0.0f) StartFailSequence();
}

void Train::StartLevelSuccessSequence() {
    GameContext::Of(*this).GetLevel().AdvanceToNextLevel();
    m_state = TrainState::END_OF_RACE;
    const Track* track = Track::Instance();
    const float brakingDistance =
        track != nullptr ? track->m_endPosition - track->m_stationPosition + m_stationOffset : m_stationOffset;
    // The constant deceleration that stops the locomotive m_stationOffset
    // beyond the station; with no room left it stops at once.
    m_endOfRaceDeceleration = brakingDistance > 0.0f ? m_speed * m_speed / (-2.0f * brakingDistance)
                                                     : -std::numeric_limits<float>::infinity();
    GameplayEvents::SendFireworksEvent();
    GameplayEvents::SendCrossedFinishLineEvent();
    m_levelCompleteScreenShown = false;
    m_endOfRaceSequenceTimer = 0.0f;
}

void Train::DoEndOfRace(float dt) {
    SetLocomotiveSmoke(0.0f);
    // Infinity is handled apart because multiplied by a dt of 0 it would give NaN, and the speed
    // would never recover.
    if (std::isinf(m_endOfRaceDeceleration)) {
        m_speed = 0.0f;
    } else {
        m_speed += m_endOfRaceDeceleration * dt;
        // The deceleration is constant, so without this clamp the train would reverse after
        // stopping.
        if (m_speed <= 0.0f) m_speed = 0.0f;
    }
    m_endOfRaceSequenceTimer += dt;
    const GameContext& context = GameContext::Of(*this);
    if (context.GetLevel().ThereArePassengers() && !m_passengersDisembarked &&
        m_endOfRaceSequenceTimer > PASSENGERS_DISEMBARK_TIME) {
        m_passengersDisembarked = true;
        context.GetPassengers().StartDisembark();
    }
    // The timer counts from the finish line, not from the stop, so after a fast finish the results
    // can appear while the train is still rolling.
    if (!m_levelCompleteScreenShown && m_endOfRaceSequenceTimer > END_OF_RACE_SEQUENCE_DURATION) {
        m_levelCompleteScreenShown = true;
        context.GetLevel().ShowLevelCompleteScreen(LevelCompleteStatus::LEVEL_COMPLETE);
    }
}

// Leaving the driving state ends the speed integration, so the cars are handed the last speed to
// fall with. If the train had already run dry, the fail sequence in progress carries on and no
// second one starts.
void Train::FallOff() {
    Tamble::TriggerHaptics(Tamble::HapticType::HEAVY);
    SetLocomotiveSmoke(0.0f);
    if (auto* animator = LocomotiveAnimator()) animator->Play(ANIM_NULL, -1, 0.0f);
    m_state = TrainState::FALLEN_OFF;
    for (const auto& car : m_cars) {
        if (car) car->FallOff(m_speed);
    }
    DestroyHUD();
    StartFailSequence();
}

void Train::StartFailSequence() {
    if (m_levelFailSequenceHasStarted) return;
    // Set before the routine starts, because OutOfFuel may ask again on the next frame.
    m_levelFailSequenceHasStarted = true;
    StartRoutine(FailSequence());
}

platform::Routine Train::FailSequence() {
    auto wait = platform::WaitForSeconds{FAIL_SEQUENCE_DELAY};
    co_await wait;
    GameContext::Of(*this).GetLevel().ShowLevelCompleteScreen(LevelCompleteStatus::LEVEL_FAIL);
    // During the delay the train kept rolling; from here on DoDriving holds its speed at 0.
    m_levelFailedScreenShown = true;
}

void Train::OnGameStarted() {
    m_state = TrainState::DRIVING;
    if (m_unitHUD) m_unitHUD->SetActive(true);
    if (GameContext::Of(*this).GetLevel().CurrentLevelNum() == 0) StartRoutine(TutorialRoutine());
}

// Sends one of the two events on every frame, not just on a change, so listeners must cope with
// repeats. It ends once the level number is no longer 0.
platform::Routine Train::TutorialRoutine() {
    while (GameContext::Of(*this).GetLevel().CurrentLevelNum() == 0) {
        if (!m_touchingScreen && m_fuel > 0.0f) {
            GameplayEvents::SendTutorialShowTouchToGoEvent();
        } else {
            GameplayEvents::SendTutorialClearAllEvent();
        }
        auto wait = platform::NextFrame{};
        co_await wait;
    }
}

// Runs at the start and on every settings update, so most tunables change during a run. The
// carriage count and the braking rate are worked out once and keep their earlier values. Both
// friction values come from the level, not from the settings group.
void Train::SetParametersFromGameSettings() {
    const auto settings = Tamble::GetGameSettings();
    if (settings == nullptr || settings->trainSettings == nullptr) return;
    const auto& t = *settings->trainSettings;
    TrainLevel& level = GameContext::Of(*this).GetLevel();
    TakeSetting(m_friction, level.GetTrainFriction());
    TakeSetting(m_minFriction, level.GetTrainStaticFriction());
    TakeSetting(m_gravityMultiplier, t, "gravityMultiplier", t.gravityMultiplier);
    // Despite its key this is an acceleration, the least that the throttle gives in DoDriving.
    TakeSetting(m_minAccelerationWhenThrusting, t, "crawlSpeed", t.crawlSpeed);
    TakeSetting(m_rateOfFuelBurn, t, "rateOfFuelBurn", t.rateOfFuelBurn);
    TakePositiveSetting(m_fuelPerCarriage, t, "fuelPerCarriage", t.fuelPerCarriage);
    TakeSetting(m_minSkiddingAcceleration, t, "skiddingAccelerationMin", t.skiddingAccelerationMin);
    TakeSetting(m_maxSkiddingAcceleration, t, "skiddingAccelerationMax", t.skiddingAccelerationMax);
    TakeSetting(m_minAccTimeBeforeFallOff, t, "minAccTimeBeforeFallOff", t.minAccTimeBeforeFallOff);
    TakePositiveSetting(m_warningRange, t, "warningRange", t.warningRange);
    TakePositiveSetting(maxCurvature, t, "warningMaxCurvature", t.warningMaxCurvature);
    TakeSetting(m_lowFuelLevel, t, "lowFuelLevel", t.lowFuelLevel);
    TakeSetting(m_stationOffset, t, "stationStopOffset", t.stationStopOffset);
    TakeSetting(m_minCentripetalAccForTilt, t, "tiltMinCentripetalAcc", t.tiltMinCentripetalAcc);
    TakeSetting(m_maxTiltAngle, t, "tiltMaxAngle", t.tiltMaxAngle);
    TakeSetting(m_tiltFactor, t, "tiltMultiplier", t.tiltMultiplier);
    TakeSetting(m_minChuffRate, t, "hapticsMinChuffRate", t.hapticsMinChuffRate);
    TakeSetting(m_maxChuffRate, t, "hapticsMaxChuffRate", t.hapticsMaxChuffRate);
    TakePositiveSetting(m_maxChuffRateSpeed, t, "hapticsMaxChuffRateSpeed", t.hapticsMaxChuffRateSpeed);
}

TrainCar* Train::GetCar(int n) const {
    if (n < 0 || n >= static_cast<int>(m_cars.size())) return nullptr;
    return m_cars[static_cast<size_t>(n)].Get();
}

float Train::FuelTankLevel() const { return m_maxFuel > 0.0f ? m_fuel / m_maxFuel : 0.0f; }

float Train::DistanceTravelled() const { return m_train ? m_train->GetPosition() : 0.0f; }

// The search starts at 1 because the locomotive takes no passengers.
float Train::DistanceTravelledOfFirstEmptyCar() const {
    for (size_t i = 1; i < m_cars.size(); ++i) {
        if (m_cars[i] && m_cars[i]->RoomForMorePassengers()) return m_cars[i]->GetPosition();
    }
    return 0.0f;
}

void Train::BoardPassenger(Passenger& passenger) {
    for (size_t i = 1; i < m_cars.size(); ++i) {
        if (m_cars[i] && m_cars[i]->RoomForMorePassengers()) {
            m_cars[i]->AddPassenger(passenger);
            // Set only once a seat is found, so a passenger left over when the train is full stays
            // unboarded.
            passenger.Boarded = true;
            return;
        }
    }
}

float Train::GetHeightOfTrackAtOffset(float offset) const {
    if (!m_trackSpline) return 0.0f;
    const float d = std::max(DistanceTravelled() - offset, 0.0f);
    return m_trackSpline->GetPositionAtDistance(d).y;
}

// Without a track the finish is infinitely far: the train never crosses it, and the progress in
// OutOfFuel comes out as 0.
float Train::FinishPosition() const {
    const Track* track = Track::Instance();
    return track != nullptr ? track->FinishPos() : std::numeric_limits<float>::infinity();
}

platform::Animator* Train::LocomotiveAnimator() const { return m_train ? m_train->GetAnimator() : nullptr; }

void Train::SetLocomotiveSmoke(float rate) {
    if (m_train) m_train->SetSmokeEmissionOverTime(rate);
}

// Called on derailing and again on destruction; the reset makes the second call do nothing.
void Train::DestroyHUD() {
    if (m_unitHUD) platform::Destroy(*m_unitHUD);
    m_unitHUD.Reset();
}

// Stops the work in Update until Setup has run again.
void Train::OnDisable() { isSetup = false; }

void Train::OnDestroy() { DestroyHUD(); }
