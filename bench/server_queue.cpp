// The back-end client's road for 10,000 distinct requests: queuing (key,
// cache look-up, storing), signing one request's payload, and one send pass
// that signs and hands every queued request to a transport that drops them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/storage/SecretStore.h"
#include "platform/web/Web.h"
#include "server/server/Server.h"

namespace {

using TBCore::Utils::JsonTable;
using TBServer::Server::Request;
using TBServer::Server::Server;

constexpr int REQUESTS = 10'000;

// Takes every request and never answers, so a pass measures only the client.
class DiscardingTransport final : public platform::WebTransport {
public:
    // Both arguments are taken by value and dropped on return, so the completion is never called.
    // The caller still gets a real operation object, not null.
    std::shared_ptr<platform::WebOperation> Send(platform::WebRequest, platform::WebCompletion) override {
        return std::make_shared<platform::WebOperation>();
    }
};

// Sets process-wide state that all three benchmarks share, so each calls it before making a
// server. The flag turns later calls into no-ops, which keeps the benchmarks independent of the
// order they run in.
void PrepareWorld() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    platform::Web::SetTransport(std::make_shared<DiscardingTransport>());
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    Server::SetBaseAddresses("https://backend.test/", "https://backend.test/");
    platform::PlayerPrefs::SetString("authPlayerId", "player-42");
    platform::SecretStore::Set("authCreationKey", "per-player-signing-key");
}

std::shared_ptr<Server> MakeServer() {
    auto server = std::make_shared<Server>();
    server->Initialise(nullptr);
    return server;
}

std::shared_ptr<Request> MakeRequest(int index) {
    auto request = std::make_shared<Request>();
    request->endpoint = "inventory";
    // The index is the only part that differs between requests. It keeps their contents distinct
    // while their size stays nearly the same.
    request->requestData.args = JsonTable{{"item", index}, {"name", "wooden carriage"}, {"count", 3}};
    return request;
}

void QueueAll(Server& server) {
    for (int index = 0; index < REQUESTS; ++index) {
        server.QueueRequest(MakeRequest(index), "bench", nullptr, nullptr, nullptr, 0, -1.0f);
    }
}

void BM_QueueRequests(benchmark::State& state) {
    PrepareWorld();
    for (auto _ : state) {
        // A new server each round means that queuing starts without the previous round's 10,000
        // requests. Making it is not timed.
        state.PauseTiming();
        std::shared_ptr<Server> server = MakeServer();
        state.ResumeTiming();
        QueueAll(*server);
        benchmark::DoNotOptimize(server->GetQueueItems().size());
    }
    // One round counts as 10,000 items, so the reported rate is per request and not per round.
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}

void BM_SignPayload(benchmark::State& state) {
    PrepareWorld();
    std::shared_ptr<Server> server = MakeServer();
    int index = 0;
    for (auto _ : state) {
        // Building the request is timed along with signing and serialising it. The growing index
        // gives every round a different payload, while the server is reused.
        std::shared_ptr<Request> request = MakeRequest(index++);
        const JsonTable payload = server->CreateAuthPayload(*request, "https://backend.test/inventory");
        benchmark::DoNotOptimize(Server::SerializePayload(payload));
    }
    state.SetItemsProcessed(state.iterations());
}

// The pause hook runs one send pass at once.
void BM_SendPass(benchmark::State& state) {
    PrepareWorld();
    for (auto _ : state) {
        // Filling the queue happens off the clock, so the time covers only the pass over 10,000
        // freshly queued requests.
        state.PauseTiming();
        std::shared_ptr<Server> server = MakeServer();
        QueueAll(*server);
        state.ResumeTiming();
        server->DoOnApplicationPause(true);
    }
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}

}  // namespace

BENCHMARK(BM_QueueRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignPayload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendPass)->Unit(benchmark::kMillisecond);
