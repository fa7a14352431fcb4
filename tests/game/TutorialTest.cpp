// The tutorial's prompts as the game shows them: which explanation a trigger
// brings up for each setting, the pause it holds until the player taps to
// continue (through the pointer), the persistent hint that keeps triggers
// away while the train has fuel, the touch-to-go prompt, triggers firing
// once, and the pause shared with the offline-earnings screen.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "content/game/TutorialOverlay.h"
#include "game/context/GameContextHolder.h"
#include "game/level/ScenarioManager.h"
#include "game/server/Level.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialTrigger.h"
#include "game/upgrades/OfflineEarningsTimeManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectables.h"
#include "tests/game/TrainWorld.h"
#include "tests/support/UIWorld.h"

namespace {

using platform::GameObject;
using platform::Time;
using traintest::GameSettingsDocument;

constexpr const char* TUTORIAL_LEVEL = "T01";

// Stands in for the level in play. The fuel answer is read from a plain field, so a test can turn
// the train dry in the middle of a run and let the next frame find out.
class ScriptedPlay : public LevelPlay {
public:
    bool dry = false;
    bool TrainIsOutOfFuel() const override { return dry; }
};

// Everything off by default. That is a different case from giving no Prompts at all, where the
// settings have no tutorial group.
struct Prompts {
    bool persistent = false;
    bool still = false;
    bool animated = false;
};

// The game's overlay under a game root carrying a context whose level in
// play is scripted; the settings' tutorial group is given or missing.
class TutorialWorld {
public:
    // Settings and level come first, because the overlay is built against whatever is current when
    // it wakes. The root stays inactive while the context is handed over and the overlay is built,
    // so the components wake with both in place. The closing step gives them a first frame before
    // a test looks at anything.
    explicit TutorialWorld(std::optional<Prompts> prompts, const char* levelId = TUTORIAL_LEVEL) {
        auto document = std::make_shared<GameSettingsDocument>();
        // With nullopt the group pointer stays null, so the code under test has to cope with the
        // group itself being absent, not just with flags that are false.
        if (prompts) {
            document->tutorialSettings = std::make_shared<GameSettingsDocument::TutorialSettings>();
            document->tutorialSettings->tutorialLevel = TUTORIAL_LEVEL;
            document->tutorialSettings->persistantTutorial = prompts->persistent;
            document->tutorialSettings->staticTutorial = prompts->still;
            document->tutorialSettings->animatedTutorial = prompts->animated;
        }
        traintest::UseSettings(document);
        LoadLevel(levelId);

        auto& root = GameObject::Create("Game");
        root.SetActive(false);
        auto context = std::make_shared<GameContext>();
        GameContextHolder::Hand(root, context);
        context->Provide(play, *root.GetComponent<GameContextHolder>());
        Content::TutorialOverlay::Build(root);
        root.SetActive(true);
        tutorial = root.GetComponentInChildren<Tutorial>(true);
        engine.Step();
    }

    // An empty reference counts as not shown, and so does an active object under an inactive
    // parent.
    bool Shown(const platform::Ref<TBCore::UI::UIAnimator>& explanation) const {
        return explanation && explanation->GetGameObject().activeInHierarchy();
    }
    bool StaticShown() const { return Shown(tutorial->m_tutorialStatic); }
    bool AnimatedShown() const { return Shown(tutorial->m_tutorialAnimated); }
    bool PersistentShown() const { return tutorial->m_tutorialPersistant->activeInHierarchy(); }

    // The visible tap-to-continue button, or null.
    platform::Button* ContinueButton() const {
        for (platform::Button* button : platform::FindObjectsOfType<platform::Button>()) {
            if (button->GetGameObject().GetName() == Content::TutorialOverlay::TAP_TO_CONTINUE) return button;
        }
        return nullptr;
    }

