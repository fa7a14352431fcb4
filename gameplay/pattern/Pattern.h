// Chains every PatternMovement on its object into an endless sequence, in
// component order, forwards or ping-pong. The time a movement overshoots
// its end carries into the next one, so the sequence does not drift.
#pragma once

#include <vector>

#include "gameplay/pattern/PatternMovement.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class Pattern : public platform::Cloneable<Pattern> {
public:
    static constexpr const char* kTypeName = "TBGameplay.Pattern";
    // Steps a search for the next movement may take: skipping movements
    // that a head start passes over, or that last no time at all.
    static constexpr int MAX_SEARCH_STEPS = 10000;

    // Advances to the next movement and plays it.
    void PlayPattern() { PlayNext(); }
    // Stops the current movement where it is; PlayPattern goes on with the next.
    void StopPattern();
    // -1 before the first movement.
    int CurrentIndex() const { return m_current; }

    void Awake() override;
    void Start() override;

    static constexpr auto References() { return platform::ReferenceList(&Pattern::m_movements); }

    // Set by the scene.
    float m_speedMultiplier = 1.0f;
    // The authored head start; later the time carried over.
    float m_timeOffset = 0.0f;
    bool m_pingpong = false;
    bool m_playOnStart = true;

private:
    // carried: the offset is time carried over from this frame's end of a
    // movement, which the next one must not count again.
    void PlayNext(bool carried = false);
    // The next movement in the pattern's direction: past the last it wraps,
    // or turns back with ping-pong; before the first it turns forwards.
    void Advance();
    void OnMovementEnded(float overshoot);

    std::vector<platform::Ref<PatternMovement>> m_movements;
    int m_current = -1;
    bool m_backWards = false;
};

}  // namespace TBGameplay
