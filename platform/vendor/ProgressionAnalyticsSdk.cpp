/*
 * Shares one SDK through a static pointer that Get fills whenever it is null, so setting null
 * takes effect at the next request. The simulated SDK reports itself initialised only once its
 * posted callback has run.
 */
#include "platform/vendor/ProgressionAnalyticsSdk.h"

#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::vendor {

namespace {

std::shared_ptr<ProgressionAnalyticsSdk>& Current() {
    static std::shared_ptr<ProgressionAnalyticsSdk> sdk;
    return sdk;
}

}  // namespace

std::shared_ptr<ProgressionAnalyticsSdk> ProgressionAnalyticsSdk::Get() {
    if (Current() == nullptr) Current() = std::make_shared<SimulatedProgressionAnalyticsSdk>();
    return Current();
}

void ProgressionAnalyticsSdk::Set(std::shared_ptr<ProgressionAnalyticsSdk> sdk) { Current() = std::move(sdk); }

void SimulatedProgressionAnalyticsSdk::Initialize() {
    if (m_initializing || m_initialized) return;
    m_initializing = true;
    // Holds the object weakly: if it was replaced and released before the callback runs, lock()
    // gives null and the callback does nothing.
    MainThread::Post([weak = std::weak_ptr<ProgressionAnalyticsSdk>(shared_from_this())] {
        const auto self = std::static_pointer_cast<SimulatedProgressionAnalyticsSdk>(weak.lock());
        if (self == nullptr) return;
        self->m_initializing = false;
        self->m_initialized = true;
    });
}

}  // namespace platform::vendor
