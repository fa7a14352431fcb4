/*
 * Builds the start, game and level-complete screens and the interstitial pop-up as object trees,
 * and registers the builders: the screens under the names GameScreenManager gives, the pop-up
 * under its own path. A builder creates the root, adds the screen's component, then adds children
 * and stores pointers to them in that component's fields. Presses run the other way, from a
 * button's listener to a method of a component. The order in which children are added matters,
 * because later siblings lie above earlier ones for drawing and for touch; the start screen relies
 * on this.
 */
#include "content/game/ScreenTemplates.h"

#include <memory>

#include "content/game/PrizeTemplates.h"
#include "content/ui/UITemplateParts.h"
#include "game/hud/FuelBar.h"
#include "game/results/LevelCompleteScreen.h"
#include "game/results/PopupClearInterstitial.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/SettingsButton.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UITextLookup.h"
#include "game/upgrades/CosmeticButton.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "game/upgrades/UpgradeEarningsTitle.h"
#include "gameplay/bank/CoinWidget.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "gameplay/touch/TouchArea.h"
#include "gameplay/touch/NoAdsButton.h"
#include "gameplay/upgrades/UpgradeButton.h"
#include "monetisation/market/PurchasedNoAdsControlsActive.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kTitleSize{900.0f, 160.0f};
constexpr platform::Vector2 kBarSize{800.0f, 60.0f};

// Texts here start empty and are filled through a stored pointer or by a component on the same
// object. Ray casting is off, so a label over a button or over the touch area does not swallow the
// press.
platform::Text& AddText(const std::string& name, platform::GameObject& parent, platform::Vector2 size,
                        platform::Vector2 offset) {
    auto& text = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    text.SetRaycastTarget(false);
    return text;
}

// A text that shows the localised text of a fixed key.
platform::Text& AddLocalisedText(const std::string& name, platform::GameObject& parent, platform::Vector2 size,
                                 platform::Vector2 offset, const char* key) {
    auto& text = AddText(name, parent, size, offset);
    text.GetGameObject().AddComponent<UITextLookup>().m_stringKey = key;
    return text;
}