    // Declared first, so it is constructed before the UI world and destroyed after it and the
    // scripted play.
    testsupport::TestEngine engine;
    testsupport::UIWorld ui;
    ScriptedPlay play;
    // Points into the scene without owning it, so it must not be used once its object has been
    // destroyed and a frame has run.
    Tutorial* tutorial = nullptr;

private:
    // Registers a scene with a single bare object under the level's id, then makes that level the
    // only entry in the list, so index 0 must be it. The id decides whether the game is in the
    // tutorial level: the settings name T01, so any other id makes an ordinary level.
    void LoadLevel(const char* levelId) {
        platform::SceneManager::RegisterScene(levelId, [](platform::Scene&) { GameObject::Create("Level"); });
        auto level = std::make_shared<GameRequests::Level>();
        level->clientId = levelId;
        ScenarioManager& scenarios = *ScenarioManager::Instance();
        scenarios.SetLevels(std::make_shared<ScenarioManager::LevelList>(ScenarioManager::LevelList{level}));
        scenarios.LoadScenario(0);
        engine.Step(2);
    }
};

struct PromptCase {
    const char* name;
    std::optional<Prompts> prompts;
    bool expectStatic;
    bool expectAnimated;
};

// The persistent flag is false in each row that has prompts, since that hint would keep the
// trigger away and hide what the other two flags do.
const PromptCase kPromptCases[] = {
    {"static only", Prompts{false, true, false}, true, false},
    {"animated only", Prompts{false, false, true}, false, true},
    {"both: only the animated", Prompts{false, true, true}, false, true},
    {"neither", Prompts{false, false, false}, false, false},
    {"no tutorial group: every prompt off", std::nullopt, false, false},
};

class TutorialPromptTest : public testing::TestWithParam<PromptCase> {};

// The checks right after the event run without a frame in between, so the explanation and the
// pause have to take effect while the event is being sent.
TEST_P(TutorialPromptTest, ATriggerShowsTheChosenExplanationAndPausesUntilTheTapToContinue) {
    const PromptCase& c = GetParam();
    TutorialWorld world(c.prompts);
    ASSERT_NE(world.tutorial, nullptr);
    GameplayEvents::SendTutorialTriggeredoEvent();
    EXPECT_EQ(world.StaticShown(), c.expectStatic);
    EXPECT_EQ(world.AnimatedShown(), c.expectAnimated);
    // The pause is expected exactly when an explanation is: "neither" leaves the time scale at 1,
    // "static only" brings it to 0.
    const bool paused = c.expectStatic || c.expectAnimated;
    EXPECT_EQ(Time::timeScale(), paused ? 0.0f : 1.0f);
    if (!paused) {
        EXPECT_EQ(world.ContinueButton(), nullptr);
        return;
    }
    // The animated explanation plays on while the game stands still and
    // brings up its button part way through.
    if (c.expectAnimated) {
        EXPECT_EQ(world.ContinueButton(), nullptr);
        // Scaled time is stopped here, so the animation only gets to its button if it runs on
        // unscaled time. The extra 0.1 s steps past the moment itself, so the check does not
        // depend on frame rounding.
        world.engine.StepSeconds(Content::TutorialOverlay::SHOW_CONTINUE_AT + 0.1f);
    }
    // Compared exactly, without a tolerance: a frozen clock must not gain even a fraction over the
    // five frames.
    const float gameTime = Time::time();
    world.engine.Step(5);
    EXPECT_EQ(Time::time(), gameTime) << "scaled time stands still";
    platform::Button* button = world.ContinueButton();
    ASSERT_NE(button, nullptr);
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*button));
    EXPECT_FALSE(world.StaticShown());
    EXPECT_FALSE(world.AnimatedShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Settings, TutorialPromptTest, testing::ValuesIn(kPromptCases),
                         [](const testing::TestParamInfo<PromptCase>& info) {
                             // Test names may hold only letters, digits and underscores, so "both:
                             // only the animated" becomes "both__only_the_animated". Rows must
                             // still differ after this replacement.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// The static prompt is switched on as well, so its absence after the first trigger can only come
// from the hint, and the second trigger proves that it would otherwise appear.
TEST(TutorialPersistentHint, ShowsWhileTheTrainHasFuelAndKeepsTriggersAwayUntilItRunsDry) {
    TutorialWorld world(Prompts{true, true, false});
    EXPECT_TRUE(world.PersistentShown());
    GameplayEvents::SendTutorialTriggeredoEvent();
    EXPECT_FALSE(world.StaticShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.play.dry = true;
    // The hint reacts to the fuel state on a frame, not at the moment the field changes.
    world.engine.Step();
    EXPECT_FALSE(world.PersistentShown());
    GameplayEvents::SendTutorialTriggeredoEvent();
    EXPECT_TRUE(world.StaticShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(TutorialPersistentHint, AnotherLevelNeverDrivesIt) {
    TutorialWorld world(Prompts{true, true, false}, "L07");
    EXPECT_FALSE(world.PersistentShown());
    // Switched on by hand and paired with a dry train, which would hide it in the tutorial level.
    // That it survives three frames shows the component leaves it alone here, rather than merely
    // never showing it.
    world.tutorial->m_tutorialPersistant->SetActive(true);
    world.play.dry = true;
    world.engine.Step(3);
    EXPECT_TRUE(world.PersistentShown()) << "left as the scene has it";
}

// All three flags are off, so this prompt answers to its events alone and not to the settings.
TEST(TutorialTouchToGo, ThePromptFollowsTheTrainsRequests) {
    TutorialWorld world(Prompts{});
    GameObject& prompt = *world.tutorial->m_touchToTurn;
    EXPECT_FALSE(prompt.activeInHierarchy());
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    EXPECT_TRUE(prompt.activeInHierarchy());
    GameplayEvents::SendTutorialClearAllEvent();
    EXPECT_FALSE(prompt.activeInHierarchy());
}

TEST(TutorialTrigger, FiresOnceForTheFirstBodyThatEntersIt) {
    testsupport::TestEngine engine;
    int fired = 0;
    // The lambda holds a reference to the counter, which is declared earlier and so outlives the
    // subscription handle.
    auto counting = GameplayEvents::TutorialTriggered.Subscribe([&fired] { ++fired; });
    auto& volume = GameObject::Create("Trigger");
    volume.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& box = volume.AddComponent<platform::BoxCollider>();
    // Centred on z = 10 with a depth of 4, the volume spans z 8 to 12. Of the car's stops only z =
    // 10 lies inside, and the path reaches it twice, so a trigger that fired on each entry would
    // count 2.
    box.SetSize({4.0f, 4.0f, 4.0f});
    box.SetTrigger(true);
    auto& trigger = volume.AddComponent<TutorialTrigger>();
    auto& car = GameObject::Create("Car");
    // Kinematic, so the car is only where the loop puts it and does not fall between stops.
    car.AddComponent<platform::Rigidbody>().SetKinematic(true);
    car.AddComponent<platform::BoxCollider>();
    // Through the volume, back and through again.
    for (int z : {0, 5, 10, 15, 20, 15, 10, 5, 0}) {
        car.GetTransform().SetPosition({0.0f, 0.0f, static_cast<float>(z)});
        engine.Step(2);
    }
    EXPECT_TRUE(trigger.IsTriggered());
    EXPECT_EQ(fired, 1);
}

// Each holder lets go of its own pause only: the game runs again once no
// prompt and no pop-up holds it, whichever goes first.
void ExpectEachHolderReleasesOnlyItsOwn(bool tapFirst) {
    {
        // The static explanation is used because its button is there at once, whereas the animated
        // one would need time to pass before it could be tapped.
        TutorialWorld world(Prompts{false, true, false});
        GameplayEvents::SendTutorialTriggeredoEvent();
        GameObject& popUp = GameObject::Create("OfflineEarnings");
        popUp.AddComponent<OfflineEarningsTimeManager>();
        // One hold belongs to the explanation and one to the pop-up, which takes its own as soon
        // as the component is added. The game runs only when the count is back at 0, so releasing
        // one must leave the time scale at 0.
        EXPECT_EQ(Time::PauseHolds(), 2);
        if (tapFirst) {
            testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*world.ContinueButton()));
            EXPECT_EQ(Time::timeScale(), 0.0f) << "the pop-up still holds the game";
            platform::Destroy(popUp);
            // The pop-up's hold is read only after another frame, which lets the destruction take
            // effect.
            world.engine.Step();
        } else {
            platform::Destroy(popUp);
            world.engine.Step();
            EXPECT_EQ(Time::timeScale(), 0.0f) << "the explanation still holds the game";
            testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*world.ContinueButton()));
        }
        EXPECT_EQ(Time::PauseHolds(), 0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST(TutorialPause, TheTapToContinueFirstThenTheOfflineEarningsScreen) { ExpectEachHolderReleasesOnlyItsOwn(true); }

TEST(TutorialPause, TheOfflineEarningsScreenFirstThenTheTapToContinue) { ExpectEachHolderReleasesOnlyItsOwn(false); }

// A second hold would outlast the single tap that closes the explanation and leave the game
// frozen, so the count has to stay at 1.
TEST(TutorialPause, ASecondTriggerWhileShowingHoldsNoSecondPause) {
    TutorialWorld world(Prompts{false, true, false});
    GameplayEvents::SendTutorialTriggeredoEvent();
    GameplayEvents::SendTutorialTriggeredoEvent();
    EXPECT_EQ(Time::PauseHolds(), 1);
    platform::Destroy(world.tutorial->GetGameObject());
    world.engine.Step();
    EXPECT_EQ(Time::PauseHolds(), 0) << "a destroyed prompt lets go of its pause";
}

}  // namespace
