// Base of the service wrappers: each wrapper is owned by one manager,
// builds the options and cache criteria of its requests and hands every
// outcome to that manager through the wrapper's own nested IDelegate:
//
//     class BankServer : public BaseServer {
//     public:
//         static constexpr const char* kTypeName = "TBServer.Requests.BankServer";
//         class IDelegate {
//         public:
//             virtual ~IDelegate() = default;
//             virtual void GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
//             virtual void GetBankFail() = 0;
//         };
//         explicit BankServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}
//         ...
//     private:
//         IDelegate* m_delegate;   // the owner, which outlives its wrapper
//     };
//
// The queue may answer after a wrapper is gone, so wrappers pass their
// callbacks through WhileAlive / FailureWhileAlive, which drop outcomes
// that arrive too late. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class BaseServer {
public:
    using ResponseObjectHandler = Server::ResponseObjectHandler;
    using ResponseCallback = Server::ResponseCallback;
    using ErrorCallback = Server::ErrorCallback;

    virtual ~BaseServer() = default;
    BaseServer(const BaseServer&) = delete;
    BaseServer& operator=(const BaseServer&) = delete;

    // Does nothing: queued requests run to their end.
    virtual void CancelRequests() {}

protected:
    // The group id is the full class name followed by the process-wide
    // count of wrappers made before this one.
    explicit BaseServer(std::string_view fullClassName);

    const std::string& GetRequestGroup() const { return m_requestGroupId; }

    // `callback`, run only while this wrapper lives.
    ResponseCallback WhileAlive(std::function<void(std::shared_ptr<ResponseObjectHandler>)> callback) const;
    // `callback` without the failure table, run only while this wrapper lives.
    ErrorCallback FailureWhileAlive(std::function<void()> callback) const;
    // `callback` with the failure table, run only while this wrapper lives.
    ErrorCallback FailureWhileAlive(std::function<void(const TBCore::Utils::JsonTable&)> callback) const;

private:
    std::string m_requestGroupId;
    // Expires with the wrapper; late callbacks see it gone.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);

    static inline int64_t s_instanceId = 0;
};

}  // namespace TBServer::Requests
