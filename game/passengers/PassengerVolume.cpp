/*
 * Hands out the seats of one car by number and turns each number into a place on the floor of its
 * box. AddPassenger starts the jump toward the next number, and AttachPassenger parents the figure
 * where PassengerPosition puts that seat. The taken count rises at the jump while the list grows
 * at attachment, so the two can differ.
 */
#include "game/passengers/PassengerVolume.h"

#include <algorithm>

#include "game/context/GameContext.h"
#include "game/passengers/Passenger.h"
#include "platform/objects/GameObject.h"

using platform::Mathf;
using platform::Vector3;

// Every Start of a frame runs before its Updates, so the seats are counted
// before the train hands any out.
void PassengerVolume::Start() {
    m_maxPassengers = GameContext::Of(*this).GetPassengers().NumPassengersPerCarriage();
    m_passengers.clear();
    m_numOccupiedSlots = 0;
}

bool PassengerVolume::AddPassenger(Passenger& passenger) {
    if (m_numOccupiedSlots >= m_maxPassengers) return false;
    // The count before the increment is the seat number, so the first passenger gets 0.
    passenger.StartJumpOn(*this, m_numOccupiedSlots);
    ++m_numOccupiedSlots;
    return true;
}

Vector3 PassengerVolume::PassengerPosition(int n) const {
    const Vector3 min = m_volume.min();
    const Vector3 max = m_volume.max();
    const int columns = m_numColumns;
    if (columns <= 1) {
        // A single seat sits in the middle of the box's length.
        const float along = m_maxPassengers > 1 ? static_cast<float>(n) / static_cast<float>(m_maxPassengers - 1) : 0.5f;
        return {m_volume.center.x, min.y, Mathf::Lerp(min.z, max.z, along)};
    }
    const int row = n / columns;
    const int column = n % columns;
    const int rows = m_maxPassengers / columns;
    const int rest = m_maxPassengers % columns;
    // Index of the last row, counting a partly filled one: 7 seats in 2 columns give 3, and 6 give
    // 2. At least 1, as it divides below.
    const int lastRow = std::max(1, rows + (rest > 0 ? 1 : 0) - 1);
    const bool mirrored = m_staggerRows && m_carriageNumber % 2 != 0;
    const int shownColumn = mirrored ? columns - 1 - column : column;
    const float x = Mathf::Lerp(min.x, max.x, static_cast<float>(shownColumn) / static_cast<float>(columns - 1));
    float z = Mathf::Lerp(min.z, max.z, static_cast<float>(row) / static_cast<float>(lastRow));
    // Tests the unmirrored column, so the shift follows the shorter column to either side. With 7
    // seats in 2 columns, seat 5 lies at 2/3 plus 1/6 of the length. Full rows leave no shorter
    // column and nothing shifts.
    if (m_staggerRows && column >= (rest > 0 ? rest : columns)) {
        z += (max.z - min.z) / (2.0f * static_cast<float>(lastRow));
    }
    return {x, min.y, z};
}

Vector3 PassengerVolume::PassengerWorldPosition(int n) const {
    return GetGameObject().GetTransform().TransformPoint(PassengerPosition(n));
}

void PassengerVolume::AttachPassenger(Passenger& passenger, int slot) {
    platform::Transform& figure = passenger.GetGameObject().GetTransform();
    // The parent comes first, as the position and rotation set next are local to it.
    figure.SetParent(&GetGameObject().GetTransform(), false);
    figure.SetLocalPosition(PassengerPosition(slot));
    figure.SetLocalRotation(platform::Quaternion::Identity());
    m_passengers.emplace_back(&passenger);
}

std::vector<Passenger*> PassengerVolume::SeatedPassengers() const {
    std::vector<Passenger*> seated;
    // Those who jumped off after the finish stay listed but sit no more.
    for (const auto& passenger : m_passengers) {
        if (passenger && passenger->IsSeated()) seated.push_back(passenger.Get());
    }
    return seated;
}
