// The level list: kept in the order object's order, refilled in place,
// shared with the scenario manager, and read from the shipped cache at once
// when there is no connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/configs/CacheSnapshot.h"
#include "core/facade/Brolvane.h"
#include "core/utils/json/JsonSerializer.h"
#include "game/bindings/GameServerInterface.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/server/ServerLevelData.h"
#include "platform/objects/GameObject.h"
#include "platform/device/Reachability.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/server/Server.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;

// Has to run before an answer is built, so that the object types named in the JSON are known when
// it is read.
void RegisterLevelTypes() {
    platform::GameObject::Create("Bootstrap").AddComponent<GameServerInterface>().RegisterServerObjects();
}

// The scene goes into client_id, which the level gives back as SceneName. The extra text is pasted
// in before the closing brace, so it must bring its own leading comma.
std::string LevelJson(const std::string& id, const std::string& scene, const std::string& extra = "") {
    return "\"" + id + "\": {\"object_id\": \"" + id + "\", \"object_type\": \"quillhaven_level\", \"updated_on\": 5, "
           "\"client_id\": \"" + scene + "\"" + extra + "}";
}

// Builds a server answer from raw JSON pieces. There are two orders in it: `order` lists the hits
// of the answer, `orderedIds` fills the helper object that sets the play order. Answers built on
// the same cache can follow one another, and orderUpdatedOn lets a later order object be newer
// than the one before.
std::shared_ptr<ResponseObjectHandler> Answer(const std::shared_ptr<ServerCache>& cache, const std::string& hits,
                                              const std::string& order, const std::string& orderedIds,
                                              int orderUpdatedOn = 5) {
    std::string text = "{\"hits\": {" + hits + "}, \"order\": [" + order + "]";
    // Empty text leaves the whole order object out; it does not send an order with no ids.
    if (!orderedIds.empty()) {
        text += ", \"helper_objects\": {\"order\": {\"object_id\": \"order\", \"object_type\": \"level_order\", "
                "\"updated_on\": " + std::to_string(orderUpdatedOn) + ", \"ordered_level_ids\": [" + orderedIds + "]}}";
    }
    text += "}";
    bool success = false;
    auto decoded = TBCore::Utils::JsonSerializer::JsonDecode(text, success);
    EXPECT_TRUE(success) << text;
    return std::make_shared<ResponseObjectHandler>(*decoded.AsTable(), cache);
}

std::vector<std::string> Scenes(const ServerLevelData& data) {
    std::vector<std::string> scenes;
    for (const auto& level : *data.GetLevels()) scenes.push_back(level->SceneName());
    return scenes;
}

class ServerLevelDataTest : public ::testing::Test {
protected:
    // Storage is switched to memory before anything else in the fixture's body runs.
    ServerLevelDataTest() {
        testsupport::UseMemoryStorage();
        RegisterLevelTypes();
    }

    testsupport::TestEngine m_engine;
    std::shared_ptr<ServerCache> m_cache = ServerCache::Create();
    // Level b carries neither extra key, so it shows the defaults next to a's friction and c's
    // fuel marker.
    const std::string m_hits = LevelJson("a", "LA", ", \"friction_override\": 0.4") + ", " + LevelJson("b", "LB") +
                               ", " + LevelJson("c", "LC", ", \"fuel_marker\": 0.5");
};

TEST_F(ServerLevelDataTest, TheOrderObjectSetsThePlayOrderAndTheScenarioManagerSharesTheList) {
    ServerLevelData data;
    // The hits come as a, b, c and the order object says c, a, b, so index 0 is c, 1 is a and 2 is
    // b in the checks below.
    data.GetLevelsSuccess(Answer(m_cache, m_hits, R"("a", "b", "c")", R"("c", "a", "b")"));
    EXPECT_EQ(Scenes(data), (std::vector<std::string>{"LC", "LA", "LB"}));
    // Compares the pointers: the scenario manager holds the same list object, not an equal copy.
    EXPECT_EQ(ScenarioManager::Instance()->GetLevels(), data.GetLevels());
    EXPECT_FLOAT_EQ(data.GetLevel(0)->fuelMarker, 0.5f);
    EXPECT_FLOAT_EQ(data.GetLevel(1)->frictionOverride, 0.4f);
    // Level b sends no friction_override and keeps -1.
    EXPECT_EQ(data.GetLevel(2)->frictionOverride, -1.0f);
    EXPECT_EQ(data.GetLevel(3), nullptr);

    // A later answer refills the same list object.
    const auto list = data.GetLevels().get();
    // The order names b, a and c, but this answer has a hit for b only, so a and c drop out
    // although the same cache served them before. The 6 makes this order object newer than the
    // first one.
    data.GetLevelsSuccess(Answer(m_cache, LevelJson("b", "LB"), R"("b")", R"("b", "a", "c")", 6));
    EXPECT_EQ(data.GetLevels().get(), list);
    EXPECT_EQ(Scenes(data), std::vector<std::string>{"LB"});
}

TEST_F(ServerLevelDataTest, OrderedIdsThatAreNotPlayableLevelsAreLeftOut) {
    // Must exist before the answer is handled, as the id without a level is reported during that
    // call.
    testsupport::LogCapture log;
    ServerLevelData data;
    data.GetLevelsSuccess(Answer(m_cache, m_hits + ", " + LevelJson("noscene", ""), R"("a", "b", "c", "noscene")",
                                 R"("b", "ghost", 7, "noscene", "a")"));
    EXPECT_EQ(Scenes(data), std::vector<std::string>{"LB"});
    EXPECT_TRUE(log.Contains("ghost"));

    // Without an order object the list stays as it was.
    data.GetLevelsSuccess(Answer(m_cache, m_hits, R"("a", "b", "c")", ""));
    // The order of the hits is no substitute for a missing order object.
    EXPECT_EQ(Scenes(data), std::vector<std::string>{"LB"});
}

TEST_F(ServerLevelDataTest, OfflineTheShippedCacheFillsTheListWithinTheConstructor) {
    testsupport::TempDataRoot root;
    // Connection, snapshot and server are all set up before ServerLevelData is created, because
    // its constructor already asks for the levels.
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    Content::CacheSnapshot::Register();
    auto& object = platform::GameObject::Create("ServerInterface");
    auto& serverInterface = object.AddComponent<GameServerInterface>();
    auto server = std::make_shared<TBServer::Server::Server>();
    server->Initialise(platform::Ref<GameServerInterface>(serverInterface));
    TBCore::Brolvane::InitialiseServerBrolvane(server, nullptr, nullptr);

    ServerLevelData data;
    // No engine step comes in between, so the list must be full when the constructor returns. The
    // assert stops the test before the loop reads levels that are not there.
    ASSERT_EQ(data.GetLevels()->size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // Pads to two digits: i = 8 gives L09, i = 9 gives L10.
        const std::string expected = (i < 9 ? "L0" : "L") + std::to_string(i + 1);
        EXPECT_EQ(data.GetLevel(i)->SceneName(), expected);
    }
    // The first levels give more fuel and power than the last.
    EXPECT_GT(data.GetLevel(0)->fuelManipulator, data.GetLevel(11)->fuelManipulator);
    EXPECT_GT(data.GetLevel(0)->powerManipulator, data.GetLevel(11)->powerManipulator);
    // The list filled offline also reaches the scenario manager.
    EXPECT_EQ(ScenarioManager::Instance()->GetLevels()->size(), 12u);
}

}  // namespace
