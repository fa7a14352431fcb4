// Hands work from other threads to the main thread.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

class MainThread {
public:
    // Thread-safe. Runs at the start of the next frame, in the order posted;
    // work posted while that dispatch runs waits for the frame after. Work
    // that throws is logged and the rest still runs.
    static void Post(std::function<void()> work);
    static size_t PendingCount();

    // Called by the engine at the start of each frame.
    static void Dispatch();
};

}  // namespace platform
