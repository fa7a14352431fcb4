// Client A/B groups: drawn by weight when the player is created, stored by
// client id, sent by letter, never drawn twice.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Random.h"
#include "server/ServerInterface.h"
#include "server/clientab/ClientABTestSystem.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Brolvane;
using TBCore::Utils::JsonTable;
using TBServer::ClientAB::ClientABTest;
using TBServer::ClientAB::ClientABTestSystem;

// Groups keep the order they are given in, and the tests rely on it: the first group answers
// letter "A", the second "B". Passing false for assign makes a test that AssignGroups leaves out.
ClientABTest ABTest(std::string id, std::vector<std::pair<std::string, float>> groups, bool assign = true) {
    ClientABTest test;
    test.vantrelID = std::move(id);
    test.assignPlayers = assign;
    for (auto& [clientID, weight] : groups) test.groups.push_back({clientID, weight});
    return test;
}

class ClientAB : public ::testing::Test {
protected:
    ClientAB() {
        // Storage is switched before the store is initialised, and the store before the core
        // facade that is handed it.
        testsupport::UseMemoryStorage();
        m_store->Initialise(nullptr);
        Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, nullptr, nullptr, {});
        // A fixed seed repeats the same draws on every run, so the share counted below cannot pass
        // once and fail the next time.
        platform::Random::InitState(1234);
    }

    // The system as start-up makes it, reading these tests from the scene's interface.
    ClientABTestSystem& Make(std::vector<ClientABTest> tests) {
        auto asset = std::make_shared<ClientABTestScriptable>();
        asset->clientABTests = std::move(tests);
        auto& scene = platform::GameObject::Create("ServerInterface").AddComponent<ServerInterface>();
        scene.SetClientAB(asset);
        // The system gets a plain pointer to the component, which belongs to its game object and
        // not to this fixture.
        m_system.Initialise(&scene);
        return m_system;
    }

    // A test with nothing stored reads as the "" default, so an empty result here means no group
    // was kept.
    static std::string Stored(const std::string& testID) {
        return Brolvane::Core()->GetString(ClientABTestSystem::AB_TEST_GROUP, "", testID);
    }

    testsupport::TestEngine m_engine;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    ClientABTestSystem m_system;
};

TEST_F(ClientAB, WeightsOneAndThreeGiveAboutAQuarterTheFirstGroup) {
    const ClientABTest test = ABTest("t", {{"control", 1.0f}, {"variant", 3.0f}});
    std::map<std::string, int> letters;
    std::map<std::string, std::string> clientIDOfLetter;
    constexpr int DRAWS = 8000;
    for (int draw = 0; draw < DRAWS; ++draw) {
        std::string letter;
        const std::optional<std::string> clientID = ClientABTestSystem::SelectGroupForTest(test, letter);
        ASSERT_TRUE(clientID.has_value());
        ++letters[letter];
        clientIDOfLetter[letter] = *clientID;
    }
    // Weight 1 of a total of 4 gives 8000 / 4 = 2000 expected draws. The margin of 200 is about
    // five standard deviations (roughly 39 each), wide enough for chance but not for a wrong
    // weighting.
    EXPECT_NEAR(letters["A"], DRAWS / 4, DRAWS / 40);
    EXPECT_EQ(letters["A"] + letters["B"], DRAWS);
    EXPECT_EQ(clientIDOfLetter["A"], "control");
    EXPECT_EQ(clientIDOfLetter["B"], "variant");
}

