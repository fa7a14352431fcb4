// The passengers of a level: works out how many ride, places them evenly
// beside the track between the departure station and the finish, hands
// them to the train's carriages as the train reaches them, and after the
// finish lets them jump off one by one.
#pragma once

#include <string>
#include <vector>

#include "core/utils/behaviours/MonoSingleton.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Ref.h"
#include "platform/render/Math.h"

namespace platform {
class Spline;
}

class Passenger;
class Train;

class PassengerManager : public TBCore::Utils::MonoSingleton<PassengerManager> {
public:
    static constexpr const char* kTypeName = "PassengerManager";
    static constexpr float PASSENGER_DISTANCE_FROM_TRACK = 8.0f;
    static constexpr float PASSENGER_RAYCAST_HEIGHT = 100.0f;
    static constexpr float DISEMBARK_INTERVAL = 0.1f;

    // Set on the scene object: the figure's template (a resource path) and
    // how far ahead of the first carriage with room passengers jump on.
    std::string m_passengerTemplate;
    float m_embarkOffset = 8.0f;

    // From the settings document. Passengers per carriage is at least 1, so
    // every passenger has a seat somewhere; a count of 0 or less places
    // nobody and gives a train with no carriage.
    void GetNumPassengers();
    void ClearAllPassengers();
    void SpawnPassengers(Train& train);
    void CheckForBoardingPassengers();
    // Starts the jump-off routine (once running, a second call restarts it).
    void DisembarkAllPassengers();

    int NumPassengers() const { return m_numPassengers; }
    int NumPassengersPerCarriage() const { return m_numPassengersPerCarriage; }
    int NumPassengersBoarded() const;
    // The horizontal unit vector at right angles to the track at d.
    platform::Vector3 TrackNormalAtDistance(float d) const;
    // The placed passengers still alive, in placing order.
    std::vector<Passenger*> Passengers() const;

    void Init() override {}

private:
    platform::Routine DisembarkRoutine();

    int m_numPassengersPerCarriage = 5;
    int m_numPassengers = 20;
    platform::Ref<platform::Spline> m_trackSpline;
    std::vector<platform::Ref<Passenger>> m_passengers;
    bool m_havePassengerList = false;
    platform::Ref<Train> m_train;
    platform::RoutineHandle m_disembark;
};
