/*
 * Gives each wrapper its own request group name and guards its callbacks against late answers.
 * Each guarded callback holds a weak pointer to m_alive, which expires with the wrapper, so
 * holding a callback never keeps a wrapper's token alive.
 */
#include "server/requests/BaseServer.h"

#include <utility>

namespace TBServer::Requests {

// The suffix is read before the body raises the counter: the first wrapper gets 0, the next 1,
// whatever their classes.
BaseServer::BaseServer(std::string_view fullClassName)
    : m_requestGroupId(std::string(fullClassName) + std::to_string(s_instanceId)) {
    ++s_instanceId;
}

BaseServer::ResponseCallback BaseServer::WhileAlive(
    std::function<void(std::shared_ptr<ResponseObjectHandler>)> callback) const {
    return [alive = std::weak_ptr<const int>(m_alive),
            callback = std::move(callback)](std::shared_ptr<ResponseObjectHandler> handler) {
        // An empty callback is skipped too, since calling an empty std::function throws.
        if (alive.expired() || !callback) return;
        callback(std::move(handler));
    };
}

BaseServer::ErrorCallback BaseServer::FailureWhileAlive(std::function<void()> callback) const {
    return
        [alive = std::weak_ptr<const int>(m_alive), callback = std::move(callback)](const TBCore::Utils::JsonTable&) {
            if (alive.expired() || !callback) return;
            callback();
        };
}

BaseServer::ErrorCallback BaseServer::FailureWhileAlive(
    std::function<void(const TBCore::Utils::JsonTable&)> callback) const {
    return [alive = std::weak_ptr<const int>(m_alive),
            callback = std::move(callback)](const TBCore::Utils::JsonTable& failure) {
        if (alive.expired() || !callback) return;
        callback(failure);
    };
}

}  // namespace TBServer::Requests
