// Asynchronous web requests. A transport carries each request on a thread
// of its own and hands the outcome to the main thread (MainThread::Post), so
// the completion runs at the start of a later frame. The default transport
// is libcurl with TLS peer and host verification on; tests put a scripted
// transport in its place (FakeWebTransport).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct WebRequest {
    static constexpr float DEFAULT_TIMEOUT_SECONDS = 30.0f;

    std::string method = "GET";
    std::string url;
    // Sent in this order; a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as it stands when not empty.
    std::string body;
    // The whole transfer, connection included; not positive: no limit.
    float timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
};

struct WebResponse {
    // The answer's HTTP status; 0 when no answer arrived (no connection, a
    // failed or timed-out transfer).
    int status = 0;
    // The downloaded bytes; always empty when the transfer failed, so a
    // half-received answer is never taken for a whole one.
    std::string body;
    // Empty when the transfer succeeded with a status below 400; else the
    // transport's error text, or the answer's status line for an HTTP error.
    std::string error;
};

// The progress of one transfer, readable from any thread while it runs.
class WebOperation {
public:
    // 0 to 1; 0 while the total is unknown.
    float GetUploadProgress() const;
    float GetDownloadProgress() const;
    uint64_t GetDownloadedBytes() const;
    bool IsDone() const;

    // Reported by the transport.
    void ReportProgress(uint64_t uploaded, uint64_t uploadTotal, uint64_t downloaded, uint64_t downloadTotal);
    void MarkDone();

private:
    std::atomic<uint64_t> m_uploaded{0};
    std::atomic<uint64_t> m_uploadTotal{0};
    std::atomic<uint64_t> m_downloaded{0};
    std::atomic<uint64_t> m_downloadTotal{0};
    std::atomic<bool> m_done{false};
};

// Called once, on the main thread, whatever the outcome. No response means
// the transport could not attempt the request at all (a malformed address,
// an unsupported scheme, no transfer to be had); an unreachable back end is
// a response with status 0.
using WebCompletion = std::function<void(std::optional<WebResponse>)>;

class WebTransport {
public:
    virtual ~WebTransport() = default;
    // Thread-safe. Returns at once; the completion follows on a later frame.
    virtual std::shared_ptr<WebOperation> Send(WebRequest request, WebCompletion onComplete) = 0;
};

class Web {
public:
    // The transport in use; the libcurl transport, made on first use, unless
    // another was set. Main thread only, as SetTransport.
    static std::shared_ptr<WebTransport> GetTransport();
    // Null puts the libcurl transport back.
    static void SetTransport(std::shared_ptr<WebTransport> transport);
};

}  // namespace platform
