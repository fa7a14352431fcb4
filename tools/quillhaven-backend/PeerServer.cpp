#include "tools/quillhaven-backend/PeerServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "core/utils/json/JsonSerializer.h"
#include "platform/frame/Log.h"
#include "tools/quillhaven-backend/ConnectionDrop.h"
#include "tools/quillhaven-backend/SignedPayload.h"
#include "tools/quillhaven-backend/WorkerPool.h"

namespace backend {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* JSON_TYPE = "application/json";
constexpr const char* MALFORMED_BODY = "<html><body>Bad gateway</body></html>";
constexpr size_t MAX_BODY_BYTES = 8 * 1024 * 1024;
constexpr time_t KEEP_ALIVE_SECONDS = 1;
constexpr std::chrono::milliseconds STOP_RETRY_INTERVAL{10};
constexpr int DRIP_INTERVAL_MS = 1'000;

void SendJson(httplib::Response& response, int status, const JsonValue& value) {
    response.status = status;
    response.set_content(JsonSerializer::JsonEncode(value).value_or("{}"), JSON_TYPE);
}

void SendFailure(httplib::Response& response, const Answer& failure) {
    response.status = failure.httpStatus;
    response.set_content(failure.Body(NowEpochMillis()), JSON_TYPE);
}

// Keeps a request body up to MAX_BODY_BYTES. A longer one, however it is
// framed, is read to its end and dropped, as the library does with a
// declared length over the limit, so its sender still hears the refusal.
class LimitedBody {
public:
    bool Take(const char* data, size_t length) {
        if (!m_overLimit && m_text.size() + length > MAX_BODY_BYTES) {
            m_overLimit = true;
            std::string().swap(m_text);
        }
        if (!m_overLimit) m_text.append(data, length);
        return true;
    }
    bool OverLimit() const { return m_overLimit; }
    std::string Release() { return std::move(m_text); }

private:
    std::string m_text;
    bool m_overLimit = false;
};

std::string ApplyBodyFault(std::string body, BodyFault fault) {
    switch (fault) {
        case BodyFault::Intact: return body;
        case BodyFault::Truncated: return body.substr(0, body.size() / 2);
        case BodyFault::Malformed: return MALFORMED_BODY;
        case BodyFault::Empty: return {};
    }
    return body;
}

// A fault's status alone replaces the answer with the failure form; with a
// code the envelope stays and carries that code under that status.
Answer ApplyStatusFault(Answer answer, const Fault& fault) {
    if (fault.code) {
        if (answer.failureForm) answer = Answer::Success(*fault.code, answer.message, {});
        answer.code = *fault.code;
        if (fault.message) answer.message = *fault.message;
    }
    if (fault.status) answer.httpStatus = *fault.status;
    return answer;
}

RawRequest RawOf(const httplib::Request& request) {
    RawRequest raw{request.method, {}, request.body};
    for (const auto& [key, value] : request.params) raw.query.emplace(key, value);
    return raw;
}

}  // namespace

PeerServer::PeerServer(std::optional<std::filesystem::path> dataFolder)
    : m_http(std::make_unique<httplib::Server>()), m_endpoints(m_players, std::move(dataFolder)) {
    m_endpoints.Register(m_table);
    const httplib::Server::Handler handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    };
    // The library limits only a declared length; bodies in chunks or up to
    // the end of the connection are read here, against the same limit.
    const httplib::Server::HandlerWithContentReader withBody =
        [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
            HandleWithBody(request, reader, response);
        };
    m_http->Get(".*", handler).Post(".*", withBody).Put(".*", withBody).Patch(".*", withBody).Delete(".*", withBody);
    m_http->set_address_family(AF_INET);
    // The library's default also sets SO_REUSEPORT, which lets a second peer
    // share a port already in use; address reuse alone only lets a restarted
    // peer take back its port from connections still closing.
    m_http->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_http->set_payload_max_length(MAX_BODY_BYTES);
    // The library takes ownership of the queue it is given.
    m_http->new_task_queue = [] { return new WorkerPool(); };
    // One request per connection: a client library may silently resend a
    // request whose reused connection died, which would hide a dropped one.
    m_http->set_keep_alive_max_count(1);
    m_http->set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        SendJson(response, 500, JsonTable{{"message", "Internal error"}, {"status", 500}});
    });
    // The path only: query strings carry signatures.
    m_http->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        platform::Log::Info(request.method + " " + request.path + " -> " + std::to_string(response.status));
    });
}

