/*
 * Holds the reported state in one atomic. Relaxed order is enough because the value stands alone
 * and announces no other data to its readers.
 */
#include "platform/device/Reachability.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<NetworkReachability> s_reachability{NetworkReachability::NotReachable};

}  // namespace

NetworkReachability Reachability::GetInternetReachability() {
    return s_reachability.load(std::memory_order_relaxed);
}

void Reachability::SetInternetReachability(NetworkReachability reachability) {
    s_reachability.store(reachability, std::memory_order_relaxed);
}

}  // namespace platform
