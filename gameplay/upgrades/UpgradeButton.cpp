/*
 * Shows one upgrade's level, cost and value and sells its next level, for money or for watching a
 * rewarded advert. m_type selects the upgrade in the UpgradeManager queries and the saved
 * counters, m_costType decides what a press does, and m_upgradeCost holds the price that
 * Affordable compares with the balance. Start may open the advert offer, money changes redraw the
 * button through UpdateUI, and a purchase raises the level before it refreshes. UpgradeManager
 * must exist before Awake runs, as Manager() dereferences its instance directly.
 */
#include "gameplay/upgrades/UpgradeButton.h"

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

namespace {

// AFFORD_COUNT goes up at each Start where the balance covers the price, and a coin purchase sets
// it back to 0; the hint arrow depends on it. UNAFFORD_COUNT counts starts where the balance falls
// short and leads to the advert offer. PURCHASED is set by a coin purchase, not by an advert
// upgrade.
constexpr const char* AFFORD_COUNT = BucketGameplaySubmodule::UPGRADE_AFFORD_COUNT;
constexpr const char* UNAFFORD_COUNT = BucketGameplaySubmodule::UPGRADE_UNAFFORD_COUNT;
constexpr const char* PURCHASED = BucketGameplaySubmodule::UPGRADE_PURCHASED;
constexpr int SFX_CHANNEL = 2;

UpgradeManager& Manager() { return *UpgradeManager::Instance(); }

// Without a bank the balance counts as 0, so an upgrade with a price above 0 shows as
// unaffordable.
int64_t Balance() {
    const SimpleBank* bank = SimpleBank::Instance();
    return bank == nullptr ? 0 : bank->Money();
}

int PlaysThisBoot() {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    const auto stats = core == nullptr ? nullptr : core->GetUseStats();
    return stats == nullptr ? 0 : stats->GetNumberOfPlaysThisBoot();
}

void PlayUpgradeSound() {
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    const TBAudio::AudioSoundList* sounds = audio == nullptr ? nullptr : audio->GetAudioSoundList();
    if (sounds != nullptr) audio->PlayOneShotSFX(sounds->UpgradeButton, 1.0f, SFX_CHANNEL, 1.0f);
}

void SetText(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (platform::Text* target = text.Get()) target->SetText(value);
}

}  // namespace

// The cost type, the cached price and the two event subscriptions are left out: the handlers
// capture the original's this, so a copy has to subscribe in its own Awake. A new field that
// copies should share must be added to this list.
UpgradeButton::UpgradeButton(const UpgradeButton& other)
    : Cloneable(other),
      m_levelString(other.m_levelString),
      m_level(other.m_level),
      m_cost(other.m_cost),
      m_name(other.m_name),
      m_button(other.m_button),
      m_type(other.m_type),
      m_value(other.m_value),
      m_FTUEUpgradeArrow(other.m_FTUEUpgradeArrow),
      m_uiAnimator(other.m_uiAnimator),
      m_onPressVFX(other.m_onPressVFX),
      m_costValueFormat(other.m_costValueFormat) {}

void UpgradeButton::OnPressed() {
    if (m_costType == CostType::VIDEO) {
        VideoPurchase();
    } else {
        CoinPurchase();
    }
}

void UpgradeButton::PlayPressAnim() {
    platform::Ref<UpgradeButton> self(this);
    if (TBCore::UI::UIAnimator* animator = m_uiAnimator.Get()) {
        animator->PlayAnimation(ANIM_PRESS, [self] {
            if (self) self->PlayAnimation(ANIM_DEFAULT);
        });
    }
}

void UpgradeButton::Awake() {
    m_onMoneyChanged = SimpleBank::MoneyValueChanged.Subscribe([this](int64_t) { UpdateUI(); });
    m_onGameStarted = GameplayEvents::GameStarted.Subscribe([this] { OnGameStarted(); });
    SetText(m_name, Manager().GetName(m_type));
}

void UpgradeButton::Start() {
    const int order = Manager().GetOrder(m_type);
    if (order >= 0) GetTransform().SetSiblingIndex(order);
    // The string is a lookup key until this line and display text after it, so this has to come
    // before UpdateUI and run only once.
    if (Manager().Localised()) m_levelString = Tamble::GetLocalisedText(m_levelString);
    if (Balance() >= Manager().GetCost(m_type, Manager().GetLevel(m_type))) {
        Tamble::IncrementAndSetInt(AFFORD_COUNT, m_type, 1);
    }
    if (!Manager().GetCostAdLocation(m_type).empty()) TrySetUpVideoReward();
    UpdateUI();
}

