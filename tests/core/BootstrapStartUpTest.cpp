/*
 * Runs the whole start-up by loading a first scene, either the game's own or a small one from
 * RegisterBootScene, and checks what it did. The recorder is attached before the load and either
 * lists the steps or makes one of them throw, while ComesUp notes the order in which game objects
 * wake. Start-up happens inside LoadScene and the first-frame work only when the engine steps, so
 * tests choose which of the two they see by when they step and clear. The expected sequence is
 * kStartUpSteps, which has to change along with the start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/CoreAccess.h"
#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace bootstraptest {
namespace {

// True when `expected` appears in `actual` in the same order, gaps allowed.
bool InOrder(const Steps& actual, const Steps& expected) {
    // Searches forward only, and steps past each match so that one entry can't serve twice. For
    // actual A, B, C the expected A, C passes, while C, A and A, A both fail; an empty expectation
    // passes.
    auto position = actual.begin();
    for (const std::string& step : expected) {
        position = std::find(position, actual.end(), step);
        if (position == actual.end()) return false;
        ++position;
    }
    return true;
}

// The game's scene singletons keep their root across loads, so it may have
// moved to the scene that survives them.
platform::GameObject* FindRoot(const std::string& name) {
    // Only root objects are compared, active or not, and the surviving scene comes last, so a root
    // in a loaded scene wins over one of the same name there. The result is null when no root
    // matches.
    std::vector<platform::Scene*> scenes = platform::SceneManager::GetLoadedScenes();
    scenes.push_back(&platform::SceneManager::GetDontDestroyOnLoadScene());
    for (platform::Scene* scene : scenes) {
        for (platform::GameObject* root : scene->GetRootGameObjects()) {
            if (root->GetName() == name) return root;
        }
    }
    return nullptr;
}

class StartUp : public ::testing::Test {
protected:
    // Storage is replaced before the test body can load a scene, because start-up reads saved data
    // as it runs.
    StartUp() { testsupport::UseMemoryStorage(); }

    testsupport::TestEngine m_engine;
    StepRecorder m_steps;
};

TEST_F(StartUp, TheFirstSceneRunsEveryStepInOrderAndBringsTheGameUpLast) {
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));

    // The engine has not stepped yet, so an exact match is possible: no first-frame step can be in
    // the list.
    EXPECT_EQ(m_steps.Entries(), kStartUpSteps);
    EXPECT_TRUE(AllSlotsPublished());
    platform::GameObject* game = FindRoot(Content::BootScene::GAME_ROOT_NAME);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->activeSelf());

    ASSERT_NE(Bootstrap::GetInstance(), nullptr);
    // This list has an order of its own and doesn't follow the steps: AdsManager stands before
    // Server here, although InitServer runs before InitAds.
    EXPECT_EQ(Bootstrap::GetInstance()->GetCreatedServices(),
              (Steps{"TBCore.SaveData.SaveDataManager", "TBCore.Stats.UseStatsManager",
                     "TBCore.Utils.AppDelegateLoudspeaker", "TBCore.Utils.DeviceSettingsManager",
                     "TBCore.Utils.LocalPushNotification", "TBCore.UI.CoreUI", "TBCore.Input.TBInputController",
                     "TBCore.Network.NetworkSettingsManager", "TBAds.Ads.AdsManager", "TBServer.Server.Server",
                     "TBServer.Player.PlayerHandler",
                     "TBServer.ClientAB.ClientABTestSystem", "TBGameSettings.GameSettings.GameSettingsManager",
                     "TBAnalytics.Analytics.AnalyticsHandler",
                     "TBAnalytics.Analytics.AnalyticsManager", "TBLocalisation.Localisation.TextManager",
                     "TBCrossPromotion.CrossPromotion.CrossPromotionManager",
                     "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay", "TBGDPR.GDPR.GDPRManager",
                     "TBMarket.Market.MarketManager", "TBRating.Rating.RatingsManager",
                     "TBAudio.AudioManager", "TBHaptics.Haptics.HapticsManager"}));
    // The first scene's input interface brings the input controller up; no
    // finger is down yet.
    EXPECT_FALSE(TBCore::Brolvane::Core()->GetMouseButtonDown(0));
}

TEST_F(StartUp, GameObjectsComeUpInListOrderAfterEverySlotIsPublished) {
    // The objects are created in a different order from the list, so waking them in creation order
    // would fail the test. They start inactive, which holds back Awake until the start-up
    // activates them.
    RegisterBootScene("BootTest", {{"Trains"}, {"Level"}, {"Hud"}}, {"Hud", "Trains", "Level"});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));

    EXPECT_EQ(ComesUp::s_order, (Steps{"Hud", "Trains", "Level"}));
    // The flag starts true and stays false after a single object wakes too early, so one check
    // covers all three.
    EXPECT_TRUE(ComesUp::s_sawEverySlot);
}

TEST_F(StartUp, AGameObjectThatFailsToWakeDoesNotStopTheNext) {
    // "Missing" matches no created object and becomes a null entry in the execution order. It sits
    // between the other two, so both the throw and the null must be passed over to reach "Next".
    RegisterBootScene("BootTest", {{"Broken", true}, {"Next"}}, {"Broken", "Missing", "Next"});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));

    EXPECT_EQ(ComesUp::s_order, (Steps{"Broken", "Next"}));
    ASSERT_NE(FindRoot("Next"), nullptr);
    EXPECT_TRUE(FindRoot("Next")->activeInHierarchy());
}

// A failing step is logged by name; the steps after it still run, every slot
// is published and the game still comes up.
class StartUpFailure : public StartUp, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartUpFailure, IsLoggedAndTheRemainingStepsStillRun) {
    const std::string failing = GetParam();
    testsupport::LogCapture log;
    // The failing step has to be named before the load, since every start-up step runs within it.
    m_steps.FailAt(failing);
    RegisterBootScene("BootTest", {{"Game"}}, {"Game"});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));

    EXPECT_TRUE(log.Contains("step " + failing + " failed")) << failing;
    const auto failed = std::find(kStartUpSteps.begin(), kStartUpSteps.end(), failing);
    ASSERT_NE(failed, kStartUpSteps.end());
    // Holds whatever follows the failing step. For "InitAudio" that is InitHaptics, SetCrossLinks,
    // InitSceneExecutionOrder and the entry for "Game".
    Steps after(failed + 1, kStartUpSteps.end());
    // A throw at InitCore skips the eight entries from InitSaveData to PublishCoreAccess, so the
    // first step still required is InitServer. The count must change if a sub-step is added to or
    // removed from kStartUpSteps.
    if (failing == "InitCore") after.erase(after.begin(), after.begin() + 8);  // its own sub-steps
    // Compared by order and not for equality, because the recorded list also holds the failing
    // step and the ones before it.
    EXPECT_TRUE(InOrder(m_steps.Entries(), after));
    EXPECT_TRUE(AllSlotsPublished());
    EXPECT_EQ(ComesUp::s_order, Steps{"Game"});
}

// Every step before the game comes up, the service steps read off the start-up's table included.
INSTANTIATE_TEST_SUITE_P(Steps, StartUpFailure,
                         ::testing::Values("InitDebugger", "InitCore", "InitSaveData", "InitAppDelegateLoudspeaker",
                                           "InitDeviceSettingsManager", "InitCoreUI", "InitInput",
                                           "InitNetworkManager", "CreateLocalPushNotification", "PublishCoreAccess",
                                           "InitServer", "InitLocalisation", "InitGameSettings",
                                           "InitLocalPushNotification", "InitAnalytics", "InitGDPR", "InitAds",
                                           "InitCrossPromotion", "InitMarket", "InitRating", "InitAudio",
                                           "InitHaptics", "SetCrossLinks"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(StartUp, ASecondCopyRemovesItsObjectAndTheFirstCarriesOn) {
    RegisterBootScene("BootTest", {{"Game"}}, {"Game"});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    // Lets the first copy finish its first-frame work before the recorder is cleared, so that any
    // step recorded later would come from the second load.
    m_engine.Step();
    Bootstrap* first = Bootstrap::GetInstance();
    ASSERT_NE(first, nullptr);
    m_steps.Clear();
    ComesUp::s_order.clear();

    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    // Both copies exist at this point because no frame has run since the load; the second one is
    // taken to be the later in the list.
    std::vector<Bootstrap*> copies = platform::FindObjectsOfType<Bootstrap>();
    ASSERT_EQ(copies.size(), 2u);
    // A Ref turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    platform::Ref<platform::GameObject> second = &copies[1]->GetGameObject();
    m_engine.Step(2);

    EXPECT_FALSE(second) << "the second copy's object is destroyed";
    EXPECT_EQ(Bootstrap::GetInstance(), first);
    EXPECT_EQ(platform::FindObjectsOfType<Bootstrap>(), std::vector<Bootstrap*>{first});
    EXPECT_EQ(m_steps.Entries(), Steps{}) << "no start-up and no first-frame work again";
    EXPECT_EQ(ComesUp::s_order, Steps{});
    platform::GameObject* newGame = FindRoot("Game");
    ASSERT_NE(newGame, nullptr);
    EXPECT_FALSE(newGame->activeSelf()) << "the new copy's game objects stay inactive";

    // A second copy still listening would make this count 2.
    platform::Engine::Pause(true);
    EXPECT_EQ(m_steps.Count("CoreEvents.highPriorityOnApplicationPause"), 1) << "only the first copy relays";
}

TEST_F(StartUp, TheFirstFrameOffersTheBootPromotionsThenAsksForStorageOnce) {
    RegisterBootScene("BootTest", {}, {});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    m_steps.Clear();
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(Bootstrap::PERMISSIONS_ASKED_KEY));

    // Three frames run but each step is expected once, so the work must belong to the first frame
    // alone.
    m_engine.Step(3);

    EXPECT_EQ(m_steps.Entries(), (Steps{"TryShowBootCrossPromotion", "TryShowBootSubscription",
                                        "AskAndroidPermissions", "RequestStoragePermission"}));
    // The key is written along with the request, which is what keeps a later launch from asking
    // again.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(Bootstrap::PERMISSIONS_ASKED_KEY), 1);
}

TEST_F(StartUp, AStoragePermissionAskedAtAnEarlierLaunchIsNotAskedAgain) {
    // Stands in for an earlier launch, and must be set before the frame that checks it.
    platform::PlayerPrefs::SetInt(Bootstrap::PERMISSIONS_ASKED_KEY, 1);
    RegisterBootScene("BootTest", {}, {});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));

    m_engine.Step();

    // The permission step itself is still reported at every launch; only the request inside it is
    // skipped.
    EXPECT_EQ(m_steps.Count("AskAndroidPermissions"), 1);
    EXPECT_EQ(m_steps.Count("RequestStoragePermission"), 0);
}

TEST_F(StartUp, AMemoryWarningReleasesUnusedAssetsOnce) {
    RegisterBootScene("BootTest", {}, {});
    ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    // The counter isn't reset for each test, so the check compares with its value just before the
    // warning.
    const int before = platform::Resources::UnloadUnusedAssetsCount();

    Bootstrap::GetInstance()->HandleRecievedMemoryWarning();

    EXPECT_EQ(platform::Resources::UnloadUnusedAssetsCount(), before + 1);
}

}  // namespace
}  // namespace bootstraptest
