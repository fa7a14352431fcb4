// A scripted transport for tests. It records every request and answers each
// with the next queued reply, else with what the responder says, else it
// never answers. A reply completes on a later frame once its delay (real
// seconds of the engine's frame time) has passed; one that never answers
// ends when the request's low-speed window runs out, as a lost connection,
// just as the real transport cuts a stalled transfer.
//
//     auto fake = std::make_shared<platform::FakeWebTransport>();
//     platform::Web::SetTransport(fake);
//     fake->QueueReply(Reply::Answer(200, body));
//     fake->QueueReply(Reply::LostConnection().After(1.0f));
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/Web.h"

namespace platform {

class FakeWebTransport final : public WebTransport {
public:
    static constexpr const char* TIMED_OUT_TEXT = "Operation timed out";
    static constexpr const char* NO_CONNECTION_TEXT = "Could not connect to server";

    struct Reply {
        enum class Kind { Answer, NotAttempted, Hang };

        Kind kind = Kind::Answer;
        int status = 200;
        std::string body;
        std::string error;
        float delaySeconds = 0.0f;

        // An answer from the back end; an HTTP error status (400 and up)
        // gets a status line as its error text unless one is given.
        static Reply Answer(int status, std::string body, std::string error = {});
        // Status 0, nothing downloaded.
        static Reply LostConnection(std::string error = NO_CONNECTION_TEXT);
        // Completes without any response: the request could not be attempted.
        static Reply NotAttempted();
        // No answer at all: only the request's stall limits end it.
        static Reply Hang();

        Reply After(float seconds) const;
    };
    using Responder = std::function<Reply(const WebRequest&)>;

    FakeWebTransport();

    // Replies taken in order, one per request sent.
    void QueueReply(Reply reply);
    // Answers requests once the queued replies are used up; without one
    // they hang.
    void SetResponder(Responder responder);

    std::vector<WebRequest> GetSentRequests() const;
    size_t GetSentCount() const;
    // Sent and not yet handed to the main thread.
    size_t GetPendingCount() const;

    std::shared_ptr<WebOperation> Send(WebRequest request, WebCompletion onComplete) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace platform
