/*
 * Holds the flag in one atomic; relaxed order is enough because it publishes no other data.
 */
#include "platform/device/AirplaneMode.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> s_on{false};

}  // namespace

bool AirplaneMode::IsOn() { return s_on.load(std::memory_order_relaxed); }

void AirplaneMode::Set(bool on) { s_on.store(on, std::memory_order_relaxed); }

}  // namespace platform
