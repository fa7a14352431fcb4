/*
 * Builds three screen templates in code and registers each builder under the name its screen is
 * looked up by. A builder makes a stretched root below the given parent, adds the screen's
 * component, then adds the children and connects them to that component. Buttons call the
 * component through persistent listeners, and the pop-up also receives references to the parts it
 * has to change.
 */
#include "content/game/DormantScreenTemplates.h"

#include <string>

#include "content/ui/UITemplateParts.h"
#include "game/ui/GameOverScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/LevelSelectScreen.h"
#include "game/ui/OfflineEarningsScreen.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kAmountSize{800.0f, 160.0f};
constexpr platform::Vector2 kAmountOffset{0.0f, 120.0f};

// The rect is added and stretched before any child exists, so children are laid out against the
// full area of the parent.
platform::GameObject& ScreenRoot(const char* name, platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create(name, parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    return root;
}

// A button with a localised label, at the message pop-ups' button place.
platform::Button& AddButton(const char* name, platform::GameObject& parent, const char* labelKey) {
    auto& object =
        AddCentred(name, parent, UITemplateParts::kButtonSize, UITemplateParts::kButtonOffset).GetGameObject();
    object.AddComponent<platform::Image>();
    auto& button = object.AddComponent<platform::Button>();
    auto& label = AddStretched("Text", object).GetGameObject().AddComponent<platform::Text>();
    // The label covers the whole button. Taking it out of hit testing leaves the image beneath as
    // the surface that receives the press.
    label.SetRaycastTarget(false);
    UITemplateParts::Localise(label, labelKey);
    return button;
}

platform::GameObject& BuildGameOverScreen(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("GameOverScreen", parent);
    auto& screen = root.AddComponent<GameOverScreen>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    // The button's name comes from the public constant, so code that looks it up by RESET_BUTTON
    // keeps finding it.
    AddButton(DormantScreenTemplates::RESET_BUTTON, root, "Generic.Continue")
        .onClick.AddPersistentListener<GameOverScreen>(screen, [](GameOverScreen& target) { target.ResetGame(); });
    return root;
}

platform::GameObject& BuildLevelSelectScreen(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("LevelSelectScreen", parent);
    // The component alone makes up this template; no children are built.
    root.AddComponent<LevelSelectScreen>();
    return root;
}

platform::GameObject& BuildWhileYouWereAway(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("WhileYouWereAway", parent);
    auto& popUp = root.AddComponent<OfflineEarningsScreen>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    platform::GameObject& panel = AddCentred("Panel", root, UITemplateParts::kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    auto& amount =
        AddCentred("Amount", panel, kAmountSize, kAmountOffset).GetGameObject().AddComponent<platform::Text>();
    amount.SetRaycastTarget(false);
    // The label is created without text; this reference is how the pop-up reaches it to show the
    // sum.
    popUp.m_amountUI = &amount;
    auto& collect = AddButton(DormantScreenTemplates::COLLECT_BUTTON, panel, "Generic.CollectButton");
    collect.onClick.AddPersistentListener<OfflineEarningsScreen>(
        popUp, [](OfflineEarningsScreen& target) { target.OnCollectPressed(); });
    popUp.m_continueButton = &collect;
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

// Only builder addresses are handed over, so no object is created here. The two screens take their
// names from the screen manager's own table, which keeps the registered name and the requested one
// the same.
void DormantScreenTemplates::Register() {
    using ID = GameScreenManager::ScreenID;
    platform::Resources::RegisterTemplate(GameScreenManager::GetScreenName(ID::GAME_OVER), &BuildGameOverScreen);
    platform::Resources::RegisterTemplate(GameScreenManager::GetScreenName(ID::LEVEL_SELECT), &BuildLevelSelectScreen);
    platform::Resources::RegisterTemplate(OfflineEarningsScreen::TEMPLATE_NAME, &BuildWhileYouWereAway);
}

}  // namespace Content