// Each case is drawn fifty times, since one lucky draw could hide a group that should never be
// chosen. With no groups the letter is still set to "A", so a caller must judge by the returned
// optional and not by the letter.
TEST_F(ClientAB, DrawingEdgeCases) {
    struct Case {
        const char* name;
        ClientABTest test;
        std::optional<std::string> clientID;
        const char* letter;
    };
    const Case cases[] = {
        {"all weights zero choose the first group", ABTest("t", {{"x", 0.0f}, {"y", 0.0f}}), "x", "A"},
        {"a zero-weight lead group is passed over", ABTest("t", {{"x", 0.0f}, {"y", 2.0f}}), "y", "B"},
        {"no groups give none and the first letter", ABTest("t", {}), std::nullopt, "A"},
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw < 50; ++draw) {
            std::string letter;
            EXPECT_EQ(ClientABTestSystem::SelectGroupForTest(c.test, letter), c.clientID) << c.name;
            EXPECT_EQ(letter, c.letter) << c.name;
        }
    }
}

TEST_F(ClientAB, AssigningStoresTheClientIDAndAnswersTheLetter) {
    // Weights of 0 and 1 make every draw certain. The second "colours" entry would give "pink" and
    // "B", so getting "red" and "A" shows that the first entry with an id wins. The entry with an
    // empty id and the one with assigning switched off add nothing to the answer.
    ClientABTestSystem& system = Make({
        ABTest("colours", {{"red", 1.0f}, {"blue", 0.0f}}),
        ABTest("", {{"ignored", 1.0f}}),
        ABTest("off", {{"never", 1.0f}}, false),
        ABTest("speeds", {{"slow", 0.0f}, {"fast", 1.0f}}),
        ABTest("colours", {{"green", 0.0f}, {"pink", 1.0f}}),
    });

    EXPECT_EQ(system.AssignGroups(), (JsonTable{{"colours", "A"}, {"speeds", "B"}}));
    EXPECT_EQ(Stored("colours"), "red");
    EXPECT_EQ(Stored("speeds"), "fast");
    EXPECT_EQ(Stored("off"), "");
    EXPECT_EQ(system.GetGroupIDFromTestID("colours"), "red");
}

TEST_F(ClientAB, ASecondAttemptDrawsOnlyTheTestsStillWithoutAGroup) {
    // The value comes before the test id here. "earlier" is not among the groups of "first", yet
    // it is kept: a stored group is not checked against the current list.
    Brolvane::Core()->SetString(ClientABTestSystem::AB_TEST_GROUP, "earlier", "first");
    ClientABTestSystem& system = Make({ABTest("first", {{"new", 1.0f}}), ABTest("second", {{"b", 1.0f}})});

    EXPECT_EQ(system.AssignGroups(), (JsonTable{{"second", "A"}}));
    EXPECT_EQ(Stored("first"), "earlier");
    // With no new draw the answer is nullopt and not an empty table.
    EXPECT_EQ(system.AssignGroups(), std::nullopt) << "nothing left to draw";
}

TEST_F(ClientAB, NoAssetOrNoStoredGroupAnswersNone) {
    // This first call comes before any Initialise; the one after it follows an Initialise with no
    // scene interface. Both must answer none.
    EXPECT_EQ(m_system.AssignGroups(), std::nullopt);
    m_system.Initialise(nullptr);
    EXPECT_EQ(m_system.AssignGroups(), std::nullopt);
    EXPECT_EQ(m_system.GetGroupIDFromTestID("unknown"), std::nullopt);
    EXPECT_EQ(m_system.GetGroupIDFromTestID(""), std::nullopt);
}

TEST_F(ClientAB, TheServerAccessAnswersTheStoredGroup) {
    auto system = std::make_shared<ClientABTestSystem>();
    Brolvane::InitialiseServerBrolvane(nullptr, system, nullptr);
    Brolvane::Core()->SetString(ClientABTestSystem::AB_TEST_GROUP, "blue", "colours");

    EXPECT_EQ(Brolvane::Server()->GetClientABGroupIDFromTestID("colours"), "blue");
    // The system itself answers nullopt for a test without a group, while the facade turns that
    // into an empty string.
    EXPECT_EQ(Brolvane::Server()->GetClientABGroupIDFromTestID("shapes"), "");
}

}  // namespace
