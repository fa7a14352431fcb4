/*
 * Keeps one process-wide rate in an atomic, so threads read and write it without a lock.
 */
#include "platform/device/FrameRate.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> s_targetFrameRate{FrameRate::PLATFORM_DEFAULT};
}  // namespace

int FrameRate::GetTargetFrameRate() { return s_targetFrameRate.load(); }

void FrameRate::SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate.store(framesPerSecond); }

}  // namespace platform
