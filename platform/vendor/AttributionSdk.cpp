/*
 * Hands out shared instances from a static map keyed by API key, and completes the simulated
 * connection in a posted callback. Changing the factory empties the map: holders of older
 * instances keep them, while later requests make new ones.
 */
#include "platform/vendor/AttributionSdk.h"

#include <map>
#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::vendor {

namespace {

struct Instances {
    AttributionSdk::Factory factory;
    std::map<std::string, std::shared_ptr<AttributionSdk>> byKey;
};

Instances& State() {
    static Instances instances;
    return instances;
}

}  // namespace

std::shared_ptr<AttributionSdk> AttributionSdk::GetInstance(const std::string& apiKey) {
    Instances& state = State();
    auto found = state.byKey.find(apiKey);
    if (found != state.byKey.end()) return found->second;
    std::shared_ptr<AttributionSdk> made =
        state.factory ? state.factory(apiKey) : std::make_shared<SimulatedAttributionSdk>();
    state.byKey.emplace(apiKey, made);
    return made;
}

void AttributionSdk::SetFactory(Factory factory) {
    State().factory = std::move(factory);
    State().byKey.clear();
}

void SimulatedAttributionSdk::Connect() {
    if (m_connecting || m_connected) return;
    m_connecting = true;
    // The weak pointer keeps a waiting callback from prolonging the instance's life; if it is gone
    // by then, nothing happens. shared_from_this needs the instance to be owned by a shared_ptr
    // already.
    MainThread::Post([weak = std::weak_ptr<AttributionSdk>(shared_from_this())] {
        const auto self = std::static_pointer_cast<SimulatedAttributionSdk>(weak.lock());
        if (self == nullptr) return;
        self->m_connecting = false;
        self->m_connected = true;
    });
}

}  // namespace platform::vendor
