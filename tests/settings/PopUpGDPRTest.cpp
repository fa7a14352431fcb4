// The consent pop-up as the consent manager shows it from the game's
// template: its texts and links, the tick and the agree button, and the two
// answers with what they store, send, report and show.
#include "settings/gdpr/PopUpGDPR.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "core/ui/PopUpBase.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Selectables.h"
#include "platform/device/SystemUrl.h"
#include "settings/gdpr/GDPRData.h"
#include "tests/settings/GDPRFixture.h"

namespace {

using gdprtest::Brolvane;
using gdprtest::ConsentWorld;
using gdprtest::SentEvent;
using gdprtest::VERSION;
using TBGDPR::GDPR::GDPRData;
using TBGDPR::UI::PopUpGDPR;

// Both strings exist just for LabelState's results, so a failed comparison prints a readable state
// instead of a raw colour.
constexpr const char* kDisabledLabel = "label greyed";
constexpr const char* kUsableLabel = "label white";

// Null means that no pop-up is up, and the tests rely on that both ways: they assert it is not
// null after Start and expect null once the pop-up has closed.
PopUpGDPR* ShownPopUp() { return platform::FindObjectOfType<PopUpGDPR>(); }

// The path is relative to the pop-up's own root object. Pressing through it tests the wiring made
// for the template's buttons, which calling the pop-up's handlers directly would skip.
platform::Button& ButtonAt(PopUpGDPR& popUp, const char* path) {
    platform::Transform* found = popUp.GetGameObject().GetTransform().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found->GetGameObject().GetComponent<platform::Button>();
}

// Keeps the order and the duplicates, so comparing the result with a list checks which events were
// sent, in what order, and that there were no extra ones.
std::vector<std::string> Names(const std::vector<SentEvent>& events) {
    std::vector<std::string> names;
    for (const SentEvent& event : events) names.push_back(event.name);
    return names;
}

// Returns the first event of that name, or null. The pointer leads into the caller's vector, so it
// holds only while that vector lives unchanged.
const SentEvent* Find(const std::vector<SentEvent>& events, const std::string& name) {
    for (const SentEvent& event : events) {
        if (event.name == name) return &event;
    }
    return nullptr;
}

// The texts of the group's children, in order.
std::vector<std::string> GroupTexts(const PopUpGDPR& popUp) {
    std::vector<std::string> texts;
    const platform::Transform& group = popUp.m_textGroup->GetTransform();
    for (int i = 0; i < group.GetChildCount(); ++i) {
        platform::GameObject& child = group.GetChild(i).GetGameObject();
        // A destroyed child can still be listed under its parent, so it is skipped here; otherwise
        // replaced texts would show up beside the new ones.
        if (child.IsDestroyed()) continue;
        texts.push_back(child.GetComponent<platform::Text>()->GetText());
    }
    return texts;
}

// Exact white counts as usable and every other colour as greyed. A test that needs the precise
// disabled colour has to compare the colour itself.
std::string LabelState(const PopUpGDPR& popUp) {
    return popUp.m_textOk->GetColor() == platform::Color::White() ? kUsableLabel : kDisabledLabel;
}

// Three entries and one that adds nothing; the third link is not a web link.
std::shared_ptr<const GDPRData> ThreeEntries() {
    // Works on a copy of the template's data, so everything but the links, such as the title and
    // the version, stays as the template has it.
    auto data = std::make_shared<GDPRData>(*Content::GDPRTemplates::CreateGDPRData());
    // Each entry holds the paragraph's text key, the link's text key and the address. The fourth
    // has an address but no texts, and the pop-up is expected to show nothing for it.
    data->bodyLinks = {
        {"GDPR.BodyData", "GDPR.PrivacyPolicyLink", "https://quillhaven.example/privacy"},
        {"GDPR.BodyTerms", "GDPR.TermsLink", "https://quillhaven.example/terms"},
        {"GDPR.Footer", "GDPR.Accept", "javascript:alert(1)"},
        {"", "", "https://never.example"},
    };
    return data;
}

// Three entries give six texts, yet five are created: the first paragraph uses a text object the
// template already has, and the other two paragraphs and the three links are new.
TEST(PopUpGDPR, ConfigureBuildsAParagraphAndALinkLinePerEntryInOrder) {
    ConsentWorld world("DE");
    // The data has to be in place before Start, because Start already brings up the pop-up that is
    // built from it.
    world.m_gdprInterface->m_gdprData = ThreeEntries();
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);

    EXPECT_EQ(popUp->m_title->GetText(), "Your privacy");
    const std::string body =
        "We and our partners use data from your device to show adverts that suit you and to learn how the game is "
        "played.";
    const std::string footer = "You can play without agreeing; the adverts you see will not be personalised.";
    EXPECT_EQ(GroupTexts(*popUp), (std::vector<std::string>{body, "Read our privacy policy",
                                                             "By playing you agree to our terms of service.",
                                                             "Read our terms of service", footer, "OK"}));
    EXPECT_EQ(popUp->GetCreatedTexts().size(), 5u) << "two paragraph copies and three link lines";
    EXPECT_EQ(popUp->GetGameObject().GetTransform().GetParent(), &Brolvane::Core()->GetCanvas()->GetTransform());
}

