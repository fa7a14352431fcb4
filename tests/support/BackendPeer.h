// Runs the local back-end peer (quillhaven-backend) as a child process on a
// free loopback port for the length of a test, and talks to its control
// endpoint. Every HTTP call here is bounded in time, and a peer that does not
// come up fails the test with the reason instead of hanging it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace testsupport {

class BackendPeer {
public:
    static constexpr std::chrono::seconds START_TIMEOUT{10};
    static constexpr std::chrono::seconds STOP_TIMEOUT{5};
    static constexpr long HTTP_TIMEOUT_MS = 10'000;

    // What the next requests to one endpoint get; see the peer's control
    // endpoint. Unset fields leave that part of the answer alone.
    struct Fault {
        std::string endpoint{};
        std::optional<int> status{};
        std::optional<int> code{};
        std::optional<std::string> message{};
        int delayMs = 0;
        int dripMs = 0;  // the answer in parts, one a second, over this long
        std::optional<std::string> body{};  // "truncated", "malformed" or "empty"
        bool drop = false;
        int count = 0;  // requests it applies to; 0 until Reset
    };

    struct Player {
        std::string id;
        std::string creationKey;
    };

    struct HttpResult {
        long status = 0;  // 0 when no answer came
        std::string body;
        std::string error;  // the transport's error, empty when it succeeded
    };

    // Throws std::runtime_error with the reason when the peer does not start.
    BackendPeer();
    // Serves the JSON files of this folder as objects.
    explicit BackendPeer(const std::string& dataFolder);
    ~BackendPeer();
    BackendPeer(const BackendPeer&) = delete;
    BackendPeer& operator=(const BackendPeer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT/", the base address a client is given.
    std::string BaseUrl() const;

    // Each throws std::runtime_error when the peer refuses the instruction.
    void SetFault(const Fault& fault);
    void Reset();
    int RequestCount(const std::string& endpoint) const;
    int RefusedCount(const std::string& endpoint) const;
    // What reached the peer's endpoints since it started or was reset, in
    // arrival order: {"method", "path", "endpoint", "args", "signed",
    // "player", "refused"} each.
    TBCore::Utils::JsonList Received() const;

    // Creates a player as a fresh installation does (unsigned POST "users").
    Player CreatePlayer() const;

    // The payload of a client request for these arguments, signed by
    // `signer` when one is given (with its "auth_player_id").
    static TBCore::Utils::JsonTable Payload(const TBCore::Utils::JsonTable& args, const std::string& uri,
                                            const Player* signer);
    // A GET sends `query` after "?"; other methods send `body` as JSON.
    HttpResult Send(const std::string& method, const std::string& path, const std::string& body = {},
                    const std::string& query = {}) const;
    // The form-URL encoded query of a payload, as the client writes it.
    static std::string QueryOf(const TBCore::Utils::JsonTable& payload);

    // Sends SIGTERM and waits; the exit code, or none when the peer had to
    // be killed or was already gone.
    std::optional<int> Stop();

private:
    void Start(const std::optional<std::string>& dataFolder);
    std::string ReadListeningLine();
    TBCore::Utils::JsonValue Control(const std::string& method, const std::string& command,
                                     const std::string& body = {}) const;
    int StatsCount(const char* group, const std::string& endpoint) const;

    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_port = 0;
};

}  // namespace testsupport
