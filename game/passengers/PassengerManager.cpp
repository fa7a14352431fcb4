/*
 * Runs a level's passengers from counting to leaving. GetNumPassengers() must come before
 * SpawnPassengers(), which uses the count and remembers the train and the spline.
 * CheckForBoardingPassengers() then compares the train's progress with each figure's distance and
 * offers those in reach to the train. The Boarded flag on each figure decides who may still board,
 * who is counted and who jumps off at the end.
 */
#include "game/passengers/PassengerManager.h"

#include <algorithm>
#include <cmath>

#include "core/tamble/Tamble.h"
#include "game/passengers/Passenger.h"
#include "game/track/Track.h"
#include "game/train/Train.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/frame/Random.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/render/Spline.h"
#include "settings/gamesettings/GameSettings.h"

using platform::Vector3;
using TBGameSettings::GameSettings::GameSettings;

void PassengerManager::GetNumPassengers() {
    const auto gameplay = Tamble::GetSettingsGroup(&GameSettings::gameplaySettings);
    m_numPassengersPerCarriage = std::max(1, gameplay->numPassengersPerCarriage);
    const auto* upgrades = TBGameplay::UpgradeManager::Instance();
    const float value = upgrades != nullptr ? upgrades->GetValue(ProjectUpgrades::OFFLINE_EARNINGS) : 0.0f;
    // Clamped before the cast: an absurd value must not overflow an int.
    const double extra = std::trunc(std::clamp(static_cast<double>(value), -1e6, 1e6));
    // A minimum of 5 and an upgrade value of 3.7 give 5 + 3 - 1 = 7, so a value of 1 yields just
    // the minimum. Only the upper end is limited here, so the result can be 0 or less.
    const double count = static_cast<double>(gameplay->minPassengers) + extra - 1.0;
    m_numPassengers = static_cast<int>(std::min(count, static_cast<double>(gameplay->maxPassengers)));
}

void PassengerManager::ClearAllPassengers() {
    if (!m_havePassengerList) return;
    // The routine walks the list that is emptied below, so it is stopped first.
    if (m_disembark) StopRoutine(m_disembark);
    m_disembark = {};
    for (const auto& passenger : m_passengers) {
        if (passenger) platform::Destroy(passenger->GetGameObject());
    }
    m_passengers.clear();
}

void PassengerManager::SpawnPassengers(Train& train) {
    // This only drops the references. Figures still standing from an earlier spawn are destroyed
    // by ClearAllPassengers(), which has to run before this.
    m_passengers.clear();
    m_havePassengerList = true;
    m_train.Reset(&train);
    const Track* track = Track::Instance();
    m_trackSpline.Reset(track != nullptr ? track->Spline() : nullptr);
    // The train and the empty list are already set by now, so later calls still work when nobody
    // is placed.
    if (m_numPassengers <= 0 || track == nullptr || !m_trackSpline) return;
    const Vector3 down = GetGameObject().GetTransform().Up() * -1.0f;
    for (int i = 0; i < m_numPassengers; ++i) {
        // Four passengers get shares 0, 0.25, 0.5 and 0.75: the first stands level with the
        // station and none at the finish itself.
        const float share = static_cast<float>(i) / static_cast<float>(m_numPassengers);
        const float d = platform::Mathf::Lerp(track->m_stationPosition, track->FinishPos(), share);
        const Vector3 p = m_trackSpline->GetPositionAtDistance(d);
        const Vector3 n = TrackNormalAtDistance(d);
        const bool left = platform::Random::Value() < 0.5f;
        const Vector3 q = p + n * ((left ? -1.0f : 1.0f) * PASSENGER_DISTANCE_FROM_TRACK);
        platform::RaycastHit hit;
        // The ray starts high above the spot to find the ground. Where it hits nothing the spot is
        // left out, so fewer figures than m_numPassengers may stand there.
        if (!platform::Physics::Raycast(q + Vector3{0.0f, PASSENGER_RAYCAST_HEIGHT, 0.0f}, down, hit,
                                        platform::Physics::INFINITE_DISTANCE,
                                        platform::LayerMask::DEFAULT_RAYCAST_LAYERS)) {
            continue;
        }
        platform::GameObject* figure = platform::Instantiate(m_passengerTemplate);
        Passenger* passenger = figure != nullptr ? figure->GetComponentInChildren<Passenger>(true) : nullptr;
        if (passenger == nullptr) {
            // A figure without a Passenger could never board or be cleared through the list, so it
            // is removed at once.
            if (figure != nullptr) platform::Destroy(*figure);
            continue;
        }
        // The figure faces the track.
        const float yaw = std::atan2(n.x, n.z) * platform::Mathf::Rad2Deg + (left ? 0.0f : 180.0f);
        // For a normal of (1, 0, 0) the yaw is 90 degrees on the left side and 270 on the right.
        figure->GetTransform().SetPositionAndRotation(hit.point, platform::Quaternion::Euler(0.0f, yaw, 0.0f));
        passenger->Distance = d;
        passenger->Boarded = false;
        m_passengers.emplace_back(passenger);
    }
}