void UpgradeButton::TrySetUpVideoReward() {
    if (PlaysThisBoot() < Manager().GetGamesPlayedThisBootForVideoReward(m_type)) return;
    m_upgradeCost = Manager().GetCost(m_type, Manager().GetLevel(m_type));
    if (Affordable()) {
        Tamble::SetInt(UNAFFORD_COUNT, 0, m_type);
        return;
    }
    const int unaffordable = Tamble::IncrementAndSetInt(UNAFFORD_COUNT, m_type, 1);
    const int target = Manager().GetCantAffordVideoRewardTarget(m_type);
    // With a target of 3 the offer opens once the count reaches 3; a negative target turns it off.
    // An affordable start resets the count above, so earlier shortfalls do not add to later ones.
    if (target >= 0 && unaffordable >= target) OpenFreeOffer();
}

void UpgradeButton::UpdateUI() {
    const int level = Manager().GetLevel(m_type);
    m_upgradeCost = Manager().GetCost(m_type, level);
    const std::string costFormat = m_costValueFormat.empty() ? DEFAULT_COST_FORMAT : m_costValueFormat;
    SetText(m_cost, Manager().GetCostFormatted(m_type, level, costFormat));
    SetText(m_value, Manager().GetValueFormatted(m_type, level));
    SetText(m_level, TBCore::Utils::Format::Composite(m_levelString, {TBCore::Utils::JsonValue(level + 1)}));

    const bool affordable = Affordable();
    UpdateHintArrow(affordable);
    if (AtVisibleCap()) {
        ShowMaxLook();
        return;
    }
    // An open offer keeps its own animation and stays pressable whatever the balance; only the
    // labels and the arrow have been refreshed.
    if (m_costType == CostType::VIDEO) return;
    SetInteractable(affordable);
    PlayDefaultState(affordable);
}

void UpgradeButton::UpdateHintArrow(bool affordable) {
    platform::GameObject* arrow = m_FTUEUpgradeArrow.Get();
    if (arrow == nullptr) return;
    if (AtVisibleCap()) {
        arrow->SetActive(false);
        return;
    }
    const int attempts = Tamble::GetInt(AFFORD_COUNT, 0, m_type);
    const int hintAfter = Manager().GetAttemptsWhilstAvailableBeforeUpgradeHint(m_type);
    // With hintAfter at 3, a count of 3 and enough money show the arrow even after earlier
    // purchases; at a count of 2 the last line shows it only while PURCHASED is false. A value of
    // -1 turns the repeated hint off.
    if (hintAfter != -1 && attempts >= hintAfter && affordable) {
        if (m_costType != CostType::VIDEO) arrow->SetActive(true);
        return;
    }
    arrow->SetActive(affordable && !Tamble::GetBool(PURCHASED, false, m_type));
}

void UpgradeButton::ShowMaxLook() {
    const std::string max = Tamble::GetLocalisedText(MAX_TEXT_KEY);
    SetText(m_level, max);
    SetText(m_cost, max);
    SetInteractable(false);
    PlayAnimation(ANIM_MAX);
}

void UpgradeButton::CoinPurchase() {
    if (AtVisibleCap()) {
        SetInteractable(false);
        return;
    }
    // A press can come before the button's first frame: the price is the
    // level's price now, never a cost not yet read.
    m_upgradeCost = Manager().GetCost(m_type, Manager().GetLevel(m_type));
    SimpleBank* bank = SimpleBank::Instance();
    if (bank == nullptr || !bank->Purchase(m_upgradeCost)) {
        SetInteractable(false);
        return;
    }
    PlayUpgradeSound();
    Tamble::SetInt(AFFORD_COUNT, 0, m_type);
    SpawnPressVFX();
    Manager().Upgrade(m_type, false);
    Tamble::SetInt(UNAFFORD_COUNT, 0, m_type);
    // Has to be set before UpdateUI, whose arrow logic reads both this flag and AFFORD_COUNT.
    if (!Tamble::GetBool(PURCHASED, false, m_type)) Tamble::SetBool(PURCHASED, true, m_type);

    UpdateUI();
    // UpdateUI has just loaded the next level's price, so this asks about the following upgrade:
    // 220 coins less a price of 100 leave 120, too little for a next price of 150, and the offer
    // below may open.
    const bool affordable = Affordable();
    if (m_uiAnimator) {
        if (AtVisibleCap()) {
            ShowMaxLook();
        } else {
            PlayDefaultState(affordable);
        }
    }
    if (!affordable && Manager().GetFreeUpgradeAfterUpgrading(m_type) &&
        !Manager().GetCostAdLocation(m_type).empty()) {
        OpenFreeOffer();
    }
}

