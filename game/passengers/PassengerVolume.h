// The seats of one car: a grid of seats on the floor of a box inside the
// car, in one or more columns, the rows of a shorter column sitting between
// the others'. Seats are handed out in order; a seat counts as taken from
// the moment its passenger starts jumping for it.
#pragma once

#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Math.h"

class Passenger;

class PassengerVolume : public platform::Component {
public:
    static constexpr const char* kTypeName = "PassengerVolume";

    // Set by the car model: the box, local to this object.
    platform::Bounds m_volume;
    int m_numColumns = 2;
    bool m_staggerRows = true;
    // Replaced at start by the passenger manager's seats per carriage.
    int m_maxPassengers = 2;

    // True when a seat was handed out.
    bool AddPassenger(Passenger& passenger);
    // Local to the volume.
    platform::Vector3 PassengerPosition(int n) const;
    platform::Vector3 PassengerWorldPosition(int n) const;
    void AttachPassenger(Passenger& passenger, int slot);
    bool RoomForMorePassengers() const { return m_numOccupiedSlots < m_maxPassengers; }
    int NumPassengers() const { return m_numOccupiedSlots; }
    void SetCarriageNumber(int n) { m_carriageNumber = n; }
    // The passengers sitting in it now, in seating order.
    std::vector<Passenger*> SeatedPassengers() const;

    void Start() override;

private:
    std::vector<platform::Ref<Passenger>> m_passengers;
    int m_carriageNumber = 0;
    int m_numOccupiedSlots = 0;
};
