// The rate-us prompt: when it may ask, the content's pop-up pressed through
// the pointer (stars against the review threshold, the store page and the
// feedback e-mail, not now, offline), and that it asks once per install,
// across a restart of the whole game on one data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/localisation/LocalisationFiles.h"
#include "content/scenes/BootScene.h"
#include "content/ui/RatingTemplates.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/ui/PopUpInfo.h"
#include "monetisation/rating/RatePopUp.h"
#include "monetisation/rating/RatingInterface.h"
#include "monetisation/rating/RatingsManager.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketRating;
using TBCore::SaveData::BucketUseStats;
using TBRating::UI::RatePopUp;

constexpr const char* STORE_PAGE = "market://details?id=com.quillhaven.trains";

void GoOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

// The core canvas, a save store with the statistics of use, the content's
// texts and rating template, a settings document with the prompt on for
// Android, and the rating manager on the facade. No back-end client: the
// settings manager's reads would send it requests it was never started for,
// so the e-mail's player id is empty.
class RatingWorld {
public:
    struct Options {
        int showAfterXGames = 2;
        int threshold = 4;
        bool withTemplate = true;
    };

    explicit RatingWorld(Options options) {
        testsupport::UseMemoryStorage();
        Content::RatingTemplates::Register();
        testsupport::StartCoreFacadeWithTexts(m_store, m_stats);

        auto& document = m_settings.Document();
        document.ratingsSettings->androidEnabled = true;
        document.ratingsSettings->showAfterXGames = options.showAfterXGames;
        document.ratingsSettings->ratingReviewThreshold = options.threshold;
        document.links = std::make_shared<TBGameSettings::GameSettings::Links>();
        document.links->appstoreAndroidURL = std::string(STORE_PAGE);
        document.links->appstoreIOSURL = std::string("https://apps.example/quillhaven");

        m_scene = &platform::GameObject::Create("Rating").AddComponent<TBRating::Interface::RatingInterface>();
        if (options.withTemplate) Content::RatingTemplates::FillInterface(*m_scene);
        auto manager = std::make_shared<TBRating::Rating::RatingsManager>();
        manager->Initialise(m_scene);
        Brolvane::InitialiseRatingBrolvane(manager);
        GoOnline(true);
    }

    void Play(int plays = 1) {
        for (int play = 0; play < plays; ++play) m_stats->RecordANewPlay();
    }

    // The game's request after a level; the pop-up past its intro, or null.
    RatePopUp* Ask() {
        Tamble::ShowRateUs();
        m_engine.Step(30);
        return platform::FindObjectOfType<RatePopUp>();
    }

    // The pop-up after the player's request, played enough to be asked.
    RatePopUp& Shown() {
        Play(2);
        RatePopUp* popUp = Ask();
        EXPECT_NE(popUp, nullptr);
        return *popUp;
    }

    // A press at the centre of the pop-up's object at this path.
    void Tap(const std::string& path) {
        auto* popUp = platform::FindObjectOfType<RatePopUp>();
        ASSERT_NE(popUp, nullptr);
        platform::Transform* target = popUp->GetTransform().Find(path);
        ASSERT_NE(target, nullptr) << path;
        testsupport::UIWorld::Tap(
            testsupport::UIWorld::CentreOf(*target->GetGameObject().GetComponent<platform::RectTransform>()));
    }
    void TapStar(int number) { Tap("Panel/Stars/Star" + std::to_string(number)); }

    static bool ButtonShown(const RatePopUp& popUp) { return popUp.m_button->GetGameObject().activeInHierarchy(); }

    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
    settingsdoc::SettingsDocumentSource m_settings;
    TBRating::Interface::RatingInterface* m_scene = nullptr;
};

// With showAfterXGames 2 the first request after the second play shows it,
// and no request after that does.
TEST(RatingPrompt, AsksOnTheFirstRequestAfterEnoughPlaysAndNeverAgain) {
    RatingWorld world({});
    std::vector<int> shownAfterPlays;
    for (int play = 1; play <= 5; ++play) {
        world.Play();
        if (RatePopUp* popUp = world.Ask()) {
            shownAfterPlays.push_back(play);
            popUp->OnNotNowPressed();
            world.m_engine.Step(30);
        }
    }
    EXPECT_EQ(shownAfterPlays, std::vector<int>{2});
    EXPECT_TRUE(world.m_store->GetBool(BucketRating::RATING_SHOWN, "", false));
}

struct GateCase {
    const char* name;
    std::function<void(RatingWorld&)> shut;
};

void PrintTo(const GateCase& test, std::ostream* out) { *out << test.name; }

class RatingGates : public ::testing::TestWithParam<GateCase> {};

