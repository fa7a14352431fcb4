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
    bool pressed = false;
    bool wentDown = false;
    bool wentUp = false;
    Vector2 position;
};

struct InputState {
    std::array<Pointer, Input::MAX_POINTERS> sampled;
    std::array<RawPointer, Input::MAX_POINTERS> raw;
};

InputState& State() {
    static InputState state;
    return state;
}

bool IsValid(int index) { return index >= 0 && index < Input::MAX_POINTERS; }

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

unsigned Input::PointersWentDownOrUp() {
    unsigned pointers = 0;
    for (size_t index = 0; index < State().sampled.size(); ++index) {
        const Pointer& pointer = State().sampled[index];
        if (pointer.down || pointer.up) pointers |= 1u << index;
    }
    return pointers;
}

void Input::SimulatePointerDown(int index, Vector2 position) {
    if (!IsValid(index)) return;
    RawPointer& raw = State().raw[static_cast<size_t>(index)];
    if (!raw.pressed) raw.wentDown = true;
    raw.pressed = true;
    raw.position = position;
}

void Input::SimulatePointerMove(int index, Vector2 position) {
    if (!IsValid(index)) return;
    State().raw[static_cast<size_t>(index)].position = position;
}

void Input::SimulatePointerUp(int index) {
    if (!IsValid(index)) return;
    RawPointer& raw = State().raw[static_cast<size_t>(index)];
    if (raw.pressed) raw.wentUp = true;
    raw.pressed = false;
}

void Input::SimulatePointerUp(int index, Vector2 position) {
    if (!IsValid(index)) return;
    State().raw[static_cast<size_t>(index)].position = position;
    SimulatePointerUp(index);
}

void Input::Reset() { State() = InputState{}; }

void Input::Sample() {
    InputState& state = State();
    for (size_t i = 0; i < state.raw.size(); ++i) {
        RawPointer& raw = state.raw[i];
        state.sampled[i] = {raw.wentDown, raw.pressed, raw.wentUp, raw.position};
        raw.wentDown = false;
        raw.wentUp = false;
    }
}

}  // namespace platform