// The root stretches to its parent, so the offsets of centred children count from the middle of
// the screen, with positive y upwards. It has no graphic of its own and therefore takes no
// presses.
platform::GameObject& ScreenRoot(const char* name, platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create(name, parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    return root;
}

// Above the touch area, so a press on it swaps the train instead of starting.
void AddCosmeticButton(platform::GameObject& screen) {
    auto& object = AddCentred("CosmeticButton", screen, {240.0f, 240.0f}, {300.0f, -600.0f}).GetGameObject();
    object.AddComponent<platform::Image>();
    // The logic component is added before the button because the listener binds to the reference
    // that AddComponent returns. The other buttons here follow the same order.
    auto& cosmetic = object.AddComponent<CosmeticButton>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<CosmeticButton>(
        cosmetic, [](CosmeticButton& target) { target.OnSwapPressed(); });
    auto& icon = AddCentred("Icon", object, {200.0f, 200.0f}).GetGameObject().AddComponent<platform::Image>();
    icon.SetRaycastTarget(false);
    cosmetic.m_icon = &icon;
    // The number is 60 high around -150, so it spans -120 to -180 and starts right at the lower
    // edge of the 240-high button.
    cosmetic.m_number = &AddText("Number", object, {240.0f, 60.0f}, {0.0f, -150.0f});
    // The badge reaches from 70 to 130 on both axes, so it juts 10 past the button's corner at
    // 120.
    auto& badge = AddCentred("NewTrain", object, {60.0f, 60.0f}, {100.0f, 100.0f}).GetGameObject();
    badge.AddComponent<platform::Image>().SetRaycastTarget(false);
    cosmetic.m_newTrain = &badge;
    // At 300 wide the hint reaches 30 past each edge of the button. It is the last child and so
    // lies on top of everything else in the button, yet whatever its name says it must not block:
    // with ray casting on it would take the press meant for the swap.
    auto& hint = AddCentred("FtueBlocker", object, {300.0f, 300.0f}).GetGameObject();
    hint.AddComponent<platform::Image>().SetRaycastTarget(false);
    cosmetic.m_ftueBlocker = &hint;
}

// In the top corner, above the touch area, so a press opens the settings
// instead of starting the level.
void AddSettingsButton(platform::GameObject& screen) {
    auto& object = AddCentred(ScreenTemplates::SETTINGS_BUTTON, screen, ScreenTemplates::SETTINGS_BUTTON_SIZE,
                              ScreenTemplates::SETTINGS_BUTTON_OFFSET)
                       .GetGameObject();
    object.AddComponent<platform::Image>();
    auto& settings = object.AddComponent<SettingsButton>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<SettingsButton>(
        settings, [](SettingsButton& target) { target.OnPress(); });
}

// The button sells no-ads while the settings offer it; its holder takes it
// away once no-ads is owned, whichever way it was bought.
void AddNoAdsControls(platform::GameObject& screen) {
    auto& controls = AddCentred(ScreenTemplates::NO_ADS_CONTROLS, screen, ScreenTemplates::NO_ADS_BUTTON_SIZE,
                                ScreenTemplates::NO_ADS_BUTTON_OFFSET)
                         .GetGameObject();
    // Holder and button are separate objects to keep two conditions apart. A child shows only
    // while its parent is active, so switching off the holder hides the button without touching
    // the button's own state. The flag picks the direction: owning no-ads turns the controls off.
    controls.AddComponent<TBMarket::UI::PurchasedNoAdsControlsActive>().m_noAdsWillTurnOff = true;
    auto& object = AddStretched(ScreenTemplates::NO_ADS_BUTTON, controls).GetGameObject();
    object.AddComponent<platform::Image>();
    auto& button = object.AddComponent<TBGameplay::NoAdsButton>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<TBGameplay::NoAdsButton>(
        button, [](TBGameplay::NoAdsButton& target) { target.OnNoAdsPurchasePress(); });
}

// The balance at the top of the start screen, counting toward each change.
void AddCoinCounter(platform::GameObject& screen) {
    auto& object = AddCentred("CoinCounter", screen, ScreenTemplates::COIN_COUNTER_SIZE,
                              ScreenTemplates::COIN_COUNTER_OFFSET)
                       .GetGameObject();
    // The icon spans -235 to -145 and the amount -130 to 230, which leaves 15 between them. A
    // wider amount has to move right as well, or it runs under the icon.
    auto& icon = AddCentred("Icon", object, {90.0f, 90.0f}, {-190.0f, 0.0f}).GetGameObject();
    icon.AddComponent<platform::Image>().SetRaycastTarget(false);
    auto& widget = object.AddComponent<TBGameplay::CoinWidget>();
    widget.m_currentMoney = &AddText("Amount", object, {360.0f, 100.0f}, {50.0f, 0.0f});
    widget.m_localised = true;
}

// Every look of an upgrade button holds until the button asks for another;
// "Press" plays once.
std::shared_ptr<const platform::AnimatorController> UpgradeButtonController() {
    using TBGameplay::UpgradeButton;
    // One controller serves all the upgrade buttons. It is built on the first call, and a
    // function-local static is initialised only once even if threads race for it. It is const
    // because a change would reach each button that shares it.
    static const std::shared_ptr<const platform::AnimatorController> controller = [] {
        auto built = std::make_shared<platform::AnimatorController>();
        built->AddState(UpgradeButton::ANIM_DEFAULT, 1.0f, true);
        built->AddState(UpgradeButton::ANIM_DISABLED, 1.0f, true);
        built->AddState(UpgradeButton::ANIM_MAX, 1.0f, true);
        built->AddState(UpgradeButton::ANIM_VIDEOREWARD, 1.0f, true);
        // A press ends in the default look after 0.2, whatever look was showing before it. A
        // button that should appear disabled, maxed or as a video offer has to ask for that state
        // again afterwards.
        built->AddState(UpgradeButton::ANIM_PRESS, 0.2f, false).AddTransition(UpgradeButton::ANIM_DEFAULT);
        return built;
    }();
    return controller;
}

// Builds one upgrade button in the row. The caller chooses only the name, the upgrade type and the
// x offset; the height, the size, the layout and the animator states are the same for each button,
// so a change here reaches all of them.
TBGameplay::UpgradeButton& AddUpgradeButton(const std::string& name, platform::GameObject& row, const char* type,
                                             float x) {
    using TBGameplay::UpgradeButton;
    const platform::Vector2 offset{x, ScreenTemplates::UPGRADE_ROW_Y};
    auto& object = AddCentred(name, row, ScreenTemplates::UPGRADE_BUTTON_SIZE, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    auto& upgrade = object.AddComponent<UpgradeButton>();
    upgrade.m_type = type;
    upgrade.m_levelString = "Generic.Level";
    auto& button = object.AddComponent<platform::Button>();
    button.onClick.AddPersistentListener<UpgradeButton>(upgrade, [](UpgradeButton& target) { target.OnPressed(); });
    upgrade.m_button = &button;
    // The four lines are stacked without overlap: the name spans 125 to 65, the level 60 to 10,
    // the value 5 to -45 and the cost -60 to -120. There are only 5 units between the first three,
    // so a taller line has to push the others.
    upgrade.m_name = &AddText("Name", object, {280.0f, 60.0f}, {0.0f, 95.0f});
    upgrade.m_level = &AddText("Level", object, {280.0f, 50.0f}, {0.0f, 35.0f});
    upgrade.m_value = &AddText("Value", object, {280.0f, 50.0f}, {0.0f, -20.0f});
    upgrade.m_cost = &AddText("Cost", object, {280.0f, 60.0f}, {0.0f, -90.0f});
    auto& arrow = AddCentred("HintArrow", object, {80.0f, 70.0f}, {0.0f, 170.0f}).GetGameObject();
    arrow.AddComponent<platform::Image>().SetRaycastTarget(false);
    // The hint arrow starts hidden, and the pointer stored below lets the button show it. It spans
    // 135 to 205, just above the name.
    arrow.SetActive(false);
    upgrade.m_FTUEUpgradeArrow = &arrow;

    auto& animator = object.AddComponent<platform::Animator>();
    animator.SetController(UpgradeButtonController());
    auto& uiAnimator = object.AddComponent<TBCore::UI::UIAnimator>();
    uiAnimator.m_animator = &animator;
    // This list has to match the states in UpgradeButtonController. The UI animator is told its
    // states separately, so a state added to the controller must be added here too.
    for (const char* state : {UpgradeButton::ANIM_DEFAULT, UpgradeButton::ANIM_DISABLED, UpgradeButton::ANIM_MAX,
                              UpgradeButton::ANIM_VIDEOREWARD, UpgradeButton::ANIM_PRESS}) {
        uiAnimator.AddState(state);
    }
    upgrade.m_uiAnimator = &uiAnimator;
    return upgrade;
}

// A row of its own above the touch area: the buttons take their configured
// order among their siblings, which must not sink them under the touch area.
void AddUpgradeButtons(platform::GameObject& screen) {
    auto& row = AddStretched("UpgradeButtons", screen).GetGameObject();
    // One step to either side of zero puts the fuel button in the middle. The row stretches over
    // the whole screen, so the offsets still count from the screen's centre.
    const float step = ScreenTemplates::UPGRADE_BUTTON_STEP;
    AddUpgradeButton(ScreenTemplates::POWER_BUTTON, row, ProjectUpgrades::POWER, -step);
    AddUpgradeButton(ScreenTemplates::FUEL_BUTTON, row, ProjectUpgrades::FUEL, 0.0f);
    auto& offline =
        AddUpgradeButton(ScreenTemplates::OFFLINE_EARNINGS_BUTTON, row, ProjectUpgrades::OFFLINE_EARNINGS, step);
    // Names the third upgrade by game mode, above its hint arrow.
    AddText("UpgradeEarningsTitle", offline.GetGameObject(), {300.0f, 60.0f}, {0.0f, 240.0f})
        .GetGameObject()
        .AddComponent<UpgradeEarningsTitle>();
}

// The whole screen is a touch area: a press starts the level. The coin
// counter, the upgrade row and the cosmetic button lie over it, leaving the
// centre free.
platform::GameObject& BuildStartScreen(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("StartScreen", parent);
    auto& screen = root.AddComponent<StartScreen>();
    screen.m_screenID = UI::Screen::ScreenID::START_SCREEN;
    // A canvas of its own, so the screen's ray caster decides whether its
    // controls take touches; it sorts with the game canvas.
    root.AddComponent<platform::Canvas>();
    root.AddComponent<platform::GraphicRaycaster>();
    // The touch area has to be the first child. The controls added after it lie above it and get
    // their presses first; placed after them, it would take those presses and start the level.
    auto& touch = AddStretched("TouchArea", root).GetGameObject();
    auto& touchImage = touch.AddComponent<platform::Image>();
    // Fully transparent, but still needed: a graphic ray caster finds only objects with a graphic,
    // so without this image the touch area could not be hit. Ray casting must stay on here.
    touchImage.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    touch.AddComponent<TBGameplay::TouchArea>();
    screen.m_levelNumberText = &AddText("LevelNumber", root, kTitleSize, {0.0f, 600.0f});
    // A bare rectangle without a graphic, mirroring the cosmetic button at x 300. Nothing in it
    // takes a press, so touches there still reach the touch area.
    screen.m_ambientAd = &AddCentred("AmbientAd", root, {300.0f, 300.0f}, {-300.0f, -600.0f}).GetGameObject();
    AddCoinCounter(root);
    AddUpgradeButtons(root);
    AddCosmeticButton(root);
    AddSettingsButton(root);
    AddNoAdsControls(root);
    return root;
}

platform::GameObject& BuildGameScreen(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("GameScreen", parent);
    auto& screen = root.AddComponent<GameScreen>();
    screen.m_screenID = UI::Screen::ScreenID::GAMEPLAY_SCREEN;

    auto& vignette = AddStretched("Vignette", root).GetGameObject().AddComponent<platform::Image>();
    // Red with an alpha of 0, so the vignette is invisible until its alpha is raised. It covers
    // the whole screen, which is why ray casting is off: otherwise it would take touches even
    // while unseen. As the first child it stays behind the bars and texts.
    vignette.SetColor({1.0f, 0.0f, 0.0f, 0.0f});
    vignette.SetRaycastTarget(false);
    screen.m_vignetteImage = &vignette;

    auto& fuel = AddCentred("FuelBar", root, kBarSize, {0.0f, 800.0f}).GetGameObject();
    auto& fuelBar = fuel.AddComponent<FuelBar>();
    auto& inner = AddStretched("Inner", fuel).GetGameObject();
    inner.AddComponent<platform::Image>().SetRaycastTarget(false);
    // The bar is handed the inner object and not its image. The inner part is stretched, so it
    // begins at the full size of the bar.
    fuelBar.m_inner = &inner;
    screen.m_fuelBar = &fuelBar;

    auto& danger = AddLocalisedText("DangerIndicator", root, kTitleSize, {0.0f, 300.0f}, "GameScreen.Danger");
    // Hidden by an alpha of 0, as the vignette is, so it can be faded in. The next two messages
    // are stored as objects instead, to be switched on and off whole.
    danger.SetColor({1.0f, 0.0f, 0.0f, 0.0f});
    screen.m_dangerIndicator = &danger;
    // This text and the out-of-fuel text share the same place at y 150 and would print over each
    // other if both were shown. The builder leaves both active, so hiding them is up to the holder
    // of the pointers.
    screen.m_fallenOffText =
        &AddLocalisedText("FallenOffText", root, kTitleSize, {0.0f, 150.0f}, "GameScreen.FallenOff").GetGameObject();
    screen.m_outOfFuelText =
        &AddLocalisedText("OutOfFuelText", root, kTitleSize, {0.0f, 150.0f}, "GameScreen.OutOfFuel").GetGameObject();
    screen.m_progressBar = &AddCentred("ProgressBar", root, kBarSize, {0.0f, 700.0f});
    screen.m_progressBar->GetGameObject().AddComponent<platform::Image>().SetRaycastTarget(false);
    screen.m_levelNumber = &AddText("LevelNumber", root, kTitleSize, {0.0f, 900.0f});
    screen.m_accelerationText = &AddText("AccelerationText", root, kTitleSize, {-300.0f, -850.0f});
    screen.m_curvatureText = &AddText("CurvatureText", root, kTitleSize, {300.0f, -850.0f});
    return root;
}

// Returns a small bundle of pointers into the new button, which is cheap to copy but valid only
// while the button exists. The visual is the button's whole object, so hiding it removes the label
// and the press area together.
VideoEarningsButtons::ButtonConfig AddRewardButton(const std::string& name, platform::GameObject& parent,
                                                   platform::Vector2 offset, LevelCompleteScreen& screen,
                                                   void (LevelCompleteScreen::*press)()) {
    auto& object = AddCentred(name, parent, UITemplateParts::kButtonSize, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    auto& button = object.AddComponent<platform::Button>();
    button.onClick.AddPersistentListener<LevelCompleteScreen>(screen,
                                                              [press](LevelCompleteScreen& target) { (target.*press)(); });
    VideoEarningsButtons::ButtonConfig config;
    config.m_button = &button;
    config.m_visual = &object;
    config.m_text = &AddText("Text", object, UITemplateParts::kButtonSize, {});
    return config;
}

platform::GameObject& BuildLevelCompleteScreen(platform::GameObject* parent) {
    platform::GameObject& root = ScreenRoot("LevelCompleteScreen", parent);
    auto& screen = root.AddComponent<LevelCompleteScreen>();
    // The component carries RESULT_SCREEN, while Register asks for the template name with
    // LEVEL_COMPLETE. Both stand for this one screen.
    screen.m_screenID = UI::Screen::ScreenID::RESULT_SCREEN;
    // Added first, so that the texts and buttons that follow lie above the shade.
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    // The three headings share the place at y 600, so only one of them can be readable at a time.
    screen.m_levelCompleteText =
        &AddLocalisedText("LevelCompleteText", root, kTitleSize, {0.0f, 600.0f}, "Results.LevelComplete")
             .GetGameObject();
    screen.m_levelFailedText =
        &AddLocalisedText("LevelFailedText", root, kTitleSize, {0.0f, 600.0f}, "Results.LevelFailed").GetGameObject();
    screen.m_outOfFuelText =
        &AddLocalisedText("OutOfFuelText", root, kTitleSize, {0.0f, 600.0f}, "Results.OutOfFuel").GetGameObject();
    screen.m_earningsText = &AddText("EarningsText", root, kTitleSize, {0.0f, 300.0f});
    // The holder has to be stored before AddKeyRow is called, because the call dereferences this
    // field. Three keys of 120 at steps of 160 span -220 to 220, well inside the holder's width of
    // 800.
    screen.m_keyRewardHolder = &AddCentred("KeyRewardHolder", root, kBarSize, {0.0f, 100.0f}).GetGameObject();
    // This object has no picture; AddKeyRow puts the award animator on it.
    auto& keyAward = AddCentred("KeyReward", root, kBarSize, {0.0f, 0.0f}).GetGameObject();
    PrizeTemplates::AddKeyRow(screen, *screen.m_keyRewardHolder, keyAward);

    auto& row = AddStretched("EarningsButtons", root).GetGameObject();
    auto& buttons = row.AddComponent<VideoEarningsButtons>();
    // The double and the triple button lie at the same spot, so they are alternatives and must not
    // be shown together. Collect sits 300 lower and can stand beside either. All three report
    // their presses to the screen, while the row's component just holds their configurations.
    buttons.m_doubleButton = AddRewardButton("DoubleButton", row, {0.0f, -300.0f}, screen,
                                             &LevelCompleteScreen::OnDoublePressed);
    buttons.m_tripleButton = AddRewardButton("TripleButton", row, {0.0f, -300.0f}, screen,
                                             &LevelCompleteScreen::OnTriplePressed);
    buttons.m_collectButton = AddRewardButton("CollectButton", row, {0.0f, -600.0f}, screen,
                                              &LevelCompleteScreen::OnCollectPressed);
    screen.m_earningsButtons = &buttons;
    return root;
}

platform::GameObject& BuildClearInterstitial(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopupClearInterstitial", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& popUp = root.AddComponent<PopupClearInterstitial>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    // Added after the shade, which also covers the whole screen, so that the press reaches the
    // button.
    auto& close = AddCentred("CloseButton", root, UITemplateParts::kButtonSize, UITemplateParts::kButtonOffset)
                      .GetGameObject();
    close.AddComponent<platform::Image>();
    close.AddComponent<platform::Button>().onClick.AddPersistentListener<PopupClearInterstitial>(
        popUp, [](PopupClearInterstitial& target) { target.OnClosePressed(); });
    return root;
}

}  // namespace

void ScreenTemplates::Register() {
    using ID = GameScreenManager::ScreenID;
    // The names come from the manager's own function, so a renamed screen stays in step with its
    // template. The calls pass builder functions, and no screen is built by this method itself.
    platform::Resources::RegisterTemplate(GameScreenManager::GetScreenName(ID::START_SCREEN), &BuildStartScreen);
    platform::Resources::RegisterTemplate(GameScreenManager::GetScreenName(ID::GAMEPLAY_SCREEN), &BuildGameScreen);
    platform::Resources::RegisterTemplate(GameScreenManager::GetScreenName(ID::LEVEL_COMPLETE),
                                          &BuildLevelCompleteScreen);
    platform::Resources::RegisterTemplate(PopupClearInterstitial::PATH, &BuildClearInterstitial);
}

}  // namespace Content
