/*
 * Builds the prize box, its chest and key cells, the cosmetic unlock and the progress reward as
 * object trees, and registers each builder under a path. A builder creates the root, adds the
 * logic component, then adds children and stores pointers to them in that component's fields.
 * Presses go the other way, from a button's listener to a method of the component. The key builder
 * has a second use: it also fills the key row of the results screen, without going through a
 * registered path.
 */
#include "content/game/PrizeTemplates.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "content/ui/UITemplateParts.h"
#include "core/ui/UIAnimator.h"
#include "game/results/LevelCompleteScreen.h"
#include "gameplay/cosmetics/PopUpCosmeticUnlock.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "gameplay/prizes/PrizeBoxCell.h"
#include "gameplay/prizes/PrizeBoxKeyCell.h"
#include "gameplay/prizes/PrizeManager.h"
#include "gameplay/progress/PopUpProgressReward.h"
#include "gameplay/progress/ProgressRewardItem.h"
#include "platform/objects/Resources.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBGameplay::PopUpCosmeticUnlock;
using TBGameplay::PopUpPrizeBox;
using TBGameplay::PopUpProgressReward;
using TBGameplay::PrizeBoxCell;
using TBGameplay::PrizeBoxKeyCell;
using TBGameplay::ProgressRewardItem;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kCellSize{240.0f, 240.0f};
constexpr platform::Vector2 kKeySize{120.0f, 120.0f};
constexpr platform::Vector2 kWideSize{800.0f, 140.0f};
// Used only to size the cell grid: three steps make 840 by 840, which gives each cell of 240 a
// slot with 40 to spare.
constexpr float kCellStep = 280.0f;

// One row of an animator's state table. A row without a next gets no transition, so such a state
// stays current, looping or not, until another is asked for. The names are borrowed pointers,
// which is why the tables pass constants and literals.
struct State {
    const char* name;
    float length;
    bool loop;
    const char* next = nullptr;
};

// An animator that starts in the first state, with a UI animator that
// knows every state.
TBCore::UI::UIAnimator& AddAnimation(platform::GameObject& object, std::initializer_list<State> states) {
    auto controller = std::make_shared<platform::AnimatorController>();
    for (const State& state : states) {
        auto& added = controller->AddState(state.name, state.length, state.loop);
        // The target may not have been added yet: ANIM_CHEST_OPEN leads to ANIM_CHEST_OPEN_LOOP,
        // the row after it. The link is therefore made by name.
        if (state.next != nullptr) added.AddTransition(state.next);
    }
    auto& animator = object.AddComponent<platform::Animator>();
    // The controller pointer is given up here, so the second loop takes the names from the table
    // again and not from the controller.
    animator.SetController(std::move(controller));
    auto& uiAnimator = object.AddComponent<TBCore::UI::UIAnimator>();
    uiAnimator.m_animator = &animator;
    for (const State& state : states) uiAnimator.AddState(state.name);
    return uiAnimator;
}

// The text is empty by default, for labels whose content is set later through a stored pointer.
// Ray casting is off so that a label lying over a button does not take the press meant for it.
platform::Text& AddText(const std::string& name, platform::GameObject& parent, platform::Vector2 size,
                        platform::Vector2 offset, std::string text = {}) {
    auto& label = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    label.SetText(std::move(text));
    label.SetRaycastTarget(false);
    return label;
}