// Through the facade's advert slot, as the reward buttons.
void UpgradeButton::VideoPurchase() {
    // The button can be destroyed while the advert plays, so the callbacks hold a Ref and a copy
    // of the type: the upgrade can still be granted, and only the visual part needs the button.
    platform::Ref<UpgradeButton> self(this);
    const std::string type = m_type;
    Tamble::ShowRewardAd(
        Manager().GetCostAdLocation(m_type), [self, type] { OnVideoSuccess(self, type); },
        [self] {
            if (self) self->UpdateUI();
        });
}

// A visible cap closes the offer too: an advert must never buy a level the
// cap forbids.
void UpgradeButton::OpenFreeOffer() {
    if (AtVisibleCap()) return;
    PlayAnimation(ANIM_VIDEOREWARD);
    m_costType = CostType::VIDEO;
    SetInteractable(true);
    Tamble::IncreaseRewardAdOfferedCount();
}

void UpgradeButton::PlayDefaultState(bool affordable) { PlayAnimation(affordable ? ANIM_DEFAULT : ANIM_DISABLED); }

void UpgradeButton::SpawnPressVFX() {
    if (m_onPressVFX.empty()) return;
    platform::GameObject* effect = platform::Instantiate(m_onPressVFX, &GetGameObject());
    if (effect == nullptr) return;
    effect->SetActive(true);
    StartRoutine(DestroyAfter(platform::Ref<platform::GameObject>(effect), VFX_PRESS_SPAWN_TIME));
}

void UpgradeButton::OnGameStarted() {
    // Without this reset, the count that opened the offer would open it again at the next
    // unaffordable Start. m_costType is left alone, so an offer already open can still be taken.
    if (!Manager().GetAdPersists(m_type) && m_costType == CostType::VIDEO) Tamble::SetInt(UNAFFORD_COUNT, 0, m_type);
}

void UpgradeButton::OnVideoSuccess(platform::Ref<UpgradeButton> button, std::string type) {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (manager == nullptr) return;
    Tamble::SetInt(UNAFFORD_COUNT, 0, type);
    // The offer never opens at a visible cap, but the cap may have come with
    // a settings update while the advert played.
    if (!manager->IsAtLevelCap(type)) manager->Upgrade(type, true);
    if (button) button->AfterVideoUpgrade();
}

void UpgradeButton::AfterVideoUpgrade() {
    // Must come before UpdateUI, which returns early while the type is VIDEO and would leave the
    // button in its offer look.
    m_costType = CostType::MONEY;
    UpdateUI();
    if (!AtVisibleCap()) PlayDefaultState(Affordable());
    SpawnPressVFX();
}

bool UpgradeButton::Affordable() const { return Balance() >= m_upgradeCost; }

bool UpgradeButton::AtVisibleCap() const { return Manager().IsAtLevelCap(m_type); }

void UpgradeButton::SetInteractable(bool interactable) {
    if (platform::Button* button = m_button.Get()) button->SetInteractable(interactable);
}

void UpgradeButton::PlayAnimation(const std::string& state) {
    if (TBCore::UI::UIAnimator* animator = m_uiAnimator.Get()) animator->PlayAnimation(state);
}

platform::Routine UpgradeButton::DestroyAfter(platform::Ref<platform::GameObject> effect, float seconds) {
    auto wait = platform::WaitForSeconds{seconds};
    co_await wait;
    // The effect may have been destroyed during the wait, so the Ref is asked again before it is
    // used.
    if (platform::GameObject* live = effect.Get()) platform::Destroy(*live);
}

}  // namespace TBGameplay