Vector3 PassengerManager::TrackNormalAtDistance(float d) const {
    if (!m_trackSpline) return Vector3::Right();
    const Vector3 t = m_trackSpline->GetTangentAtDistance(d);
    // A quarter turn of the tangent in the ground plane: (0, 0, 1) gives (1, 0, 0). A vertical
    // tangent leaves a zero vector, which cannot be normalised, hence the fixed direction below.
    const Vector3 normal{t.z, 0.0f, -t.x};
    return normal.SqrMagnitude() > 0.0f ? normal.Normalized() : Vector3::Right();
}

void PassengerManager::CheckForBoardingPassengers() {
    Train* train = m_train.Get();
    if (train == nullptr) return;
    // Read once before the loop, so a carriage that fills up during this call changes the reach
    // only at the next one. With an offset of 8, a passenger at 100 is offered once the carriage
    // is past 92.
    const float reach = train->DistanceTravelledOfFirstEmptyCar() + m_embarkOffset;
    for (const auto& passenger : m_passengers) {
        // A passenger whose flag is still false after the offer is offered again on the next call.
        if (passenger && !passenger->Boarded && reach > passenger->Distance) train->BoardPassenger(*passenger);
    }
}

void PassengerManager::DisembarkAllPassengers() {
    if (m_disembark) StopRoutine(m_disembark);
    m_disembark = StartRoutine(DisembarkRoutine());
}

platform::Routine PassengerManager::DisembarkRoutine() {
    const Track* track = Track::Instance();
    // One normal, taken at the finish, serves the whole list, so all jump to the same side.
    const Vector3 normal = TrackNormalAtDistance(track != nullptr ? track->FinishPos() : 0.0f);
    // The size is checked again on each turn because the list may change while the routine waits.
    for (size_t i = 0; i < m_passengers.size(); ++i) {
        Passenger* passenger = m_passengers[i].Get();
        // Figures that are gone or never boarded are passed over without a wait, so they leave no
        // gap between jumps.
        if (passenger == nullptr || !passenger->Boarded) continue;
        passenger->Disembark(normal);
        auto wait = platform::WaitForSeconds{DISEMBARK_INTERVAL};
        co_await wait;
    }
    // Clearing the handle tells later calls that there is no running routine to stop.
    m_disembark = {};
}

int PassengerManager::NumPassengersBoarded() const {
    // Passenger::Disembark() leaves the flag set, so figures that have jumped off still count
    // while they exist.
    return static_cast<int>(std::count_if(m_passengers.begin(), m_passengers.end(),
                                          [](const auto& passenger) { return passenger && passenger->Boarded; }));
}

std::vector<Passenger*> PassengerManager::Passengers() const {
    // These are plain pointers that do not keep the figures alive, so use them at once rather than
    // storing them.
    std::vector<Passenger*> alive;
    for (const auto& passenger : m_passengers) {
        if (passenger) alive.push_back(passenger.Get());
    }
    return alive;
}