// Follows an agreement from the tick to the closed pop-up. The press on the agree button stores
// and uploads at once, while the tracking decision waits for the close.
TEST(PopUpGDPR, AgreementStoresSendsAndTurnsIntoTheRevokeNotice) {
    ConsentWorld world("DE");
    world.m_gdprInterface->m_gdprData = ThreeEntries();
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);

    // The tick comes first because the agree button starts out not interactable.
    ButtonAt(*popUp, "Panel/AcceptGroup/TickBox").onClick.Invoke();
    ButtonAt(*popUp, "Panel/AcceptGroup/OkButton").onClick.Invoke();
    // The time is read back once and then expected in the stored answer and in the upload, so both
    // must carry the same moment.
    const int64_t answeredAt = world.StoredTime(VERSION);
    EXPECT_EQ(world.StoredAnswer(VERSION), "true " + std::to_string(answeredAt));
    EXPECT_GT(answeredAt, 0);
    EXPECT_EQ(world.Uploads(), (std::vector<std::string>{std::string(VERSION) + " consented " +
                                                         std::to_string(answeredAt)}));
    const SentEvent* agreed = Find(world.Events(), TBAnalytics::Analytics::Events::GDPR_I_AGREE_OK_PRESSED);
    ASSERT_NE(agreed, nullptr);
    EXPECT_EQ(agreed->params, (std::vector<std::string>{"no_consent_allowed=false"}));

    world.m_engine.Step();
    // Comparing pointers shows that the same pop-up changed its content, rather than a second one
    // taking its place.
    ASSERT_EQ(ShownPopUp(), popUp) << "stays open until the player closes it";
    EXPECT_EQ(GroupTexts(*popUp),
              (std::vector<std::string>{"Thank you! You can withdraw your consent at any time: write to us from the "
                                        "game's settings screen."}));
    // The five texts made for the entries must be gone from the list as well as from the group.
    EXPECT_TRUE(popUp->GetCreatedTexts().empty());
    EXPECT_FALSE(popUp->m_acceptGroup->activeSelf());
    EXPECT_FALSE(popUp->m_noThanks->activeSelf());
    EXPECT_FALSE(popUp->m_footer->GetGameObject().activeSelf());
    EXPECT_TRUE(popUp->m_revokeGroup->activeSelf());
    EXPECT_FALSE(world.m_canTrackNow.back()) << "re-evaluated only when the pop-up closes";

    ButtonAt(*popUp, "Panel/RevokeGroup/CloseButton").onClick.Invoke();
    // The lookup follows a second of engine time, so the pop-up is not required to vanish during
    // the press itself.
    world.m_engine.StepSeconds(1.0f);
    EXPECT_EQ(ShownPopUp(), nullptr);
    EXPECT_TRUE(world.m_canTrackNow.back());
    EXPECT_EQ(platform::PlayerPrefs::GetInt(TBGDPR::GDPR::GDPRManager::PREF_GDPR_NEVER_ASKED), 1);
    ASSERT_EQ(world.m_popUpRecords.size(), 1u);
    EXPECT_EQ(gdprtest::Text(world.m_popUpRecords[0].Find("app_action_context")), PopUpGDPR::CLOSE_TYPE_AGREE);
}

// The refusal path needs allowNoConsent, since the no-thanks button is hidden without it. Unlike
// an agreement, a refusal shows no notice and needs no second press to close.
TEST(PopUpGDPR, RefusalStoresSendsAndClosesForGood) {
    ConsentWorld world("DE");
    world.Document().gdpr->allowNoConsent = true;
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);

    ButtonAt(*popUp, "Panel/NoThanks").onClick.Invoke();
    const int64_t answeredAt = world.StoredTime(VERSION);
    EXPECT_EQ(world.StoredAnswer(VERSION), "false " + std::to_string(answeredAt));
    EXPECT_EQ(world.Uploads(),
              (std::vector<std::string>{std::string(VERSION) + " refused " + std::to_string(answeredAt)}));
    world.m_engine.StepSeconds(1.0f);
    EXPECT_EQ(ShownPopUp(), nullptr);
    // The full list is compared, so a refusal must not also report an agreement or a link.
    EXPECT_EQ(Names(world.Events()),
              (std::vector<std::string>{TBAnalytics::Analytics::Events::GDPR_POPUP_SHOWN,
                                        TBAnalytics::Analytics::Events::GDPR_NO_THANKS_PRESSED}));
    ASSERT_EQ(world.m_popUpRecords.size(), 1u);
    EXPECT_EQ(gdprtest::Text(world.m_popUpRecords[0].Find("app_action_context")), PopUpGDPR::CLOSE_TYPE_NO_THANKS);
    // Having answered and having consented are separate states: a refusal sets the first and
    // leaves the second false, and tracking stays off.
    EXPECT_TRUE(world.m_manager.HasAnsweredGDPR());
    EXPECT_FALSE(world.m_manager.HasGivenConsent());
    EXPECT_FALSE(world.m_canTrackNow.back());

    // A new manager has no memory of the first one's answer, so the pop-up can stay away only
    // because of what was stored.
    TBGDPR::GDPR::GDPRManager nextRun;
    nextRun.Initialise(world.m_gdprInterface);
    EXPECT_EQ(ShownPopUp(), nullptr) << "an answered consent does not return";
}

