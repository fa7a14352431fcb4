// The pointer device: fingers by index, each with its position and whether it
// went down, is held, or went up this frame. The frame's state is sampled
// from the driver calls at the start of each frame (after main-thread
// dispatch), so a press made between two frames shows in the next one.
#pragma once

#include "platform/render/Math.h"

namespace platform {

class Input {
public:
    static constexpr int MAX_POINTERS = 10;

    static bool GetPointerDown(int index);  // went down this frame
    static bool GetPointerHeld(int index);  // down now
    static bool GetPointerUp(int index);    // went up this frame
    static Vector2 GetPointerPosition(int index);
    // Fingers held now.
    static int GetPointerCount();
    // The fingers that went down or up this frame, one bit per index.
    static unsigned PointersWentDownOrUp();
    // The fingers held now, one bit per index.
    static unsigned PointersHeld();

    // Driver for tests and the autopilot; an index outside 0..MAX_POINTERS-1
    // is ignored. A press and release between two frames shows as both down
    // and up in the next frame.
    static void SimulatePointerDown(int index, Vector2 position);
    static void SimulatePointerMove(int index, Vector2 position);
    static void SimulatePointerUp(int index);
    static void SimulatePointerUp(int index, Vector2 position);

    // Releases every finger without an up event and clears pending input.
    static void Reset();

    // Called by the engine each frame.
    static void Sample();
};

}  // namespace platform
