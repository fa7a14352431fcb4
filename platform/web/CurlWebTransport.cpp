/*
 * Sends web requests through libcurl on one worker thread and hands each outcome back on the main
 * thread. Send wraps a request in a Transfer and queues it with the Worker, whose thread
 * configures an easy handle, drives it through the multi handle and builds the response. The queue
 * and the stop flag are guarded by a mutex, while running transfers belong to the worker thread. A
 * request that was never attempted completes without a response; one that failed under way or was
 * cut off by closing completes with a response that carries an error.
 */
#include "platform/web/CurlWebTransport.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/frame/Log.h"
#include "platform/frame/MainThread.h"
#include "platform/web/CurlLibrary.h"

namespace platform {

namespace {

// The longest single wait in Run; socket activity, libcurl's own timers or a wakeup end it
// earlier.
constexpr long POLL_MILLIS = 1000;
constexpr const char* CLOSED_TEXT = "The web transport was closed";

// Only reached once the library is open: every handle comes from it.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

// RFC 7230 token characters: anything else in a method would break the
// request line.
bool IsToken(const std::string& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        if (c >= '0' && c <= '9') return true;
        // Setting bit 0x20 maps A-Z onto a-z, so one range test covers both: 'G' is 0x47 and
        // becomes 0x67, 'g'.
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
        return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// A line break in a header value would end that header early and turn the rest into another one.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string TrimLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    return std::string(line);
}

// Codes that mean the request never became a transfer.
bool WasNotAttempted(CURLcode code) {
    // ResponseFor turns these into an empty optional, which keeps a request that was not sent
    // apart from one that failed under way.
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_FAILED_INIT:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_NOT_BUILT_IN:
            return true;
        default:
            return false;
    }
}

// A missing page, for example, is logged with the outcome "404 (HTTP/1.1 404 Not Found)", and a
// failed connection as "no answer" followed by libcurl's text.
void LogOutcome(const WebRequest& request, const std::optional<WebResponse>& response) {
    const std::string address = Web::ShownAddress(request.url);
    std::string outcome = "not sent";
    if (response) outcome = response->status != 0 ? std::to_string(response->status) : "no answer";
    if (response && !response->error.empty()) outcome += " (" + response->error + ")";
    Log::Debug("Web: " + request.method + " " + address + " -> " + outcome);
}

// One request on its way: the easy handle and everything it points into.
struct Transfer {
    WebRequest request;
    WebCompletion onComplete;
    std::shared_ptr<WebOperation> operation;

    CURL* easy = nullptr;
    // libcurl keeps a pointer to this list, not a copy, so it is freed only with the transfer.
    curl_slist* headers = nullptr;
    std::string received;
    std::string statusLine;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (headers != nullptr) Curl().slistFreeAll(headers);
        if (easy != nullptr) Curl().easyCleanup(easy);
    }

    // Hands the outcome to the main thread, once.
    void Complete(std::optional<WebResponse> response) {
        LogOutcome(request, response);
        // Runs on the calling thread before the post, so the operation is marked done before the
        // callback can run.
        operation->MarkDone();
        MainThread::Post([callback = std::move(onComplete), result = std::move(response)]() mutable {
            if (callback) callback(std::move(result));
        });
    }
};

// libcurl delivers the body in pieces of size * count bytes, without a terminating null. Returning
// any other count would make it abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* target) {
    static_cast<Transfer*>(target)->received.append(data, size * count);
    return size * count;
}

// Keeps the status line of the last answer (redirects bring several).
size_t OnHeader(char* data, size_t size, size_t count, void* target) {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) static_cast<Transfer*>(target)->statusLine = TrimLine(line);
    return size * count;
}

int OnProgress(void* target, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
               curl_off_t uploaded) {
    // libcurl counts in a signed type; raising negatives to 0 keeps the cast from wrapping to a
    // huge number.
    auto asBytes = [](curl_off_t value) { return static_cast<uint64_t>(std::max<curl_off_t>(value, 0)); };
    // libcurl passes downloads first and totals before counts, while ReportProgress is given
    // uploads first and counts before totals.
    static_cast<Transfer*>(target)->operation->ReportProgress(asBytes(uploaded), asBytes(uploadTotal),
                                                              asBytes(downloaded), asBytes(downloadTotal));
    // Any value but 0 would in general abort the transfer.
    return 0;
}

