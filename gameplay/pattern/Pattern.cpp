#include "gameplay/pattern/Pattern.h"

#include <string>

#include "platform/frame/Log.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"

namespace TBGameplay {

void Pattern::Awake() {
    m_movements.clear();
    for (PatternMovement* movement : GetGameObject().GetComponents<PatternMovement>()) m_movements.emplace_back(movement);
}

void Pattern::Start() {
    if (m_playOnStart) PlayNext();
}

void Pattern::StopPattern() {
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size())) return;
    if (PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get()) movement->Stop(false);
}

void Pattern::Advance() {
    const int last = static_cast<int>(m_movements.size()) - 1;
    m_current += m_backWards ? -1 : 1;
    if (m_current > last) {
        if (m_pingpong) {
            m_backWards = true;
            m_current = last;
        } else {
            m_current = 0;
        }
    } else if (m_current < 0) {
        m_backWards = false;
        m_current = 0;
    }
}

void Pattern::PlayNext(bool carried) {
    if (m_movements.empty()) return;
    // A loop, not a chain of calls: movements that all last no time (or a
    // head start before a movement of no time) never give one to start, and
    // the search gives up rather than going on for ever.
    for (int step = 0; step < MAX_SEARCH_STEPS; ++step) {
        Advance();
        PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get();
        if (movement == nullptr) continue;
        const float offset = m_timeOffset;
        const float duration = movement->Duration();
        if (offset < 0.0f) {
            // Going forwards the next step selects this movement again.
            m_current -= 1;
            m_timeOffset = offset + duration;
            continue;
        }
        if (offset >= duration) {
            m_timeOffset = offset - duration;
            continue;
        }
        auto continuation = [self = platform::Ref<Pattern>(this)](float overshoot) {
            if (self) self->OnMovementEnded(overshoot);
        };
        if (m_backWards) {
            movement->PlayBackwards(continuation, offset, m_speedMultiplier);
        } else {
            movement->Play(continuation, offset, m_speedMultiplier);
        }
        // Whether the movement comes before or after the one that ended in
        // the frame's order, it first steps in the next frame.
        if (carried) movement->m_countedFrame = platform::Time::frameCount();
        return;
    }
    platform::Log::Warning(std::string(kTypeName) + " on '" + GetName() + "': found no movement to play; it stops");
}

void Pattern::OnMovementEnded(float overshoot) {
    m_timeOffset = overshoot;
    PlayNext(true);
}

}  // namespace TBGameplay
