/*
 * Moves a figure through its jumps, both run by one timer that Update() advances while it is not
 * negative. Starting a jump records the start position and sets the timer to 0; the jump type then
 * picks the curves. A finished jump on hands the figure to its volume, and a jump off ends at a
 * fixed spot in the world.
 */
#include "game/passengers/Passenger.h"

#include <algorithm>

#include "game/passengers/PassengerVolume.h"
#include "platform/frame/Random.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"

void Passenger::Start() {
    if (!m_meshes.empty()) EnableMeshNum(platform::Random::Range(0, static_cast<int>(m_meshes.size())));
}

void Passenger::EnableMeshNum(int n) {
    for (size_t i = 0; i < m_meshes.size(); ++i) {
        // A number outside the list hides every model.
        if (m_meshes[i]) m_meshes[i]->SetActive(static_cast<int>(i) == n);
    }
}

void Passenger::StartJumpOn(PassengerVolume& volume, int slot) {
    m_jumpOnVolume.Reset(&volume);
    m_jumpOnSlot = slot;
    m_jumpTimer = 0.0f;
    m_startJumpPos = GetGameObject().GetTransform().GetPosition();
    m_jumpType = JumpType::JumpOn;
}

void Passenger::Disembark(platform::Vector3 normal) {
    // Leaving the parent comes before the start position is read, so the moving carriage no longer
    // affects the jump.
    GetGameObject().GetTransform().SetParent(nullptr, true);
    m_seated = false;
    m_jumpTimer = 0.0f;
    m_jumpOffNormal = normal;
    m_startJumpPos = GetGameObject().GetTransform().GetPosition();
    m_jumpType = JumpType::JumpOff;
}

void Passenger::Update() {
    if (m_jumpTimer < 0.0f) return;
    const float dt = platform::Time::deltaTime();
    if (m_jumpType == JumpType::JumpOn) {
        DoJumpOn(dt);
    } else {
        DoJumpOff(dt);
    }
}

void Passenger::DoJumpOn(float dt) {
    PassengerVolume* volume = m_jumpOnVolume.Get();
    // Its train went while it was in the air: it lands where it is.
    if (volume == nullptr) {
        m_jumpTimer = -1.0f;
        return;
    }
    // The cap makes the timer land on exactly 1, which the equality test below relies on: 0.9 plus
    // a 0.05 second frame at speed 4 would be 1.1. At that speed a jump takes a quarter of a
    // second.
    m_jumpTimer = std::min(m_jumpTimer + dt * m_jumpOnSpeed, 1.0f);
    const platform::Vector3 target = volume->PassengerWorldPosition(m_jumpOnSlot);
    // Clamped: a curve that overshoots never carries the figure past its seat.
    const platform::Vector3 p = platform::Vector3::Lerp(m_startJumpPos, target, m_jumpOnXCurve.Evaluate(m_jumpTimer));
    GetGameObject().GetTransform().SetPosition(
        {p.x, p.y + m_jumpOnYCurve.Evaluate(m_jumpTimer) * m_jumpOnHeight, p.z});
    if (m_jumpTimer == 1.0f) {
        // The jump is marked as over before the volume takes the figure, so the volume sees it
        // seated and Update() no longer moves it.
        m_jumpTimer = -1.0f;
        m_seated = true;
        volume->AttachPassenger(*this, m_jumpOnSlot);
    }
}

void Passenger::DoJumpOff(float dt) {
    // The timer stays at 1 after landing, so later updates set the same resting position again.
    m_jumpTimer = std::min(m_jumpTimer + dt * m_jumpOffSpeed, 1.0f);
    const float along = m_jumpOffXCurve.Evaluate(m_jumpTimer) * m_jumpOffLength;
    GetGameObject().GetTransform().SetPosition(
        m_startJumpPos + platform::Vector3{m_jumpOffNormal.x * along,
                                           m_jumpOffYCurve.Evaluate(m_jumpTimer) * m_jumpOffHeight,
                                           m_jumpOffNormal.z * along});
}
