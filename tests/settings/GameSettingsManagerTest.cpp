/*
 * Runs the settings manager against a scripted transport to pin down when it sends a request and
 * which document it holds afterwards. Reading through GetGameSettings hands back a document and
 * may also start a fetch, so many checks depend on how often and when it is called. A test queues
 * the reply first, reads, lets the server queue run with Settle, Until or Pass, and then looks at
 * the document, the number of requests sent and the number of update events. Advance moves the
 * clock around DELAY, the wait between fetches. The parameterised tests cover requests that end
 * without any callback.
 */
#include <gtest/gtest.h>

#include <memory>

#include "server/events/ServerEvents.h"
#include "server/server/QueueItem.h"
#include "tests/settings/SettingsFixture.h"

namespace settingstest {
namespace {

using queuetest::Answer;
using queuetest::Reply;

// The wait must be exceeded, not just reached: after a fetch, a read at exactly DELAY sends
// nothing and a read one unit later does.
constexpr int64_t DELAY = GameSettingsManager::GAME_SETTINGS_REQUEST_DELAY;

// Initialise alone must not touch the network. The checks for that come before the first
// GetGameSettings call, because that read could itself start a request.
TEST_F(SettingsTest, StartsFromTheSceneDocumentOrAConstructedOneAndSendsNothing) {
    StartDocument scene;
    scene.document = std::make_shared<GameSettings>();
    GameSettingsManager& manager = StartManager(true, &scene);
    Pass();
    EXPECT_EQ(Sent(), 0u);
    EXPECT_FALSE(manager.IsRequestSent());

    EXPECT_EQ(manager.GetGameSettings(), scene.document);

    // The second manager gets a StartDocument that holds no document, so it has to build one.
    // Callers still receive a usable object, with train settings null and consent settings
    // present.
    GameSettingsManager constructed;
    StartDocument empty;
    constructed.Initialise(&empty);
    auto document = constructed.GetGameSettings();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->trainSettings, nullptr);
    EXPECT_NE(document->gdpr, nullptr);
}

TEST_F(SettingsTest, TheFirstReadFetchesOnceAndTheAnswerIsInstalledWithOneEvent) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(SettingsReply(Document(10, 0.75f)));
    auto start = manager.GetGameSettings();
    // A second read while the first request is waiting returns the same document and adds nothing,
    // which is why the queue holds one item below.
    EXPECT_EQ(manager.GetGameSettings(), start);
    const auto queued = m_server->GetQueueItems();
    ASSERT_EQ(queued.size(), 1u);
    const TBServer::Server::Request& request = *queued.front()->request;
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.endpoint, "games-settings");
    EXPECT_TRUE(request.uriObject.empty());
    EXPECT_TRUE(request.action.empty());
    EXPECT_TRUE(request.cacheToDisk);
    EXPECT_EQ(request.cacheObjectIDs, std::vector<std::string>{"settings"});
    EXPECT_EQ(queuetest::Json(*request.requestData.args), R"({"limit":1000, "sort_by":"new"})");
    EXPECT_EQ(queued.front()->cacheTimeout, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(), 1u);

    auto fetched = manager.GetGameSettings();
    ASSERT_NE(fetched->trainSettings, nullptr) << fetched.get() << " " << start.get();
    // The answer arrives as a new object and the old one isn't changed in place. Code that keeps
    // the earlier pointer goes on seeing the old values until it reads again.
    EXPECT_NE(fetched, start);
    EXPECT_FLOAT_EQ(fetched->trainSettings->friction, 0.75f);
    EXPECT_EQ(m_updates, 1);
    EXPECT_TRUE(manager.HasSettings());
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(SettingsTest, RefreshesOnlyAfterMoreThanTenMinutesFromTheCacheFirst) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(SettingsReply(Document(10, 0.25f)));
    manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Sent(), 1u);

    Advance(DELAY);
    manager.GetGameSettings();
    // The clock stands at the limit and not past it, so the read leaves the request flag down.
    EXPECT_FALSE(manager.IsRequestSent());
    Pass();
    EXPECT_EQ(Sent(), 1u);

    // The held answer is older than nine minutes by now, so it goes out.
    Advance(1);
    m_transport->QueueReply(SettingsReply(Document(20, 0.5f)));
    manager.GetGameSettings();
    EXPECT_TRUE(manager.IsRequestSent());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(), 2u);
    EXPECT_FLOAT_EQ(manager.GetGameSettings()->trainSettings->friction, 0.5f);
    EXPECT_EQ(m_updates, 2);
}

