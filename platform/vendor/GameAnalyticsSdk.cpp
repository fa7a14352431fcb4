/*
 * Holds the SDK in use in one static pointer, filled with the simulated SDK when a request finds
 * it null, and completes simulated initialising in a posted callback.
 */
#include "platform/vendor/GameAnalyticsSdk.h"

#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::vendor {

namespace {

std::shared_ptr<GameAnalyticsSdk>& Current() {
    static std::shared_ptr<GameAnalyticsSdk> sdk;
    return sdk;
}

}  // namespace

std::shared_ptr<GameAnalyticsSdk> GameAnalyticsSdk::Get() {
    if (Current() == nullptr) Current() = std::make_shared<SimulatedGameAnalyticsSdk>();
    return Current();
}

void GameAnalyticsSdk::Set(std::shared_ptr<GameAnalyticsSdk> sdk) { Current() = std::move(sdk); }

void SimulatedGameAnalyticsSdk::Initialize() {
    // The first flag covers the wait for the callback and the second the time after it, so
    // repeated calls post one callback.
    if (m_initializing || m_initialized) return;
    m_initializing = true;
    MainThread::Post([weak = std::weak_ptr<GameAnalyticsSdk>(shared_from_this())] {
        const auto self = std::static_pointer_cast<SimulatedGameAnalyticsSdk>(weak.lock());
        if (self == nullptr) return;
        self->m_initializing = false;
        self->m_initialized = true;
    });
}

}  // namespace platform::vendor