PeerServer::~PeerServer() = default;

int PeerServer::Bind(int port) {
    const int bound = port == 0 ? m_http->bind_to_any_port(HOST) : (m_http->bind_to_port(HOST, port) ? port : -1);
    if (bound > 0) m_endpoints.SetOwnAddress("http://" + std::string(HOST) + ":" + std::to_string(bound));
    return bound;
}

bool PeerServer::Run() {
    const bool served = m_http->listen_after_bind();
    m_runEnded = true;
    return served;
}

void PeerServer::Stop() {
    {
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    // The library's stop does nothing until the server runs, so a stop that
    // comes right before Run is repeated until Run has ended.
    while (!m_runEnded) {
        m_http->stop();
        std::this_thread::sleep_for(STOP_RETRY_INTERVAL);
    }
}

void PeerServer::HandleWithBody(const httplib::Request& request, const httplib::ContentReader& reader,
                                httplib::Response& response) {
    LimitedBody body;
    const auto take = [&body](const char* data, size_t length) { return body.Take(data, length); };
    // The peer reads only JSON bodies: form parts are counted, not kept.
    const bool read = request.is_multipart_form_data()
                          ? reader([](const httplib::MultipartFormData&) { return true; }, take)
                          : reader(take);
    // A declared length over the limit is refused by the library, which
    // leaves its status in the response.
    if (body.OverLimit() || response.status == 413) {
        SendFailure(response, Answer::Failure(413, "Request body too large"));
        return;
    }
    if (!read) {
        SendFailure(response, Answer::Failure(400, "Unreadable request body"));
        return;
    }
    httplib::Request withBody = request;
    if (!request.is_multipart_form_data()) withBody.body = body.Release();
    Handle(withBody, response);
}

void PeerServer::Handle(const httplib::Request& request, httplib::Response& response) {
    if (request.path.starts_with(CONTROL_PREFIX)) {
        HandleControl(request, response);
        return;
    }
    if (std::optional<RawReply> stream = m_endpoints.AnswerStream(request.method, request.path, request.body)) {
        SendRaw(std::move(*stream), response);
        return;
    }
    if (std::optional<RawReply> raw = m_endpoints.AnswerRaw(request.method, request.path)) {
        SendRaw(std::move(*raw), response);
        return;
    }
    const std::optional<RoutedPath> route = m_table.Route(request.path);
    if (!route) {
        SendFailure(response, Answer::Failure(404, "Unknown endpoint"));
        return;
    }
    m_counts.CountRequest(route->name);
    const Fault fault = m_faults.Take(route->name).value_or(Fault{});
    // A peer that stops while an answer is held back answers nothing.
    const bool stopped = fault.delayMs > 0 && !Delay(fault.delayMs);
    if (stopped || fault.drop) {
        const bool dropped = DropConnection(request.local_port, request.remote_port);
        platform::Log::Info(request.method + " " + request.path +
                            (dropped ? ": connection dropped" : ": the connection to drop was not found"));
        return;
    }
    Answer answer = fault.status && !fault.code ? Answer::Failure(*fault.status, fault.message.value_or("Injected fault"))
                                                : ApplyStatusFault(Dispatch(request, *route), fault);
    response.status = answer.httpStatus;
    std::string body = ApplyBodyFault(answer.Body(NowEpochMillis()), fault.body);
    if (fault.dripMs > 0) {
        const int pauses = std::max(fault.dripMs / DRIP_INTERVAL_MS, 1);
        SendInParts(std::move(body), JSON_TYPE, pauses + 1, fault.dripMs / pauses, response);
        return;
    }
    response.set_content(std::move(body), JSON_TYPE);
}

Answer PeerServer::Dispatch(const httplib::Request& request, const RoutedPath& route) {
    if (route.endpoint == nullptr) return Answer::Failure(404, "Unknown endpoint");
    const Endpoint& endpoint = *route.endpoint;
    const bool anonymousAllowed = endpoint.allowsAnonymous && endpoint.allowsAnonymous(request.method, route.segments);
    ReadPayload read = ReadSignedPayload(RawOf(request), m_players, anonymousAllowed);
    RecordReceived(request, route, read);
    if (read.refusal) {
        if (read.refusedIdentity) m_counts.CountRefused(route.name);
        return *read.refusal;
    }
    EndpointCall call{request.method, route.name, route.segments, std::move(read.payload), std::move(read.args),
                      std::move(read.caller)};
    return endpoint.handler(call);
}

void PeerServer::RecordReceived(const httplib::Request& request, const RoutedPath& route, const ReadPayload& read) {
    const bool refused = read.refusal.has_value();
    m_received.Record(JsonTable{
        {"method", request.method},
        {"path", request.path.substr(request.path.starts_with('/') ? 1 : 0)},
        {"endpoint", route.name},
        {"args", refused ? JsonValue() : JsonValue(read.args)},
        {"signed", read.payload.Contains("request_data_hash")},
        {"player", read.caller ? JsonValue(read.caller->id) : JsonValue()},
        {"refused", refused},
    });
}

void PeerServer::SendRaw(RawReply reply, httplib::Response& response) {
    m_counts.CountRequest(reply.endpoint);
    response.status = reply.status;
    SendInParts(std::move(reply.body), reply.contentType, reply.parts, reply.pauseMs, response);
}

// A reply in parts goes out one part per call of the provider, with the
// pause before each part after the first; a peer that stops cuts it short.
void PeerServer::SendInParts(std::string text, const std::string& contentType, int parts, int pauseMs,
                             httplib::Response& response) {
    if (parts <= 1 || text.empty()) {
        response.set_content(std::move(text), contentType);
        return;
    }
    auto body = std::make_shared<const std::string>(std::move(text));
    const size_t partSize = (body->size() + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts);
    response.set_content_provider(
        body->size(), contentType,
        [this, body, partSize, pauseMs](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset > 0 && !Delay(pauseMs)) return false;
            return sink.write(body->data() + offset, std::min(partSize, length));
        });
}

