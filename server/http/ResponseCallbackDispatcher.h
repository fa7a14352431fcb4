// Calls the completion actions of finished HTTP requests on the main
// thread, in the order their transfers ended, once per frame. Its queue is
// synchronised and lives in static storage, so completions queued while its
// object is being made again are not lost.
#pragma once

#include <memory>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace HTTP {

class Request;

class ResponseCallbackDispatcher : public platform::Component {
public:
    static constexpr const char* kTypeName = "HTTP.ResponseCallbackDispatcher";
    static constexpr const char* OBJECT_NAME = "HTTPResponseCallbackDispatcher";

    // The dispatcher, made on first use and again when its object was
    // destroyed; it survives scene loads. Main thread only.
    static ResponseCallbackDispatcher& Singleton();
    // Thread-safe.
    static void Enqueue(std::shared_ptr<Request> request);

    void Update() override;

private:
    static inline platform::Ref<ResponseCallbackDispatcher> s_singleton;
};

}  // namespace HTTP
