// The real transport: libcurl, opened when the first transport is made, on
// one worker thread that runs every transfer of this transport at once. TLS
// peer and host verification stay on, only http and https are spoken
// (redirects included) and every transfer obeys its request's stall limits,
// so none can hang for ever while a slow one that keeps moving is never cut.
// When libcurl cannot be opened, that is logged and every request completes
// as one that could not be attempted.
#pragma once

#include <memory>

#include "platform/web/Web.h"

namespace platform {

class CurlWebTransport final : public WebTransport {
public:
    static constexpr long MAX_REDIRECTS = 10;

    CurlWebTransport();
    // Stops the worker; transfers still running complete as lost connections.
    ~CurlWebTransport() override;
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    std::shared_ptr<WebOperation> Send(WebRequest request, WebCompletion onComplete) override;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace platform