// A fetch that succeeds can still bring a document that isn't accepted, and the settings already
// held must then stay in use.
TEST_F(SettingsTest, AnOlderOrForeignDocumentLeavesTheHeldOneInForce) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(SettingsReply(Document(10, 0.25f)));
    manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    auto held = manager.GetGameSettings();

    // Held is time stamp 10. The replies are the same stamp, an older one and a later one for
    // another game; the friction of 0.9 would show if any of them were installed.
    for (auto document : {Document(10, 0.9f), Document(5, 0.9f), Document(99, 0.9f, "another")}) {
        Advance(DELAY + 1);
        m_transport->QueueReply(SettingsReply(document));
        manager.GetGameSettings();
        ASSERT_TRUE(Settle());
        EXPECT_FLOAT_EQ(manager.GetGameSettings()->trainSettings->friction, 0.25f);
    }
}

TEST_F(SettingsTest, AFailureLetsTheVeryNextReadRequestAgain) {
    GameSettingsManager& manager = StartManager();
    // The transport itself reports 200 and the 404 sits in the answer inside, so this is a failure
    // reported by the server and not a broken connection.
    m_transport->QueueReply(Reply::Answer(200, Answer(404, std::nullopt, "missing")));
    auto start = manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(), 1u);
    EXPECT_FALSE(manager.HasSettings());
    // This read does two things: it returns the unchanged start document and sends the next
    // request. The clock hasn't been advanced, so the flag checked below shows that a failure
    // doesn't start the wait.
    EXPECT_EQ(manager.GetGameSettings(), start);
    EXPECT_TRUE(manager.IsRequestSent());
    EXPECT_EQ(m_updates, 0);
}

TEST_F(SettingsTest, ASuccessWithoutADocumentRaisesNothingButDelaysTheNextFetch) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(queuetest::Ok(queuetest::OneThing()));
    auto start = manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_updates, 0);
    EXPECT_EQ(manager.GetGameSettings(), start);
    EXPECT_FALSE(manager.IsRequestSent());
    // HasSettings is true although the start document is still held. It tells that a fetch
    // succeeded, not that a document was installed.
    EXPECT_TRUE(manager.HasSettings());
    Advance(DELAY);
    manager.GetGameSettings();
    EXPECT_FALSE(manager.IsRequestSent());
}

TEST_F(SettingsTest, ACachedDocumentIsInstalledAtOnceWithoutAnEvent) {
    GameSettingsManager& first = StartManager();
    m_transport->QueueReply(SettingsReply(Document(10, 0.25f)));
    first.GetGameSettings();
    ASSERT_TRUE(Settle());
    const int updates = m_updates;

    // A later run starts with a cache time-out of 0: the held answer reaches
    // the cache callback at once and the request still goes out.
    m_transport->QueueReply(Reply::Hang());
    GameSettingsManager later;
    later.Initialise(nullptr);
    // The cached document is already in the result of the manager's first read, so the cache
    // callback must have run inside that call.
    auto document = later.GetGameSettings();
    ASSERT_NE(document->trainSettings, nullptr);
    EXPECT_FLOAT_EQ(document->trainSettings->friction, 0.25f);
    EXPECT_TRUE(later.HasSettings());
    EXPECT_TRUE(later.IsRequestSent());
    // Taking a document from the cache doesn't count as a completed fetch, so the time of the last
    // request stays 0 while the real request is still hanging.
    EXPECT_EQ(later.GetLastGameSettingsRequestTime(), 0);
    Pass();
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(m_updates, updates);
}

TEST_F(SettingsTest, ANewPlayerFetchesAtOnceFromACacheTimeOutOfZero) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(SettingsReply(Document(10, 0.25f)));
    manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Sent(), 1u);

    m_transport->QueueReply(SettingsReply(Document(11, 0.5f)));
    // The clock isn't advanced after the first fetch, so a plain read would send nothing here. The
    // event has to get past that wait.
    TBServer::Events::ServerEvents::SendNewPlayerEvent(nullptr);
    EXPECT_TRUE(manager.IsRequestSent());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(), 2u);
    EXPECT_FLOAT_EQ(manager.GetGameSettings()->trainSettings->friction, 0.5f);
}

// Ways the queue ends a request without calling back.
enum class Silence { FrozenWhenQueued, FrozenBySuccess };

class UnansweredRequest : public SettingsTest, public ::testing::WithParamInterface<Silence> {};

