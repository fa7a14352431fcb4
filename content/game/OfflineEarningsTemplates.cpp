/*
 * Builds the offline-earnings pop-up as a tree of objects and registers the builder under PATH.
 * The root carries the pop-up component; the panel holds the title, the amount, a row of reward
 * buttons and a separate continue button. Presses in the row go to VideoEarningsButtons, while the
 * continue button calls the pop-up directly. The references set along the way are how both
 * components find their parts.
 */
#include "content/game/OfflineEarningsTemplates.h"

#include <string>
#include <string_view>

#include "content/ui/UITemplateParts.h"
#include "gameplay/offline/OfflineEarningsPopUp.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBGameplay::OfflineEarningsPopUp;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

// Compares the characters, not the pointers. If the two paths drifted apart, the template would be
// registered where the pop-up does not look, so the build stops instead.
static_assert(std::string_view(OfflineEarningsTemplates::PATH) == OfflineEarningsPopUp::TEMPLATE_PATH);

// Offsets count from the panel's centre. With a height of 1100 the edges lie at 550 and -550, so
// the title, 140 high and centred at 420, ends at 490, 60 below the top.
constexpr platform::Vector2 kPanelSize{900.0f, 1100.0f};
constexpr platform::Vector2 kTitleSize{800.0f, 140.0f};
constexpr platform::Vector2 kAdvertOffset{0.0f, -150.0f};
constexpr platform::Vector2 kCollectOffset{0.0f, -330.0f};
constexpr platform::Vector2 kContinueOffset{0.0f, -480.0f};

platform::Text& AddText(const std::string& name, platform::GameObject& parent, platform::Vector2 size,
                        platform::Vector2 offset, std::string text = {}) {
    auto& label = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    label.SetText(std::move(text));
    label.SetRaycastTarget(false);
    return label;
}

VideoEarningsButtons::ButtonConfig AddRewardButton(const std::string& name, platform::GameObject& parent,
                                                   platform::Vector2 offset, VideoEarningsButtons& row,
                                                   void (VideoEarningsButtons::*press)()) {
    auto& object = AddCentred(name, parent, UITemplateParts::kButtonSize, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    auto& button = object.AddComponent<platform::Button>();
    // The member pointer is captured by value because the listener outlives this call. One helper
    // can thus serve all three buttons, each with its own handler.
    button.onClick.AddPersistentListener<VideoEarningsButtons>(row,
                                                               [press](VideoEarningsButtons& target) { (target.*press)(); });
    VideoEarningsButtons::ButtonConfig config;
    config.m_button = &button;
    config.m_visual = &object;
    config.m_text = &AddText("Text", object, UITemplateParts::kButtonSize, {});
    return config;
}

platform::GameObject& BuildOfflineEarningsPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("OfflineEarningsPopUp", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& popUp = root.AddComponent<OfflineEarningsPopUp>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    AddText("Title", panel, kTitleSize, {0.0f, 420.0f}, "Offline earnings");
    popUp.m_amountUI = &AddText("Amount", panel, kTitleSize, {0.0f, 150.0f});

    // The row is stretched over the panel, so its centre is the panel's and the button offsets can
    // be read in the same frame as the continue button's.
    auto& rowObject = AddStretched("EarningsButtons", panel).GetGameObject();
    auto& row = rowObject.AddComponent<VideoEarningsButtons>();
    // The double and triple buttons share the offset (0, -150) and lie exactly on top of each
    // other, so showing both at once would hide one.
    row.m_doubleButton = AddRewardButton("DoubleButton", rowObject, kAdvertOffset, row,
                                         &VideoEarningsButtons::OnDoublePressed);
    row.m_tripleButton = AddRewardButton("TripleButton", rowObject, kAdvertOffset, row,
                                         &VideoEarningsButtons::OnTriplePressed);
    row.m_collectButton = AddRewardButton("CollectButton", rowObject, kCollectOffset, row,
                                          &VideoEarningsButtons::OnCollectPressed);
    popUp.m_earningsButtons = &row;

    auto& continueButton =
        AddCentred("ContinueButton", panel, UITemplateParts::kButtonSize, kContinueOffset).GetGameObject();
    continueButton.AddComponent<platform::Image>();
    continueButton.AddComponent<platform::Button>().onClick.AddPersistentListener<OfflineEarningsPopUp>(
        popUp, [](OfflineEarningsPopUp& target) { target.OnContinueButtonPressed(); });
    AddText("Text", continueButton, UITemplateParts::kButtonSize, {}, "Continue");
    // The pop-up is given the whole object here, not its Button component.
    popUp.m_continueButton = &continueButton;
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

void OfflineEarningsTemplates::Register() {
    platform::Resources::RegisterTemplate(PATH, &BuildOfflineEarningsPopUp);
}

}  // namespace Content
