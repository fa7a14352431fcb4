/*
 * Turns driver calls, which may come at any point between frames, into one steady state per frame.
 * The Simulate calls write only to the raw side; Sample copies it to the sampled side, which the
 * getters read, and then clears the raw edges. A reader therefore sees no change from a driver
 * call until the next Sample.
 */
#include "platform/ui/Input.h"

#include <array>

namespace platform {

namespace {

struct Pointer {
    bool down = false;
    bool held = false;
    bool up = false;
    Vector2 position;
};

// What the driver did since the last sample.
struct RawPointer {
    // Lasts from sample to sample, while the two edges below are cleared by each copy.
    bool pressed = false;
    bool wentDown = false;
    bool wentUp = false;
    Vector2 position;
};

struct InputState {
    std::array<Pointer, Input::MAX_POINTERS> sampled;
    std::array<RawPointer, Input::MAX_POINTERS> raw;
    // Of the sampled fingers, one bit per index.
    unsigned wentDownOrUp = 0;
    unsigned held = 0;
    // A driver call since the last sample.
    bool rawChanged = false;
};

InputState& State() {
    static InputState state;
    return state;
}

bool IsValid(int index) { return index >= 0 && index < Input::MAX_POINTERS; }

// An index out of range reads as a finger that is neither down, held nor up, so the getters need
// no check of their own.
const Pointer& Sampled(int index) {
    static const Pointer none;
    return IsValid(index) ? State().sampled[static_cast<size_t>(index)] : none;
}

}  // namespace

bool Input::GetPointerDown(int index) { return Sampled(index).down; }
bool Input::GetPointerHeld(int index) { return Sampled(index).held; }
bool Input::GetPointerUp(int index) { return Sampled(index).up; }
Vector2 Input::GetPointerPosition(int index) { return Sampled(index).position; }

int Input::GetPointerCount() {
    int count = 0;
    for (const Pointer& pointer : State().sampled) count += pointer.held ? 1 : 0;
    return count;
}

unsigned Input::PointersWentDownOrUp() { return State().wentDownOrUp; }

unsigned Input::PointersHeld() { return State().held; }

void Input::SimulatePointerDown(int index, Vector2 position) {
    if (!IsValid(index)) return;
    State().rawChanged = true;
    RawPointer& raw = State().raw[static_cast<size_t>(index)];
    // A second press without a release only moves the finger. A held finger released and pressed
    // again before the sample shows down, held and up together.
    if (!raw.pressed) raw.wentDown = true;
    raw.pressed = true;
    raw.position = position;
}

void Input::SimulatePointerMove(int index, Vector2 position) {
    if (!IsValid(index)) return;
    State().rawChanged = true;
    State().raw[static_cast<size_t>(index)].position = position;
}

void Input::SimulatePointerUp(int index) {
    if (!IsValid(index)) return;
    State().rawChanged = true;
    RawPointer& raw = State().raw[static_cast<size_t>(index)];
    // Releasing a finger that is not pressed makes no up edge.
    if (raw.pressed) raw.wentUp = true;
    raw.pressed = false;
}

void Input::SimulatePointerUp(int index, Vector2 position) {
    if (!IsValid(index)) return;
    State().rawChanged = true;
    State().raw[static_cast<size_t>(index)].position = position;
    SimulatePointerUp(index);
}

// Replaces the sampled side too, so the getters change at once, without waiting for Sample.
void Input::Reset() { State() = InputState{}; }

void Input::Sample() {
    InputState& state = State();
    // With no driver call since a sample without edges, a new one is the same.
    if (!state.rawChanged && state.wentDownOrUp == 0) return;
    state.wentDownOrUp = 0;
    state.held = 0;
    for (size_t i = 0; i < state.raw.size(); ++i) {
        RawPointer& raw = state.raw[i];
        // A tap between two samples gives down and up true and held false. The next sample still
        // runs, because wentDownOrUp is set, and clears both edges.
        state.sampled[i] = {raw.wentDown, raw.pressed, raw.wentUp, raw.position};
        // Fingers 0 and 2 give 1 | 4 = 5.
        if (raw.wentDown || raw.wentUp) state.wentDownOrUp |= 1u << i;
        if (raw.pressed) state.held |= 1u << i;
        raw.wentDown = false;
        raw.wentUp = false;
    }
    state.rawChanged = false;
}

}  // namespace platform
