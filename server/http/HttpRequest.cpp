/*
 * Carries one HTTP exchange from set-up to completion action. Headers, body and stall limits are
 * gathered on the Request, then Send copies them into a platform request and starts the transfer.
 * OnTransferEnded turns the answer into a Response and queues the request with the dispatcher,
 * whose Update later calls RunCompletedCallback. Headers and limits must therefore be set before
 * Send.
 */
#include "server/http/HttpRequest.h"

#include <stdexcept>
#include <utility>

#include "core/utils/json/JSON.h"
#include "server/http/ResponseCallbackDispatcher.h"

namespace HTTP {

namespace {

constexpr const char* NO_ANSWER_TEXT = "No answer from the server";

}  // namespace

Response::Response(const Request& request, platform::WebResponse answer)
    : m_request(&request), m_answer(std::move(answer)) {}

std::string Response::message() const {
    // The transport's own text comes first, whatever the status. Without it, 0 gives the no-answer
    // text, 404 gives "HTTP error 404" and 302 gives "OK".
    if (!m_answer.error.empty()) return m_answer.error;
    if (m_answer.status == 0) return NO_ANSWER_TEXT;
    if (m_answer.status >= 400) return "HTTP error " + std::to_string(m_answer.status);
    return "OK";
}

void Response::AddHeader(const std::string& name, const std::string& value) { m_headers.Add(name, value); }

std::string Response::GetHeader(const std::string& name) const { return m_headers.GetLast(name); }

std::vector<std::string> Response::GetHeaders() const { return m_headers.GetAll(); }

std::vector<std::string> Response::GetHeaders(const std::string& name) const { return m_headers.Get(name); }

Request::Request(std::string method, std::string uri) : method(std::move(method)), uri(std::move(uri)) {}

Request::Request(std::string method, std::string uri, const TBCore::Utils::JsonTable& data)
    : Request(std::move(method), std::move(uri)) {
    std::optional<std::string> text = JSON::JsonEncode(TBCore::Utils::JsonValue(data));
    if (!text) throw std::invalid_argument("HTTP request body cannot be encoded as JSON");
    m_bodyRaw = std::move(*text);
    // Added, not set: a later AddHeader for this name leaves JSON as the first value, the one
    // GetHeader returns, while SetHeader replaces it.
    AddHeader(CONTENT_TYPE, JSON_CONTENT_TYPE);
}

void Request::AddHeader(const std::string& name, const std::string& value) { m_headers.Add(name, value); }

void Request::SetHeader(const std::string& name, const std::string& value) { m_headers.Set(name, value); }

std::string Request::GetHeader(const std::string& name) const { return m_headers.GetFirst(name); }

std::vector<std::string> Request::GetHeaders() const { return m_headers.GetAll(); }

std::vector<std::string> Request::GetHeaders(const std::string& name) const { return m_headers.Get(name); }

// The request must already belong to a shared_ptr, as shared_from_this throws otherwise.
void Request::Send(CompletedCallback callback) {
    if (m_sent) throw std::logic_error("An HTTP request is sent only once");
    // Set before the transfer starts, so a send that throws further down still uses up the
    // request.
    m_sent = true;
    m_completedCallback = std::move(callback);
    platform::WebRequest web;
    web.method = method;
    web.url = uri;
    web.headers = m_headers.GetPairs();
    web.body = m_bodyRaw.value_or(std::string());
    web.stall = stall;
    // Makes sure something will drain the queue before a completion can arrive. Singleton is for
    // the main thread only, and so is this call.
    ResponseCallbackDispatcher::Singleton();
    // The completion holds the request, so it lives until its action ran.
    std::shared_ptr<Request> self = shared_from_this();
    m_transfer = platform::Web::GetTransport()->Send(
        std::move(web),
        [self](std::optional<platform::WebResponse> answer) { self->OnTransferEnded(std::move(answer)); });
}

void Request::OnTransferEnded(std::optional<platform::WebResponse> answer) {
    // Without an answer m_response stays null, yet the request is still queued, so the callback
    // must check response() first.
    if (answer) m_response = std::make_unique<Response>(*this, std::move(*answer));
    // Set before queueing, so the callback already sees the request as completed.
    m_completed = true;
    // Makes the dispatcher again if its object was destroyed during the transfer.
    ResponseCallbackDispatcher::Singleton();
    ResponseCallbackDispatcher::Enqueue(shared_from_this());
}

void Request::RunCompletedCallback() {
    // Moved out before the call, so it runs at most once and its captures go when this returns.
    // That also breaks the cycle when the callback itself holds the request.
    CompletedCallback callback = std::move(m_completedCallback);
    m_completedCallback = nullptr;
    if (callback) callback(shared_from_this());
}

}  // namespace HTTP