// The parameter is the value given to allowNoConsent.
class NoConsentAllowed : public testing::TestWithParam<bool> {};

TEST_P(NoConsentAllowed, DecidesNoThanksAndFooter) {
    ConsentWorld world("DE");
    world.Document().gdpr->allowNoConsent = GetParam();
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);
    // One flag drives both objects and the event's parameter: with false the button and the footer
    // are hidden and the event says no_consent_allowed=false.
    EXPECT_EQ(popUp->m_noThanks->activeSelf(), GetParam());
    EXPECT_EQ(popUp->m_footer->GetGameObject().activeSelf(), GetParam());
    const SentEvent* shown = Find(world.Events(), TBAnalytics::Analytics::Events::GDPR_POPUP_SHOWN);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->params,
              (std::vector<std::string>{std::string("no_consent_allowed=") + (GetParam() ? "true" : "false")}));
}

// testing::Bool runs false and then true; the lambda gives the two runs the name endings
// NotAllowed and Allowed.
INSTANTIATE_TEST_SUITE_P(PopUpGDPR, NoConsentAllowed, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Allowed" : "NotAllowed");
});

TEST(PopUpGDPR, AgreeButtonFollowsTheTickFromTheFirstToggle) {
    ConsentWorld world("DE");
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_FALSE(popUp->m_ok->IsInteractable());
    EXPECT_EQ(LabelState(*popUp), kDisabledLabel);
    // Taken before the first press, so it is the untouched template colour that the last unticking
    // must bring back.
    const platform::Color templateColour = popUp->m_textOk->GetColor();

    platform::Button& tickBox = ButtonAt(*popUp, "Panel/AcceptGroup/TickBox");
    std::vector<std::string> states;
    // Three presses leave the box ticked, so the fourth press below unticks it again.
    for (int press = 0; press < 3; ++press) {
        tickBox.onClick.Invoke();
        states.push_back(std::string(popUp->m_tick->activeSelf() ? "ticked " : "unticked ") +
                         (popUp->m_ok->IsInteractable() ? "usable " : "not usable ") + LabelState(*popUp));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"ticked usable label white", "unticked not usable label greyed",
                                                "ticked usable label white"}));
    tickBox.onClick.Invoke();
    // Compares the exact colour, since LabelState would accept any colour that is not white.
    EXPECT_EQ(popUp->m_textOk->GetColor(), templateColour);
    // Ticking alone is no answer: after four presses nothing has been uploaded.
    EXPECT_TRUE(world.Uploads().empty());
}

TEST(PopUpGDPR, LinksReportAndOpenOnlySafeAddresses) {
    ConsentWorld world("DE");
    world.m_gdprInterface->m_gdprData = ThreeEntries();
    world.Start();
    PopUpGDPR* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr);
    const auto& lines = popUp->GetCreatedTexts();
    ASSERT_EQ(lines.size(), 5u);
    // Created in order: link 0, paragraph 1, link 1, paragraph 2, link 2.
    for (size_t index : {size_t{2}, size_t{4}, size_t{0}}) {
        // Presses the terms link, the script link and then the privacy link. The addresses must
        // open in that pressing order, which shows that each button kept its own entry's address.
        lines[index]->GetGameObject().GetComponent<platform::Button>()->onClick.Invoke();
    }
    EXPECT_EQ(platform::SystemUrl::GetOpened(), (std::vector<std::string>{"https://quillhaven.example/terms",
                                                                          "https://quillhaven.example/privacy"}));
    std::vector<std::vector<std::string>> reported;
    for (const SentEvent& event : world.Events()) {
        if (event.name == TBAnalytics::Analytics::Events::GDPR_LINK_PRESSED) reported.push_back(event.params);
    }
    // The parameters carry the version and the flag but not the address, so the three reports are
    // equal. The script link is reported too, although it opens nothing.
    const std::vector<std::string> params{std::string("version=") + VERSION, "no_consent_allowed=false"};
    EXPECT_EQ(reported, (std::vector<std::vector<std::string>>{params, params, params}));
}

}  // namespace
