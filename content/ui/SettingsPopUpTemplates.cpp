/*
 * Builds the settings pop-up in code and registers the builder under the path the pop-up class
 * itself declares. Small helpers make the labels, buttons and switch rows, and the main builder
 * places them from top to bottom and stores pointers to those the pop-up works with. Most presses
 * reach the pop-up through a member function pointer given to the helper; the more-games button
 * goes to its own component instead. Each switch has an animator, wrapped in a UIAnimator through
 * which the pop-up can show its side.
 */
#include "content/ui/SettingsPopUpTemplates.h"

#include <memory>

#include "content/ui/UITemplateParts.h"
#include "core/ui/PopUpSettings.h"
#include "core/ui/UIAnimator.h"
#include "game/ui/PublishButton.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBUserInterface::PopUpSettings;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;
using UITemplateParts::kShade;

// The title at 540 and the close button at -560 are each 140 high, so the contents reach from 610
// to -630, inside the panel's 650 above and below.
constexpr platform::Vector2 kPanelSize{900.0f, 1300.0f};
constexpr platform::Vector2 kRowSize{800.0f, 140.0f};
constexpr platform::Vector2 kLabelSize{500.0f, 140.0f};
constexpr platform::Vector2 kSwitchSize{240.0f, 120.0f};

// "On" and "Off" hold a side, "SlideOn" and "SlideOff" move to it.
std::shared_ptr<const platform::AnimatorController> SwitchController() {
    // Built once, on the first call, and shared by both switches of every pop-up; each switch
    // keeps its own animator.
    static const std::shared_ptr<const platform::AnimatorController> controller = [] {
        auto built = std::make_shared<platform::AnimatorController>();
        built->AddState(PopUpSettings::ANIM_OFF, 1.0f, true);
        built->AddState(PopUpSettings::ANIM_ON, 1.0f, true);
        // When the slide has run its time the transition leads on to the held state, so whoever
        // starts a slide need not start the end state as well.
        built->AddState(PopUpSettings::ANIM_SLIDEON, SettingsPopUpTemplates::SLIDE_SECONDS, false)
            .AddTransition(PopUpSettings::ANIM_ON);
        built->AddState(PopUpSettings::ANIM_SLIDEOFF, SettingsPopUpTemplates::SLIDE_SECONDS, false)
            .AddTransition(PopUpSettings::ANIM_OFF);
        return built;
    }();
    return controller;
}

// Each label shows its key's text in the player's language.
struct Label {
    // The localisation key.
    const char* key;
    // The words set at building, before the key is attached.
    const char* english;
};

// The English goes in before the key is attached; the other way round it could overwrite a
// translation. Raycasts are off because these labels lie on buttons as well as in rows.
void SetLabel(platform::Text& text, Label label) {
    text.SetText(label.english);
    text.SetRaycastTarget(false);
    UITemplateParts::Localise(text, label.key);
}

// The label covers -380 to 120 of the row and the switch 140 to 380, which leaves 20 between them
// and 20 at each end of the 800.
void AddLabel(platform::GameObject& row, Label label) {
    SetLabel(AddCentred("Label", row, kLabelSize, {-130.0f, 0.0f}).GetGameObject().AddComponent<platform::Text>(),
             label);
}

