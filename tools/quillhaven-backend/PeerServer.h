// The local back-end peer: an HTTP server on 127.0.0.1 only that speaks the
// back end's protocol to the client (signed requests, answer envelopes) and
// takes instructions on its control endpoint under "/__control/":
//   POST /__control/fault  {"endpoint", "status", "code", "message",
//                           "delay_ms", "body", "drop", "count"}
//   POST /__control/consent  {"player", "consent_id", "status",
//                          "device_time"}: writes that answer, any status,
//                          into the player's consent record
//   POST /__control/reset  forgets every fault and count (players stay)
//   GET  /__control/stats  {"requests": {endpoint: n}, "refused": {...}}
//   GET  /__control/received  every request that reached an endpoint
//                          (ReceivedLog.h); reset empties it too
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/quillhaven-backend/EndpointTable.h"
#include "tools/quillhaven-backend/FaultSwitches.h"
#include "tools/quillhaven-backend/PeerEndpoints.h"
#include "tools/quillhaven-backend/PlayerStore.h"
#include "tools/quillhaven-backend/ReceivedLog.h"

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

struct ReadPayload;

class PeerServer {
public:
    static constexpr const char* HOST = "127.0.0.1";
    static constexpr const char* CONTROL_PREFIX = "/__control/";

    explicit PeerServer(std::optional<std::filesystem::path> dataFolder);
    ~PeerServer();
    PeerServer(const PeerServer&) = delete;
    PeerServer& operator=(const PeerServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port); the bound port, or -1.
    int Bind(int port);
    // Serves until Stop; false when it could not serve at all.
    bool Run();
    // From any thread but a handler's: ends Run (also when Run is yet to
    // start) and cuts every delayed answer short; returns once Run ended.
    void Stop();

private:
    // Reads the body of a POST, PUT, PATCH or DELETE, then handles it.
    void HandleWithBody(const httplib::Request& request, const httplib::ContentReader& reader,
                        httplib::Response& response);
    void Handle(const httplib::Request& request, httplib::Response& response);
    void HandleControl(const httplib::Request& request, httplib::Response& response);
    void SendRaw(RawReply reply, httplib::Response& response);
    void SetConsent(const httplib::Request& request, httplib::Response& response);
    // The text in `parts` writes with a pause before each after the first.
    void SendInParts(std::string text, const std::string& contentType, int parts, int pauseMs,
                     httplib::Response& response);
    Answer Dispatch(const httplib::Request& request, const RoutedPath& route);
    void RecordReceived(const httplib::Request& request, const RoutedPath& route, const ReadPayload& read);
    // Waits, unless the peer stops first; false when it stopped.
    bool Delay(int milliseconds);

    std::unique_ptr<httplib::Server> m_http;
    PlayerStore m_players;
    PeerEndpoints m_endpoints;
    EndpointTable m_table;
    FaultSwitches m_faults;
    RequestCounts m_counts;
    ReceivedLog m_received;

    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::atomic<bool> m_runEnded{false};
};

}  // namespace backend