// libcurl does not copy the body given as POSTFIELDS, so it points into transfer.request, which
// must stay unchanged until the transfer ends. The explicit size lets a body contain zero bytes.
bool SetMethodAndBody(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const WebRequest& request = transfer.request;
    // A GET with a body goes on to the custom method below, because POSTFIELDS alone would make
    // libcurl send a POST.
    if (request.method == "GET" && request.body.empty()) {
        return Curl().easySetOpt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    // NOBODY keeps libcurl from waiting for an answer body, which HEAD does not bring.
    if (request.method == "HEAD") return Curl().easySetOpt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
    if (Curl().easySetOpt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()) != CURLE_OK) return false;
    if (request.body.empty() && request.method != "POST") return true;
    // An empty POST still says so, rather than waiting for a body to read.
    return Curl().easySetOpt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())) ==
               CURLE_OK &&
           Curl().easySetOpt(easy, CURLOPT_POSTFIELDS, request.body.c_str()) == CURLE_OK;
}

bool SetHeaders(Transfer& transfer) {
    // No "Expect: 100-continue" round trip before large bodies.
    transfer.headers = Curl().slistAppend(transfer.headers, "Expect:");
    for (const auto& [name, value] : transfer.request.headers) {
        // One bad header refuses the whole request, which then completes as not sent.
        if (!IsToken(name) || HasLineBreak(value)) return false;
        // "name;" is how libcurl sends a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A failed append returns null and leaves the old list intact, so the result is tested
        // before it replaces the list that ~Transfer frees.
        curl_slist* grown = Curl().slistAppend(transfer.headers, line.c_str());
        if (grown == nullptr) return false;
        transfer.headers = grown;
    }
    return transfer.headers != nullptr &&
           Curl().easySetOpt(transfer.easy, CURLOPT_HTTPHEADER, transfer.headers) == CURLE_OK;
}

// No limit on the whole transfer: a slow answer that keeps coming is not
// cut, only one that stalls.
bool SetStallLimits(Transfer& transfer) {
    const StallLimits& stall = transfer.request.stall;
    CURL* easy = transfer.easy;
    // Zero or less leaves libcurl's default connect timeout in force.
    if (stall.connectTimeoutSeconds > 0.0f) {
        // Rounded up because libcurl reads 0 as "use the default": 0.0004 seconds is 0.4 ms and
        // becomes 1. The cap keeps the number within a 32-bit long.
        const double millis =
            std::min(std::ceil(static_cast<double>(stall.connectTimeoutSeconds) * 1000.0), 2'000'000'000.0);
        if (Curl().easySetOpt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(millis)) != CURLE_OK) return false;
    }
    // The two limits work as a pair: libcurl aborts once the speed has stayed below the byte rate
    // for the length of the window.
    if (!stall.CutsSlowTransfers()) return true;
    return Curl().easySetOpt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(stall.lowSpeedBytesPerSecond)) ==
               CURLE_OK &&
           Curl().easySetOpt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall.lowSpeedWindowSeconds)) == CURLE_OK;
}

// The options store addresses inside the Transfer, so it must stay at one place in memory until
// its handle is cleaned up; moving the unique_ptr that owns it is fine. A single refused option
// fails the request.
bool Configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    if (!IsToken(transfer.request.method)) return false;
    // NOSIGNAL matters because this runs on a worker thread, where libcurl might otherwise use
    // signals to time out name lookups. The redirect protocols are limited separately from those
    // of the first address. NOPROGRESS must be 0 for OnProgress to be called at all.
    const bool ok = Curl().easySetOpt(easy, CURLOPT_URL, transfer.request.url.c_str()) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_MAXREDIRS, CurlWebTransport::MAX_REDIRECTS) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_ERRORBUFFER, transfer.errorText) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK &&
                    Curl().easySetOpt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    return ok && SetStallLimits(transfer) && SetMethodAndBody(transfer) && SetHeaders(transfer);
}

std::optional<WebResponse> ResponseFor(Transfer& transfer, CURLcode code) {
    if (WasNotAttempted(code)) return std::nullopt;
    WebResponse response;
    // A failed transfer keeps status 0 and leaves out whatever part of the body had arrived.
    if (code != CURLE_OK) {
        response.error = transfer.errorText[0] != '\0' ? transfer.errorText : Curl().easyStrError(code);
        return response;
    }
    long status = 0;
    Curl().easyGetInfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.received);
    // To libcurl a 4xx or 5xx answer is a finished transfer, so the error is set here, next to the
    // status and body the server sent.
    if (response.status >= 400) {
        response.error = transfer.statusLine.empty() ? "HTTP error " + std::to_string(status) : transfer.statusLine;
    }
    return response;
}

}  // namespace

// Owns the multi handle and the thread that drives it. Without a multi handle no thread is
// started, and Add completes each transfer at once without a response.
class CurlWebTransport::Worker {
public:
    Worker() : m_multi(CurlLibrary::Get() != nullptr ? Curl().multiInit() : nullptr) {
        // Started in the constructor's body because Run uses the other members, which are all
        // constructed by then.
        if (m_multi != nullptr) m_thread = std::thread([this] { Run(); });
    }