void PeerServer::HandleControl(const httplib::Request& request, httplib::Response& response) {
    const std::string command = request.path.substr(std::string_view(CONTROL_PREFIX).size());
    if (command == "fault" && request.method == "POST") {
        ParsedFault parsed = ParseFault(JsonSerializer::JsonDecode(request.body));
        if (!parsed.request) {
            SendJson(response, 400, JsonTable{{"error", parsed.error}});
            return;
        }
        m_faults.Add(std::move(*parsed.request));
        SendJson(response, 200, JsonTable{{"ok", true}});
    } else if (command == "consent" && request.method == "POST") {
        SetConsent(request, response);
    } else if (command == "reset" && request.method == "POST") {
        m_faults.Clear();
        m_counts.Clear();
        m_received.Clear();
        SendJson(response, 200, JsonTable{{"ok", true}});
    } else if (command == "stats" && request.method == "GET") {
        SendJson(response, 200, m_counts.Snapshot());
    } else if (command == "received" && request.method == "GET") {
        SendJson(response, 200, m_received.Snapshot());
    } else {
        SendJson(response, 404, JsonTable{{"error", "unknown control command"}});
    }
}

void PeerServer::SetConsent(const httplib::Request& request, httplib::Response& response) {
    const JsonValue control = JsonSerializer::JsonDecode(request.body);
    const JsonValue* player = control.Find("player");
    std::optional<ConsentAnswer> answer = ReadConsentAnswer(control);
    if (player == nullptr || !player->IsString() || !answer) {
        SendJson(response, 400, JsonTable{{"error", "a consent needs \"player\", \"consent_id\", \"status\" and "
                                                    "\"device_time\""}});
        return;
    }
    if (!m_players.SetConsent(*player->AsString(), std::move(*answer), NowEpochMillis())) {
        SendJson(response, 404, JsonTable{{"error", "unknown player"}});
        return;
    }
    SendJson(response, 200, JsonTable{{"ok", true}});
}

bool PeerServer::Delay(int milliseconds) {
    std::unique_lock lock(m_stopMutex);
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stopping; });
}

}  // namespace backend
