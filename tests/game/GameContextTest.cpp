// The game context: which holder a component reads, the defaults without
// one, a carried part going back to its default with its component, the
// game scene's one context and the game manager handing it to its train and
// its level scenes.
#include <gtest/gtest.h>

#include <memory>

#include "content/game/GameScene.h"
#include "game/camera/GameFollowCamera.h"
#include "game/context/GameContextHolder.h"
#include "game/context/GamePrizes.h"
#include "game/level/GameManager.h"
#include "game/level/GameTrainLevel.h"
#include "game/passengers/GamePassengers.h"
#include "game/ui/GameScreenFlow.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "tests/game/LevelFlowWorld.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::GameObject;

// A level in play whose only reading is a fixed fuel level.
class FixedPlay : public platform::Component, public LevelPlay {
public:
    // The value differs from the 0 that the default level in play answers, so a reading shows
    // which of the two is in use.
    float FuelTankLevel() const override { return 0.25f; }
};

// Root holds outer and has two children: Middle, with Leaf below it, and Covered, which holds
// inner. Stray has neither a parent nor a holder. The lookup starts at the object itself and
// climbs, and the first holder met wins.
TEST(GameContext, AComponentReadsTheNearestHolderAtOrAboveItsObject) {
    testsupport::TestEngine engine;
    auto outer = std::make_shared<GameContext>();
    auto inner = std::make_shared<GameContext>();
    auto& root = GameObject::Create("Root");
    GameContextHolder::Hand(root, outer);
    auto& middle = GameObject::Create("Middle", &root);
    // Leaf can reach the root's holder only through this inactive parent, so a search that skipped
    // inactive objects would end at the defaults.
    middle.SetActive(false);
    auto& leaf = GameObject::Create("Leaf", &middle);
    auto& covered = GameObject::Create("Covered", &root);
    GameContextHolder::Hand(covered, inner);
    auto& stray = GameObject::Create("Stray");

    struct Case {
        const char* name;
        const GameObject* object;
        const GameContext* expected;
    };
    const Case cases[] = {
        {"the holder's own object", &root, outer.get()},
        {"below an inactive parent", &leaf, outer.get()},
        {"a nearer holder wins", &covered, inner.get()},
        {"no holder above: the defaults", &stray, &GameContext::Defaults()},
    };
    // Addresses are compared, not contents: outer and inner are both freshly made and could not be
    // told apart by what they answer.
    for (const Case& c : cases) EXPECT_EQ(&GameContext::Of(*c.object), c.expected) << c.name;
}

TEST(GameContext, PartsNotProvidedAnswerWithTheDefaults) {
    const GameContext& defaults = GameContext::Defaults();
    // FindPlay tells whether a level in play was provided, so it may be null. GetPlay hands back a
    // usable object either way, which is why the next line can call through it without a check.
    EXPECT_EQ(defaults.FindPlay(), nullptr);
    EXPECT_EQ(defaults.GetPlay().GetTrain(), nullptr);
    EXPECT_EQ(defaults.GetPassengers().NumPassengers(), 0);
    EXPECT_FALSE(defaults.GetPrizes().WillLevelGiveKey(1));
    EXPECT_FALSE(defaults.GetLevel().ThereArePassengers());
    EXPECT_FLOAT_EQ(defaults.GetLevel().FuelMarker(), TrainLevel::DEFAULT_FUEL_MARKER);
    EXPECT_EQ(defaults.GetCamera().View(), nullptr);
    // The variable starts at a result other than the expected one, so the check passes only if the
    // callback really ran. No engine is stepped here, so the default flow has to answer before the
    // call returns.
    ScreenFlow::ProgressResult result = ScreenFlow::ProgressResult::AdRewardShown;
    defaults.GetScreens().TryDoUnlockFlow(3, [&result](ScreenFlow::ProgressResult r) { result = r; });
    EXPECT_EQ(result, ScreenFlow::ProgressResult::PopupNotShown);
    bool finished = false;
    // The default interstitial also calls back at once; a caller waiting for it would otherwise
    // never move on.
    defaults.GetScreens().TryShowInterstitial(ScreenFlow::BEFORE_RESULTS, [&finished] { finished = true; });
    EXPECT_TRUE(finished);
}

TEST(GameContext, ALevelInPlayCarriedByAComponentGoesBackToTheDefaultsWithIt) {
    testsupport::TestEngine engine;
    GameContext context;
    auto& carrier = GameObject::Create("Carrier").AddComponent<FixedPlay>();
    // The same object is passed twice because FixedPlay is both the component whose life limits
    // the part and the LevelPlay that answers.
    context.Provide(carrier, carrier);
    EXPECT_EQ(context.FindPlay(), &carrier);
    EXPECT_FLOAT_EQ(context.GetPlay().FuelTankLevel(), 0.25f);
    // The context outlives the carrier here, so it has to drop the part when the component goes.
    // The step lets the destruction finish before the context is asked again.
    platform::Destroy(carrier.GetGameObject());
    engine.Step();
    EXPECT_EQ(context.FindPlay(), nullptr);
    EXPECT_FLOAT_EQ(context.GetPlay().FuelTankLevel(), 0.0f);
}

TEST(GameContext, TheGameSceneBuildsOneContextOfTheGamesPartsOnItsRoot) {
    testsupport::TestEngine engine;
    auto& root = GameObject::Create("Game");
    // The root is inactive before it is filled and stays so, which lets the test inspect the
    // wiring without the game starting up. That is also why the search for the manager below
    // passes true, to include inactive objects.
    root.SetActive(false);
    Content::GameScene::Fill(root);
    const std::shared_ptr<GameContext> context = GameContextHolder::Find(root);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(root.GetComponents<GameContextHolder>().size(), 1u);
    auto* game = root.GetComponentInChildren<GameManager>(true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameContextHolder::Find(game->GetGameObject()), context) << "the managers read the root's";
    EXPECT_NE(dynamic_cast<GameScreenFlow*>(&context->GetScreens()), nullptr);
    EXPECT_NE(dynamic_cast<GameFollowCamera*>(&context->GetCamera()), nullptr);
    EXPECT_NE(dynamic_cast<GameTrainLevel*>(&context->GetLevel()), nullptr);
    // The game manager is itself the level in play, so the pointer must be the very component
    // found under the root.
    EXPECT_EQ(context->FindPlay(), game);
    // The game's passengers are the scene's passenger manager's.
    EXPECT_NE(dynamic_cast<GamePassengers*>(&context->GetPassengers()), nullptr);
    EXPECT_NE(dynamic_cast<GamePrizes*>(&context->GetPrizes()), nullptr) << "the game's prize keys";
}

TEST(GameContext, TheGameManagerHandsItsContextToItsTrainAndItsLevelScene) {
    flowtest::LevelFlowWorld world;
    world.UseLevels({flowtest::MakeLevel("T01")});
    world.StartGame();
    Train* train = world.GameTrain();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(GameContextHolder::Find(train->GetGameObject()), world.Context());
    platform::Scene* level = platform::SceneManager::GetSceneByName("T01");
    ASSERT_NE(level, nullptr);
    // The lookup only climbs, so a root without a holder would leave itself and the objects below
    // it on the defaults. That is why each root of the level scene is checked, not just the first.
    for (GameObject* root : level->GetRootGameObjects()) {
        EXPECT_EQ(GameContextHolder::Find(*root), world.Context()) << root->GetName();
    }
}

}  // namespace