// Without a callback the manager can't learn that its request is over, so the request flag stays
// up. The time limit is what keeps that from blocking every later fetch.
TEST_P(UnansweredRequest, StopsBlockingTheNextRequestAfterTenMinutes) {
    GameSettingsManager& manager = StartManager();
    // Counts what the transport has seen before the retry: 0 when the queue is frozen beforehand,
    // 1 when the answer itself freezes it.
    size_t sentBefore = 0;
    if (GetParam() == Silence::FrozenWhenQueued) {
        m_server->GetAuthDetails().freezeRequests = true;
    } else {
        // This answer carries a valid settings document together with the freeze. The freeze wins:
        // the document isn't delivered, and no update event is raised.
        auto resources = SettingsResources(Document(5, 0.1f));
        resources.Set("extra_data", queuetest::JsonTable{{"freeze_requests", true}});
        m_transport->QueueReply(queuetest::Ok(resources));
        sentBefore = 1;
    }
    manager.GetGameSettings();
    // Sent and answered, or dropped: either way the queue is frozen now.
    ASSERT_TRUE(Until([this, sentBefore] { return Sent() == sentBefore && m_server->GetAuthDetails().freezeRequests; }));
    Pass();
    EXPECT_TRUE(manager.IsRequestSent());
    EXPECT_EQ(m_updates, 0);

    // The queue is opened again before the clock moves, so from here on only the manager's own
    // wait can hold back a request.
    m_server->GetAuthDetails().freezeRequests = false;
    m_transport->QueueReply(SettingsReply(Document(10, 0.25f)));
    // Frames move the clock too, so the half-way check keeps clear of the limit.
    Advance(DELAY / 2);
    manager.GetGameSettings();
    Pass();
    EXPECT_EQ(Sent(), sentBefore);

    // The two halves add up to DELAY, and the frames run in between push the clock past it, so
    // this read may send again.
    Advance(DELAY / 2);
    manager.GetGameSettings();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(), sentBefore + 1);
    EXPECT_FLOAT_EQ(manager.GetGameSettings()->trainSettings->friction, 0.25f);
    EXPECT_EQ(m_updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, UnansweredRequest,
                         ::testing::Values(Silence::FrozenWhenQueued, Silence::FrozenBySuccess),
                         [](const ::testing::TestParamInfo<Silence>& info) {
                             return info.param == Silence::FrozenWhenQueued ? "FrozenWhenQueued" : "FrozenBySuccess";
                         });

// A locked player (423) or an outdated client (426) pauses the queue for
// the rest of the run, and the request that met it never calls back: ten
// minutes on, a read asks again.
class PausedQueue : public SettingsTest, public ::testing::WithParamInterface<int> {
protected:
    // Callers waiting on settings requests in the queue.
    size_t SettingsCallers() const {
        // Callbacks are counted, not queue items, because a repeated request may join an item that
        // is already waiting.
        size_t callers = 0;
        for (const auto& item : m_server->GetQueueItems()) {
            if (item->request != nullptr && item->request->endpoint == "games-settings") {
                callers += item->callbacks.size();
            }
        }
        return callers;
    }
};

TEST_P(PausedQueue, AnUnansweredRequestIsAskedForAgainAfterTenMinutes) {
    GameSettingsManager& manager = StartManager();
    m_transport->QueueReply(Reply::Answer(GetParam(), ""));
    manager.GetGameSettings();
    ASSERT_TRUE(Until([this] { return Sent() == 1; }));
    Pass();
    EXPECT_TRUE(manager.IsRequestSent());
    const size_t callers = SettingsCallers();
    // The unanswered request must still be in the queue with its caller; the later comparisons
    // start from this number.
    ASSERT_GE(callers, 1u);

    Advance(DELAY / 2);
    manager.GetGameSettings();
    EXPECT_EQ(SettingsCallers(), callers);

    Advance(DELAY / 2);
    manager.GetGameSettings();
    // The manager has asked again, which shows as one more caller. Nothing new reaches the
    // transport, because the pause belongs to the queue and not to the manager.
    EXPECT_EQ(SettingsCallers(), callers + 1);
    Pass();
    EXPECT_EQ(Sent(), 1u) << "the queue stays paused";
    EXPECT_EQ(m_updates, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, PausedQueue,
                         ::testing::Values(TBServer::Server::Server::LOCKED, TBServer::Server::Server::VERSION_ERROR),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == TBServer::Server::Server::LOCKED ? "Locked" : "OutOfDate";
                         });

TEST(GameSettingsEventsTest, RaisingWithoutSubscribersDoesNothing) {
    // The event is shared by the whole program, so a count of 0 also shows that earlier tests left
    // no subscriber behind.
    EXPECT_EQ(GameSettingsEvents::GameSettingsUpdated.SubscriberCount(), 0u);
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    int calls = 0;
    auto subscription = GameSettingsEvents::GameSettingsUpdated.Subscribe([&calls] { ++calls; });
    GameSettingsEvents::SendGameSettingsUpdatedEvent();
    // The event was raised twice but counted once: a subscriber isn't told about a raise that
    // happened before it subscribed.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace settingstest