// Ties a button to a method of the target. The listener captures the method pointer by value, so
// it stays valid after this call, while the target is passed by reference and must live as long as
// the button. The callers pass the pop-up component on the root above the button. The button's own
// object is returned, so a caller can store it or animate it.
template <class Target>
platform::GameObject& AddButton(const std::string& name, platform::GameObject& parent, platform::Vector2 offset,
                                Target& target, void (Target::*press)(), const char* label) {
    auto& object = AddCentred(name, parent, UITemplateParts::kButtonSize, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<Target>(
        target, [press](Target& pressed) { (pressed.*press)(); });
    AddText("Text", object, UITemplateParts::kButtonSize, {}, label);
    return object;
}

// The shade is added before anything else, so the panel that a builder adds afterwards lies above
// it. Unlike the decorative images it is not taken out of ray casting, so a press beside the panel
// lands on the shade and not on what is behind the pop-up.
platform::GameObject& PopUpRoot(const char* name, platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create(name, parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    return root;
}

platform::GameObject& BuildCell(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PrizeChestCell", parent);
    root.AddComponent<platform::RectTransform>().SetSizeDelta(kCellSize);
    root.AddComponent<platform::Image>();
    auto& cell = root.AddComponent<PrizeBoxCell>();
    // The button sits on the root, which makes the full 240 by 240 cell the press area; the amount
    // and the prize picture above it let presses through.
    root.AddComponent<platform::Button>().onClick.AddPersistentListener<PrizeBoxCell>(
        cell, [](PrizeBoxCell& pressed) { pressed.OnPress(); });
    cell.m_prizeAmount = &AddText("Amount", root, kCellSize, {});
    auto& image = AddCentred("Prize", root, kCellSize).GetGameObject().AddComponent<platform::Image>();
    image.SetRaycastTarget(false);
    cell.m_prizeImage = &image;
    // A shake lasts 0.5 and falls back to the default loop. Both openings run into loops of their
    // own and have no way back, so an opened cell keeps its open look until another state is asked
    // for.
    cell.m_anim = &AddAnimation(root, {{PrizeBoxCell::ANIM_DEFAULT, 1.0f, true},
                                       {PrizeBoxCell::ANIM_IDLE_SHAKE, 0.5f, false, PrizeBoxCell::ANIM_DEFAULT},
                                       {PrizeBoxCell::ANIM_CHEST_OPEN, 0.6f, false, PrizeBoxCell::ANIM_CHEST_OPEN_LOOP},
                                       {PrizeBoxCell::ANIM_CHEST_OPEN_LOOP, 1.0f, true},
                                       {PrizeBoxCell::ANIM_TOP_PRIZE_OPEN, 0.8f, false, PrizeBoxCell::ANIM_TOP_PRIZE_LOOP},
                                       {PrizeBoxCell::ANIM_TOP_PRIZE_LOOP, 1.0f, true}});
    return root;
}

platform::GameObject& BuildKey(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PrizeChestKey", parent);
    root.AddComponent<platform::RectTransform>().SetSizeDelta(kKeySize);
    root.AddComponent<platform::Image>().SetRaycastTarget(false);
    auto& key = root.AddComponent<PrizeBoxKeyCell>();
    // Only the award moves on by itself: it plays for 0.6 and ends in the unlocked loop. Idle,
    // locked and unlocked hold until the key is told otherwise.
    key.m_anim = &AddAnimation(root, {{PrizeBoxKeyCell::KEY_IDLE, 1.0f, true},
                                      {PrizeBoxKeyCell::KEY_AWARDED, 0.6f, false, PrizeBoxKeyCell::KEY_UNLOCKED},
                                      {PrizeBoxKeyCell::KEY_LOCKED, 1.0f, true},
                                      {PrizeBoxKeyCell::KEY_UNLOCKED, 1.0f, true}});
    return root;
}

platform::GameObject& BuildPrizeBox(platform::GameObject* parent) {
    platform::GameObject& root = PopUpRoot("PopUpPrizeBox", parent);
    auto& popUp = root.AddComponent<PopUpPrizeBox>();
    // The pop-up is given paths, not objects, so the cell and key templates have to be registered
    // before it can load anything by them. Register covers both.
    popUp.m_cell = PrizeTemplates::CELL_PATH;
    popUp.m_key = PrizeTemplates::KEY_PATH;
    platform::GameObject& panel = AddCentred("Panel", root, {1000.0f, 1700.0f}).GetGameObject();
    panel.AddComponent<platform::Image>();
    auto& best = AddCentred("BestPrize", panel, kCellSize, {0.0f, 680.0f}).GetGameObject().AddComponent<platform::Image>();
    best.SetRaycastTarget(false);
    popUp.m_bestUnlock = &best;
    popUp.m_bestFallback = "PrizeBox/BestFallback";
    // Only empty holders are made here. The cell grid spans 160 plus and minus 420, from 580 down
    // to -260, and the key grid, 140 high around -330, begins exactly at that lower edge. Resizing
    // one means moving the other.
    popUp.m_cellGrid = &AddCentred("CellGrid", panel, {3 * kCellStep, 3 * kCellStep}, {0.0f, 160.0f}).GetGameObject();
    popUp.m_keyGrid = &AddCentred("KeyGrid", panel, {3 * 160.0f, 140.0f}, {0.0f, -330.0f}).GetGameObject();
    auto& moreKeys = AddButton("MoreKeysVideoButton", panel, {0.0f, -500.0f}, popUp, &PopUpPrizeBox::OnMoreKeysPressed,
                               "3 more keys");
    popUp.m_moreKeys = &moreKeys;
    // The animator goes on the button's own object, not on the pop-up's root. The intro plays once
    // for 0.3 and then hands over to the endless pulse.
    popUp.m_moreKeysAnim = &AddAnimation(moreKeys, {{PopUpPrizeBox::DOUBLE_BUTTON_INTRO, 0.3f, false,
                                                     PopUpPrizeBox::DOUBLE_BUTTON_PULSE},
                                                    {PopUpPrizeBox::DOUBLE_BUTTON_PULSE, 1.0f, true}});
    popUp.m_closeButton = &AddButton("CloseButton", panel, {0.0f, -700.0f}, popUp,
                                     &PopUpPrizeBox::OnClosePrizePopUpPressed, "Close");
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

platform::GameObject& BuildCosmeticUnlock(platform::GameObject* parent) {
    platform::GameObject& root = PopUpRoot("PopUpCosmeticUnlock", parent);
    auto& popUp = root.AddComponent<PopUpCosmeticUnlock>();
    platform::GameObject& panel = AddCentred("Panel", root, UITemplateParts::kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    auto& image = AddCentred("Cosmetic", panel, {400.0f, 300.0f}, {0.0f, 120.0f}).GetGameObject();
    popUp.m_displayImage = &image.AddComponent<platform::Image>();
    popUp.m_displayImage->SetRaycastTarget(false);
    popUp.m_displayName = &AddText("Name", panel, kWideSize, {0.0f, -80.0f});
    // The returned object is dropped: the pop-up learns of the press through the listener and
    // keeps no pointer to this button.
    AddButton("CloseButton", panel, UITemplateParts::kButtonOffset, popUp, &PopUpCosmeticUnlock::OnCloseButtonPressed,
              "Ok");
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

platform::GameObject& BuildProgressReward(platform::GameObject* parent) {
    platform::GameObject& root = PopUpRoot("PopUpProgressReward", parent);
    auto& popUp = root.AddComponent<PopUpProgressReward>();
    platform::GameObject& panel = AddCentred("Panel", root, {900.0f, 1100.0f}).GetGameObject();
    panel.AddComponent<platform::Image>();

    platform::GameObject& itemObject = AddCentred("ProgressRewardItem", panel, {600.0f, 500.0f}, {0.0f, 200.0f}).GetGameObject();
    auto& item = itemObject.AddComponent<ProgressRewardItem>();
    item.m_displayImage = &AddStretched("Cosmetic", itemObject).GetGameObject().AddComponent<platform::Image>();
    item.m_displayImage->SetRaycastTarget(false);
    // The overlay has the same stretched size as the cosmetic and is added after it, so it covers
    // the picture. Swapping the two would hide the overlay behind it.
    item.m_fillImageDisplay = &AddStretched("Overlay", itemObject).GetGameObject().AddComponent<platform::Image>();
    item.m_fillImageDisplay->SetRaycastTarget(false);
    // Offsets count from the centre of the item, whose lower edge is at -250. The bar covers -260
    // to -300 and the percentage -300 to -380, so both hang below the picture.
    item.m_fillImageBar = &AddCentred("Bar", itemObject, {600.0f, 40.0f}, {0.0f, -280.0f}).GetGameObject().AddComponent<platform::Image>();
    item.m_fillImageBar->SetRaycastTarget(false);
    item.m_progressDisplayText = &AddText("Percentage", itemObject, {300.0f, 80.0f}, {0.0f, -340.0f});
    // Filling loops for as long as it is wanted. The two outcomes play once and name no next
    // state, so neither slides back into Filling.
    item.m_uiAnimator = &AddAnimation(itemObject, {{"Filling", 1.0f, true},
                                                   {ProgressRewardItem::UNLOCKED_ANIM, 1.0f, false},
                                                   {ProgressRewardItem::STILL_LOCKED_ANIM, 0.5f, false}});
    popUp.m_progressRewardItem = &item;
    popUp.m_rewardedVideoButton = &AddButton("RewardVideoButton", panel, {0.0f, -250.0f}, popUp,
                                             &PopUpProgressReward::OnRewardVideoClicked, "Watch a video");
    popUp.m_noThanksButton =
        &AddButton("NoThanksButton", panel, {0.0f, -430.0f}, popUp, &PopUpProgressReward::OnNoThanksPressed, "No thanks");
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

void PrizeTemplates::AddKeyRow(LevelCompleteScreen& screen, platform::GameObject& keyHolder,
                               platform::GameObject& keyAward) {
    for (int i = 0; i < PopUpPrizeBox::NUMBER_OF_KEYS; ++i) {
        // The builder is called directly, so the key row does not depend on Register having run.
        platform::GameObject& key = BuildKey(&keyHolder);
        // Subtracting 1 centres a row of three: the indices 0, 1 and 2 give -160, 0 and 160.
        // Another number of keys needs another middle index.
        key.GetComponent<platform::RectTransform>()->SetAnchoredPosition({(static_cast<float>(i) - 1.0f) * 160.0f, 0.0f});
        // Cells are appended from left to right, so their order in the list is their order on
        // screen. A second call for the same screen would append another set.
        screen.m_keyCells.emplace_back(key.GetComponent<PrizeBoxKeyCell>());
    }
    screen.m_keyRewardAnim = &AddAnimation(keyAward, {{"KeyReward-Idle", 1.0f, true},
                                                      {LevelCompleteScreen::ANIM_KEYREWARD_AWARDKEY, 1.0f, false}});
}

void PrizeTemplates::Register() {
    platform::Resources::RegisterTemplate(CELL_PATH, &BuildCell);
    platform::Resources::RegisterTemplate(KEY_PATH, &BuildKey);
    // The pop-up paths come from the classes they belong to, so changing a path there changes the
    // registration with it. The cell and key paths are this class's own.
    platform::Resources::RegisterTemplate(TBGameplay::PrizeManager::POPUP_PATH, &BuildPrizeBox);
    platform::Resources::RegisterTemplate(PopUpCosmeticUnlock::POPUP_PATH, &BuildCosmeticUnlock);
    platform::Resources::RegisterTemplate(PopUpProgressReward::POPUP_PATH, &BuildProgressReward);
}

}  // namespace Content
