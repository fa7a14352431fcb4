/*
 * Keeps one process-wide SDK, filled with the simulated one on first use, and completes that SDK's
 * initialising through a task posted to the main thread.
 */
#include "platform/vendor/SocialNetworkSdk.h"

#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::vendor {

namespace {

std::shared_ptr<SocialNetworkSdk>& Current() {
    static std::shared_ptr<SocialNetworkSdk> sdk;
    return sdk;
}

}  // namespace

std::shared_ptr<SocialNetworkSdk> SocialNetworkSdk::Get() {
    if (Current() == nullptr) Current() = std::make_shared<SimulatedSocialNetworkSdk>();
    return Current();
}

void SocialNetworkSdk::Set(std::shared_ptr<SocialNetworkSdk> sdk) { Current() = std::move(sdk); }

void SimulatedSocialNetworkSdk::Init(const SocialNetworkSettings& /*settings*/, std::function<void()> onInitComplete) {
    // The task holds only a weak reference, so an SDK that was replaced and released before the
    // task runs is not kept alive, and its callback is dropped.
    MainThread::Post([weak = std::weak_ptr<SocialNetworkSdk>(shared_from_this()),
                      callback = std::move(onInitComplete)] {
        const auto self = std::static_pointer_cast<SimulatedSocialNetworkSdk>(weak.lock());
        if (self == nullptr) return;
        self->m_initialized = true;
        if (callback) callback();
    });
}

}  // namespace platform::vendor