    // The order matters: the flag is set under the lock, the wakeup ends a wait in progress, and
    // the join lets Run close its running transfers. Only then can the queue be read without the
    // lock and the multi handle be cleaned up.
    ~Worker() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        if (m_multi != nullptr) Curl().multiWakeup(m_multi);
        if (m_thread.joinable()) m_thread.join();
        for (auto& transfer : m_incoming) transfer->Complete(ClosedResponse());
        if (m_multi != nullptr) Curl().multiCleanup(m_multi);
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Add(std::unique_ptr<Transfer> transfer) {
        if (m_multi == nullptr) {
            transfer->Complete(std::nullopt);
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_incoming.push_back(std::move(transfer));
        }
        // If the worker is not waiting yet, the wakeup makes its next poll return at once, so a
        // transfer queued just after TakeIncoming is not left for up to POLL_MILLIS.
        Curl().multiWakeup(m_multi);
    }

private:
    static WebResponse ClosedResponse() { return WebResponse{0, {}, CLOSED_TEXT}; }

    void Run() {
        while (TakeIncoming()) {
            int running = 0;
            Curl().multiPerform(m_multi, &running);
            FinishDone();
            Curl().multiPoll(m_multi, nullptr, 0, POLL_MILLIS, nullptr);
        }
        for (auto& [easy, transfer] : m_running) {
            // The easy handle has to leave the multi handle before ~Transfer cleans it up, which
            // clearing the map sets off.
            Curl().multiRemoveHandle(m_multi, easy);
            transfer->Complete(ClosedResponse());
        }
        m_running.clear();
    }

    // Starts what was sent since the last round; false once stopping.
    bool TakeIncoming() {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            const std::lock_guard lock(m_mutex);
            // Transfers still queued stay there for ~Worker to complete.
            if (m_stopping) return false;
            // Swapping empties the queue quickly, so the handles are set up outside the lock and
            // Send is not held up meanwhile.
            incoming.swap(m_incoming);
        }
        for (auto& transfer : incoming) Start(std::move(transfer));
        return true;
    }

    void Start(std::unique_ptr<Transfer> transfer) {
        transfer->easy = Curl().easyInit();
        // On failure the transfer is destroyed on return, and ~Transfer releases whatever had been
        // made.
        if (transfer->easy == nullptr || !Configure(*transfer) ||
            Curl().multiAddHandle(m_multi, transfer->easy) != CURLM_OK) {
            transfer->Complete(std::nullopt);
            return;
        }
        // The handle is the key because libcurl's completion message names the finished transfer
        // by it.
        CURL* easy = transfer->easy;
        m_running.emplace(easy, std::move(transfer));
    }

    void FinishDone() {
        int left = 0;
        while (CURLMsg* message = Curl().multiInfoRead(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto found = m_running.find(message->easy_handle);
            if (found == m_running.end()) continue;
            // Ownership moves out of the map, so the transfer lives to the end of this pass and is
            // destroyed after its handle was removed.
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            m_running.erase(found);
            // Copied out first, since the message is no longer valid once the handle is removed.
            const CURLcode code = message->data.result;
            Curl().multiRemoveHandle(m_multi, transfer->easy);
            transfer->Complete(ResponseFor(*transfer, code));
        }
    }

    // Used by the worker thread while it runs; other threads only call multiWakeup on it, which
    // libcurl allows from any thread.
    CURLM* m_multi;
    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    bool m_stopping = false;
    // The worker thread's own.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> m_running;
    std::thread m_thread;
};

CurlWebTransport::CurlWebTransport() {
    // A missing library is logged rather than thrown: the worker is made all the same, and each
    // Send then completes without a response.
    if (CurlLibrary::Get() == nullptr) {
        Log::Error("Web: the web transport cannot load " + std::string(CurlLibrary::FILE_NAME) + " (" +
                   CurlLibrary::Error() + "); no request can be sent");
    }
    m_worker = std::make_unique<Worker>();
}

// Destroying the worker blocks until its thread has ended, and requests still open complete with
// CLOSED_TEXT.
CurlWebTransport::~CurlWebTransport() = default;

std::shared_ptr<WebOperation> CurlWebTransport::Send(WebRequest request, WebCompletion onComplete) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->onComplete = std::move(onComplete);
    transfer->operation = std::make_shared<WebOperation>();
    // Taken before the transfer is handed over, because the worker may finish and destroy it
    // before Add returns.
    std::shared_ptr<WebOperation> operation = transfer->operation;
    m_worker->Add(std::move(transfer));
    return operation;
}

}  // namespace platform
