// Consent as start-up brings it up from the first scene: the manager is
// published, the game's consent pop-up covers the game for a player in the
// Union, the player opens its linked documents and answers through the
// pointer, and a resume asks for the advertising identifier again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "content/ui/GDPRTemplates.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/Device.h"
#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/Selectables.h"
#include "platform/device/SystemUrl.h"
#include "settings/gdpr/GDPREvents.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Brolvane;
using TBGDPR::UI::PopUpGDPR;

platform::Button& ButtonAt(PopUpGDPR& popUp, const char* path) {
    platform::Transform* found = popUp.GetGameObject().GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found->GetGameObject().GetComponent<platform::Button>();
}

TEST(GDPRStartUp, ThePlayerAnswersTheFirstScenesConsentPopUpThroughThePointer) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    platform::Device::SetLocale({"de", "AT"});
    platform::AdvertisingId::SetAnswer({"ad-id", true, ""});
    std::vector<bool> delayed;
    auto subscription =
        TBGDPR::GDPR::GDPREvents::DelayedGDPRCanTrackEvent.Subscribe([&delayed](bool canTrack) {
            delayed.push_back(canTrack);
        });
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step(2);

    ASSERT_NE(Brolvane::GDPR(), nullptr);
    PopUpGDPR* popUp = platform::FindObjectOfType<PopUpGDPR>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->m_title->GetText(), "Deine Privatsphäre");

    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(ButtonAt(*popUp, "Panel/NoThanks")));
    engine.StepSeconds(2.5f);
    EXPECT_EQ(platform::FindObjectOfType<PopUpGDPR>(), nullptr);
    EXPECT_FALSE(Brolvane::Core()->GetBool(TBCore::SaveData::BucketGDPR::AGREED, true,
                                           Content::GDPRTemplates::CONSENT_VERSION));
    ASSERT_FALSE(delayed.empty());
    EXPECT_FALSE(delayed.back());

    const int requests = platform::AdvertisingId::GetRequestCount();
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    EXPECT_EQ(platform::AdvertisingId::GetRequestCount(), requests + 1);
    engine.Step();
    EXPECT_EQ(platform::FindObjectOfType<PopUpGDPR>(), nullptr) << "answered, so not asked again";
}

// The link line that shows this text, found as the player finds it.
platform::Text* LineShowing(PopUpGDPR& popUp, const std::string& text) {
    for (platform::Text* line : popUp.GetGameObject().GetComponentsInChildren<platform::Text>()) {
        if (line->GetText() == text) return line;
    }
    ADD_FAILURE() << "no line shows " << text;
    return nullptr;
}

// The first entry's line is the template's own, the second's a copy in the
// same group: each press opens the document of the line under the finger.
TEST(GDPRStartUp, EachLinkLineOpensItsOwnDocumentWhenTapped) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    platform::Device::SetLocale({"en", "DE"});
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step(2);
    PopUpGDPR* popUp = platform::FindObjectOfType<PopUpGDPR>();
    ASSERT_NE(popUp, nullptr);
    engine.StepSeconds(0.5f);

    const struct {
        const char* line;
        const char* opens;
    } links[] = {
        {"Read our privacy policy", Content::GDPRTemplates::PRIVACY_POLICY_LINK},
        {"Read our terms of service", Content::GDPRTemplates::TERMS_LINK},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.line);
        platform::Text* line = LineShowing(*popUp, link.line);
        ASSERT_NE(line, nullptr);
        const size_t opened = platform::SystemUrl::GetOpened().size();
        testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*line));
        ASSERT_EQ(platform::SystemUrl::GetOpened().size(), opened + 1);
        EXPECT_EQ(platform::SystemUrl::GetOpened().back(), link.opens);
    }
    EXPECT_EQ(platform::FindObjectOfType<PopUpGDPR>(), popUp) << "a link leaves the pop-up open";
}

}  // namespace