// A shut gate shows nothing and leaves the prompt unasked.
TEST_P(RatingGates, ShowNothingAndLeaveThePromptUnasked) {
    const GateCase& test = GetParam();
    RatingWorld world({});
    world.Play(2);
    test.shut(world);
    EXPECT_EQ(world.Ask(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Shut, RatingGates,
    ::testing::Values(
        GateCase{"OffForAndroid",
                 [](RatingWorld& w) {
                     w.m_settings.Document().ratingsSettings->androidEnabled = false;
                     w.m_settings.Document().ratingsSettings->iosEnabled = true;
                 }},
        GateCase{"TooFewPlays", [](RatingWorld& w) { w.m_settings.Document().ratingsSettings->showAfterXGames = 3; }},
        GateCase{"AnUpdatedInstall",
                 [](RatingWorld& w) { w.m_store->SetString(BucketUseStats::ORIGINAL_INSTALL_VERSION, "", "0.0.1"); }},
        GateCase{"AskedBefore", [](RatingWorld& w) { w.m_store->SetBool(BucketRating::RATING_SHOWN, "", true); }}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// Without the scene's template nothing shows and the prompt stays unasked,
// so the next request with a template shows it.
TEST(RatingPrompt, WithoutATemplateItStaysUnaskedForALaterRequest) {
    RatingWorld world({.withTemplate = false});
    world.Play(2);
    EXPECT_EQ(world.Ask(), nullptr);
    EXPECT_FALSE(world.m_store->GetBool(BucketRating::RATING_SHOWN, "", false));

    Content::RatingTemplates::FillInterface(*world.m_scene);
    EXPECT_NE(world.Ask(), nullptr);
    EXPECT_TRUE(world.m_store->GetBool(BucketRating::RATING_SHOWN, "", false));
}

struct StarCase {
    const char* name;
    int threshold;
    int stars;
    bool high;
};

void PrintTo(const StarCase& test, std::ostream* out) { *out << test.name; }

class RatingStars : public ::testing::TestWithParam<StarCase> {};

// At or above the threshold: the rate button at once, and confirming opens
// the store page under the input blocker until the app pauses or resumes.
// Below it: the low message, the feedback button 1.5 s later, and confirming
// opens the feedback e-mail and closes the pop-up.
TEST_P(RatingStars, PickAndConfirmLeadToTheStorePageOrTheFeedbackEmail) {
    const StarCase& test = GetParam();
    RatingWorld world({.threshold = test.threshold});
    testsupport::NamedEventRecorder events;
    RatePopUp& shown = world.Shown();
    platform::Ref<RatePopUp> popUp(&shown);
    EXPECT_EQ(popUp->m_title->GetText(), "Enjoying Quillhaven?");
    EXPECT_FALSE(RatingWorld::ButtonShown(*popUp));

    world.TapStar(test.stars);
    EXPECT_EQ(popUp->GetRating(), test.stars);
    EXPECT_EQ(popUp->m_content->GetText(), Tamble::GetLocalisedText(test.high ? RatePopUp::RATING_HIGH
                                                                             : RatePopUp::RATING_LOW));
    EXPECT_EQ(RatingWorld::ButtonShown(*popUp), test.high);
    world.m_engine.StepSeconds(RatePopUp::SHOW_BUTTON_DELAY);
    ASSERT_TRUE(RatingWorld::ButtonShown(*popUp));
    EXPECT_EQ(popUp->m_buttonText->GetText(),
              Tamble::GetLocalisedText(test.high ? RatePopUp::TEXT_RATE : RatePopUp::TEXT_FEEDBACK));
    EXPECT_EQ(events.Lines(), std::vector<std::string>{"rate_us_pressed rating=" + std::to_string(test.stars)});
    // The picked stars are filled, the others empty.
    for (int star = 0; star < static_cast<int>(popUp->m_stars.size()); ++star) {
        EXPECT_TRUE(popUp->m_stars[static_cast<size_t>(star)]->GetCurrentAnimatorStateInfo(0).IsName(
            star < test.stars ? RatePopUp::STAR_FILLED_IN : RatePopUp::STAR_EMPTY))
            << "star " << star + 1;
    }

    world.Tap("Panel/ConfirmButton");
    ASSERT_EQ(platform::SystemUrl::GetOpened().size(), 1u);
    if (!test.high) {
        EXPECT_EQ(platform::SystemUrl::GetOpened()[0],
                  "mailto:feedback@quillhaven.example?subject=Quillhaven%20feedback"
                  "&body=Tell%20us%20what%20we%20can%20do%20better.%0a%0aPlayer%20ID%3a%20");
        world.m_engine.Step(30);
        EXPECT_FALSE(popUp);
        return;
    }
    EXPECT_EQ(platform::SystemUrl::GetOpened()[0], STORE_PAGE);
    EXPECT_TRUE(popUp->m_lockInputLayer->activeSelf());
    world.m_engine.Step(30);
    ASSERT_TRUE(popUp) << "open until the app pauses or resumes";
    platform::Engine::Pause(true);
    world.m_engine.Step(30);
    EXPECT_FALSE(popUp);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, RatingStars,
    ::testing::Values(StarCase{"ThreeOfFourIsLow", 4, 3, false}, StarCase{"FourOfFourIsHigh", 4, 4, true},
                      StarCase{"FiveOfFourIsHigh", 4, 5, true}, StarCase{"FourOfFiveIsLow", 5, 4, false},
                      StarCase{"OneOfOneIsHigh", 1, 1, true}),
    [](const ::testing::TestParamInfo<StarCase>& info) { return std::string(info.param.name); });

// A low pick may still change within the pause: the later pick alone counts.
TEST(RatingPrompt, AHighPickWithinTheLowPicksPauseEndsHighWithOneEvent) {
    RatingWorld world({});
    testsupport::NamedEventRecorder events;
    RatePopUp& popUp = world.Shown();
    world.TapStar(3);
    world.m_engine.StepSeconds(RatePopUp::SHOW_BUTTON_DELAY / 2);
    world.TapStar(5);
    world.m_engine.StepSeconds(RatePopUp::SHOW_BUTTON_DELAY * 2);

    EXPECT_EQ(popUp.GetRating(), 5);
    EXPECT_EQ(popUp.m_buttonText->GetText(), Tamble::GetLocalisedText(RatePopUp::TEXT_RATE));
    EXPECT_EQ(events.Lines(), std::vector<std::string>{"rate_us_pressed rating=5"});
    world.TapStar(1);
    EXPECT_EQ(popUp.GetRating(), 5) << "a rated pop-up ignores further stars";
}

// Offline, confirming only says there is no connection; not now closes it.
TEST(RatingPrompt, OfflineConfirmShowsTheNoticeAndNotNowCloses) {
    RatingWorld world({});
    platform::Ref<RatePopUp> popUp(&world.Shown());
    world.TapStar(5);
    GoOnline(false);
    world.Tap("Panel/ConfirmButton");
    EXPECT_TRUE(platform::SystemUrl::GetOpened().empty());
    EXPECT_NE(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    platform::FindObjectOfType<TBCore::UI::PopUpInfo>()->Close();
    world.m_engine.Step(30);
    ASSERT_TRUE(popUp);

    world.Tap("Panel/CloseButton");
    world.m_engine.Step(30);
    EXPECT_FALSE(popUp);
    EXPECT_TRUE(platform::SystemUrl::GetOpened().empty());
}

TEST(RatingPrompt, EscapingWritesSpacesAsPercentTwentyNeverPlus) {
    EXPECT_EQ(RatePopUp::EscapeURL("Quill haven+1"), "Quill%20haven%2b1");
}

// ---- once per install, across a restart ----

constexpr const char* LAUNCH_VARIABLE = "QH_RATING_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_RATING_ROOT";
constexpr const char* TEST_NAME = "RatingPromptRestart.AsksOncePerInstallAcrossARestart";

std::string ReportPath(const std::string& root, int launch) {
    return root + "/rating-launch-" + std::to_string(launch) + ".txt";
}

// The whole game started offline on the data folder; after as many plays as
// the default settings want, the game's request after a level, and a press
// of "not now" when the prompt shows.
void PlayLaunch(const std::string& root, int launch) {
    testsupport::TestEngine engine;
    platform::Files::SetDataRoot(root);
    ASSERT_TRUE(platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath()));
    ASSERT_TRUE(platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath()));
    GoOnline(false);
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step(30);
    const bool askedBefore = Tamble::GetBool(BucketRating::RATING_SHOWN);
    const int plays = Tamble::GetSettingsGroup(&Tamble::GameSettings::ratingsSettings)->showAfterXGames;
    for (int play = 0; play < plays; ++play) Tamble::RecordNewPlay();
    Tamble::ShowRateUs();
    engine.Step(30);
    platform::Ref<RatePopUp> popUp(platform::FindObjectOfType<RatePopUp>());
    const bool shown = static_cast<bool>(popUp);
    if (shown) {
        platform::Transform* notNow = popUp->GetTransform().Find("Panel/CloseButton");
        ASSERT_NE(notNow, nullptr);
        testsupport::UIWorld::Tap(
            testsupport::UIWorld::CentreOf(*notNow->GetGameObject().GetComponent<platform::RectTransform>()));
        engine.Step(30);
    }
    Tamble::Save();
    std::ofstream(ReportPath(root, launch)) << askedBefore << " " << shown << " " << static_cast<bool>(popUp) << "\n";
}

TEST(RatingPromptRestart, AsksOncePerInstallAcrossARestart) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        PlayLaunch(std::getenv(ROOT_VARIABLE), std::atoi(launch));
        return;
    }
    testsupport::TempDataRoot root;
    std::vector<std::string> reports;
    for (int launch = 1; launch <= 2; ++launch) {
        const testsupport::ProcessEnd end = testsupport::RunThisTestAgain(
            TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                        std::string(ROOT_VARIABLE) + "=" + root.Path(), "TMPDIR=" + root.Path()});
        ASSERT_EQ(end.exitCode, 0) << "launch " << launch << ", signal " << end.signal;
        std::ifstream in(ReportPath(root.Path(), launch));
        std::string line;
        std::getline(in, line);
        reports.push_back(line);
    }
    // Asked before, shown, still open after not now.
    EXPECT_EQ(reports, (std::vector<std::string>{"0 1 0", "1 0 0"}));
}

}  // namespace
