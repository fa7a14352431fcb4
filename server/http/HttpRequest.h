// The back-end client's HTTP adapter over the platform's web transport: a
// request (method, address, headers, optional JSON body) sent once, whose
// completion action runs on the main thread through the dispatcher.
//
// Every send carries the web layer's stall limits: a transfer that stalls
// ends as a lost connection (status 0, empty text), so the client retries it
// like any other lost connection instead of waiting for ever, while a slow
// answer whose bytes keep coming is waited for.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "platform/web/Web.h"
#include "server/http/HttpHeaders.h"

namespace HTTP {

class Request;

class Response {
public:
    Response(const Request& request, platform::WebResponse answer);

    const Request& GetRequest() const { return *m_request; }
    // 0 when no answer arrived (no connection, address not reachable, a stalled transfer).
    int status() const { return m_answer.status; }
    // The transport's error text when the transfer failed or the status is an
    // HTTP error; "OK" otherwise.
    std::string message() const;
    // The downloaded bytes as UTF-8; empty when nothing was downloaded.
    const std::string& Text() const { return m_answer.body; }

    // Nothing fills these; the last value of a name is the one read.
    void AddHeader(const std::string& name, const std::string& value);
    std::string GetHeader(const std::string& name) const;
    std::vector<std::string> GetHeaders() const;
    std::vector<std::string> GetHeaders(const std::string& name) const;

private:
    // The request owns its response, so this never outlives it.
    const Request* m_request;
    platform::WebResponse m_answer;
    HttpHeaders m_headers;
};

class Request : public std::enable_shared_from_this<Request> {
public:
    static constexpr const char* CONTENT_TYPE = "Content-Type";
    static constexpr const char* JSON_CONTENT_TYPE = "application/json";

    using CompletedCallback = std::function<void(std::shared_ptr<Request>)>;

    // Made through std::make_shared: a send keeps its request alive.
    Request(std::string method, std::string uri);
    // The body is the JSON text of data with "Content-Type: application/json";
    // throws std::invalid_argument when data cannot be encoded.
    Request(std::string method, std::string uri, const TBCore::Utils::JsonTable& data);
    virtual ~Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    void AddHeader(const std::string& name, const std::string& value);
    void SetHeader(const std::string& name, const std::string& value);
    // The first value; empty when absent.
    std::string GetHeader(const std::string& name) const;
    std::vector<std::string> GetHeaders() const;
    std::vector<std::string> GetHeaders(const std::string& name) const;

    // Sends once through the platform's transport; callback runs once on the
    // main thread when the transfer has ended, whatever its outcome. Throws
    // std::logic_error on a second send.
    virtual void Send(CompletedCallback callback);

    // Made when the transport answers; none before, and none after a
    // completion in which the transport could not attempt the request.
    const Response* response() const { return m_response.get(); }
    bool IsCompleted() const { return m_completed; }

    std::string method;
    std::string uri;
    std::optional<std::string> m_bodyRaw;
    // The web layer's configured limits unless changed before the send.
    platform::StallLimits stall = platform::StallLimits::Configured();

private:
    friend class ResponseCallbackDispatcher;

    void OnTransferEnded(std::optional<platform::WebResponse> answer);
    void RunCompletedCallback();

    HttpHeaders m_headers;
    CompletedCallback m_completedCallback;
    std::unique_ptr<Response> m_response;
    std::shared_ptr<platform::WebOperation> m_transfer;
    bool m_sent = false;
    bool m_completed = false;
};

}  // namespace HTTP