platform::Button& AddButton(const char* name, platform::GameObject& parent, platform::Vector2 size,
                            platform::Vector2 offset, Label label) {
    platform::GameObject& object = AddCentred(name, parent, size, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    // Stretched over the whole button, so a label of any button size fits without a size of its
    // own.
    SetLabel(AddStretched("Label", object).GetGameObject().AddComponent<platform::Text>(), label);
    return object.AddComponent<platform::Button>();
}

// A row with its label and a switch; answers the switch's animator.
TBCore::UI::UIAnimator& AddSwitchRow(const char* name, platform::GameObject& panel, float y, Label label,
                                     void (PopUpSettings::*handler)(), PopUpSettings& popUp) {
    platform::GameObject& row = AddCentred(name, panel, kRowSize, {0.0f, y}).GetGameObject();
    AddLabel(row, label);
    platform::GameObject& toggle = AddCentred("Toggle", row, kSwitchSize, {260.0f, 0.0f}).GetGameObject();
    toggle.AddComponent<platform::Image>();
    // The handler is captured by value, as the parameter is gone when a press comes, and it is
    // called on the target the listener supplies, so the pop-up itself is not captured.
    toggle.AddComponent<platform::Button>().onClick.AddPersistentListener<PopUpSettings>(
        popUp, [handler](PopUpSettings& target) { (target.*handler)(); });
    auto& animator = toggle.AddComponent<platform::Animator>();
    animator.SetController(SwitchController());
    auto& uiAnimator = toggle.AddComponent<TBCore::UI::UIAnimator>();
    uiAnimator.m_animator = &animator;
    // These are the names SwitchController gives its states. A new or renamed state has to be
    // changed in both places.
    for (const char* state : {PopUpSettings::ANIM_ON, PopUpSettings::ANIM_OFF, PopUpSettings::ANIM_SLIDEON,
                              PopUpSettings::ANIM_SLIDEOFF}) {
        uiAnimator.AddState(state);
    }
    return uiAnimator;
}

// Answers the object and not the button, since the pop-up's fields for these hold whole objects,
// which can be shown or hidden with their labels.
platform::GameObject& AddHandlerButton(const char* name, platform::GameObject& panel, float y, Label label,
                                       void (PopUpSettings::*handler)(), PopUpSettings& popUp) {
    platform::Button& button = AddButton(name, panel, kRowSize, {0.0f, y}, label);
    button.onClick.AddPersistentListener<PopUpSettings>(popUp, [handler](PopUpSettings& target) { (target.*handler)(); });
    return button.GetGameObject();
}

platform::GameObject& BuildSettingsPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopUpSettings", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& popUp = root.AddComponent<PopUpSettings>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    AddLabel(AddCentred("Title", panel, kRowSize, {0.0f, 540.0f}).GetGameObject(),
             {"SettingsScreen.Title", "Settings"});

    popUp.m_soundToggle = &AddSwitchRow("SoundRow", panel, 360.0f, {"SettingsScreen.Sound", "Sound"},
                                        &PopUpSettings::OnSoundTogglePressed, popUp);
    // The outer row is a group that holds the label and the switch, so the pop-up can hide both at
    // once. AddSwitchRow makes a second row inside it, at offset 0, so the switch still stands at
    // 200, in step with the sound row at 360.
    platform::GameObject& hapticRow = AddCentred("HapticRow", panel, kRowSize, {0.0f, 200.0f}).GetGameObject();
    popUp.m_hapticToggleGroup = &hapticRow;
    popUp.m_hapticToggle = &AddSwitchRow("HapticSwitch", hapticRow, 0.0f, {"SettingsScreen.Haptics", "Vibration"},
                                         &PopUpSettings::OnHapticTogglePressed, popUp);

    popUp.m_feedbackButton = &AddHandlerButton("FeedbackButton", panel, 40.0f, {"SettingsScreen.Contact", "Contact us"},
                                               &PopUpSettings::OnEmailPressed, popUp);
    popUp.m_privacyPolicyButton =
        &AddHandlerButton("PrivacyPolicyButton", panel, -110.0f, {"SettingsScreen.PrivacyPolicy", "Privacy policy"},
                          &PopUpSettings::OnPrivacyPolicyPressed, popUp);
    popUp.m_restorePurchasesButton = &AddHandlerButton("RestorePurchasesButton", panel, -260.0f,
                                                       {"SettingsScreen.RestorePurchases", "Restore purchases"},
                                                       &PopUpSettings::OnRestorePurchases, popUp);
    // Made with AddButton and not AddHandlerButton, because its handler belongs to PublishButton
    // and not to the pop-up.
    platform::Button& publish =
        AddButton("PublishButton", panel, kRowSize, {0.0f, -410.0f}, {"SettingsScreen.MoreGames", "More games"});
    // Sits on the button's own object and has to exist before the listener below can name it as
    // its target.
    auto& publisher = publish.GetGameObject().AddComponent<PublishButton>();
    publish.onClick.AddPersistentListener<PublishButton>(publisher,
                                                         [](PublishButton& target) { target.OnPublishPressed(); });
    // The returned object is dropped, as the pop-up is given no pointer to its close button.
    AddHandlerButton("CloseButton", panel, -560.0f, {"Generic.Close", "Close"}, &PopUpSettings::OnClosePressed, popUp);
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

// The path comes from PopUpSettings, so the class that names the template and this registration
// cannot drift apart.
void SettingsPopUpTemplates::Register() {
    platform::Resources::RegisterTemplate(PopUpSettings::TEMPLATE_PATH, &BuildSettingsPopUp);
}

}  // namespace Content
