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
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// When the transport gives up on a transfer, which then ends as a lost
// connection: only once it has stalled. An answer whose bytes keep coming is
// never cut, however long it takes as a whole.
struct StallLimits {
    static constexpr float DEFAULT_CONNECT_TIMEOUT_SECONDS = 30.0f;
    static constexpr int32_t DEFAULT_LOW_SPEED_BYTES_PER_SECOND = 1;
    static constexpr int32_t DEFAULT_LOW_SPEED_WINDOW_SECONDS = 30;

    // Reaching the peer; not positive: the transport's own limit.
    float connectTimeoutSeconds = DEFAULT_CONNECT_TIMEOUT_SECONDS;
    // Cut when fewer bytes than this a second move, either way, for the
    // whole window (waiting for the first byte of the answer included).
    // Either not positive: never cut for being slow.
    int32_t lowSpeedBytesPerSecond = DEFAULT_LOW_SPEED_BYTES_PER_SECOND;
    int32_t lowSpeedWindowSeconds = DEFAULT_LOW_SPEED_WINDOW_SECONDS;

    bool CutsSlowTransfers() const { return lowSpeedBytesPerSecond > 0 && lowSpeedWindowSeconds > 0; }

    // No limit: only the caller's own time-out ends the transfer.
    static StallLimits None();
    // What new requests carry: the defaults above unless configured.
    // Thread-safe.
    static StallLimits Configured();
    static void Configure(StallLimits limits);
};

struct WebRequest {
    std::string method = "GET";
    std::string url;
    // Sent in this order; a name may repeat.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as it stands when not empty.
    std::string body;
    StallLimits stall = StallLimits::Configured();
};

struct WebResponse {
    // The answer's HTTP status; 0 when no answer arrived (no connection, a
    // failed or stalled transfer).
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
    // The address as it may be shown or logged: without a user part
    // ("user:password@") or a query, which carry credentials and signatures.
    static std::string ShownAddress(std::string_view url);
};

}  // namespace platform
