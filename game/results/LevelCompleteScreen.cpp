/*
 * Settles a finished level. Config records the outcome, works out the coins and gives the reward
 * buttons two callbacks, one for the player's choice and one for the advert bonus. On a key level
 * a press first goes through RunKeyAward, AwardKeyCell and GiveKeyOnce; the choice then reaches
 * OnButtonSelection, which pays, saves and leaves. Config must run before any press, since the
 * presses read the level and status it stores. The guard flags are set and never cleared, so one
 * instance serves one level end.
 */
#include "game/results/LevelCompleteScreen.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/facade/AdsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"
#include "core/utils/json/JsonValue.h"
#include "game/analytics/ProjectAnalyticsHandler.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/results/PreviousGameStats.h"
#include "game/track/Track.h"
#include "game/ui/GameScreenManager.h"
#include "game/upgrades/ProjectUpgradeManager.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/prizes/AnimationWait.h"
#include "gameplay/prizes/PrizeManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Reachability.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

constexpr int kHapticBurstPulses = 15;
constexpr float kHapticBurstGap = 0.1f;

std::shared_ptr<TBGameSettings::GameSettings::GameSettings> Settings() { return Tamble::GetGameSettings(); }

// Any status other than a completed level gets the losing delay.
int64_t ClaimDelayMs(LevelCompleteStatus status) {
    const auto gameplay = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings);
    return status == LevelCompleteStatus::LEVEL_COMPLETE ? gameplay->timeBeforeClaimAppearsWin
                                                         : gameplay->timeBeforeClaimAppearsLose;
}

void AddMoney(int64_t amount) {
    if (TBGameplay::SimpleBank* bank = TBGameplay::SimpleBank::Instance()) bank->AddMoney(amount);
}

void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Truncated toward zero to 32 bits; a value beyond them (absurd settings)
// saturates and NaN pays nothing, rather than an undefined conversion.
int32_t TruncateCoins(float value) {
    // Two to the 31st is exact as a float, while the largest int32_t is not and would round up to
    // it. Hence >= at the top but a strict < at the bottom, where -2147483648 still fits.
    constexpr float kBeyondMost = 2147483648.0f;
    if (!(value == value)) return 0;
    if (value >= kBeyondMost) return std::numeric_limits<int32_t>::max();
    if (value < -kBeyondMost) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

// A copy is a new screen: the template's parts only.
LevelCompleteScreen::LevelCompleteScreen(const LevelCompleteScreen& other)
    : Cloneable(other),
      m_levelCompleteText(other.m_levelCompleteText),
      m_levelFailedText(other.m_levelFailedText),
      m_outOfFuelText(other.m_outOfFuelText),
      m_earningsButtons(other.m_earningsButtons),
      m_earningsText(other.m_earningsText),
      m_keyCells(other.m_keyCells),
      m_keyRewardAnim(other.m_keyRewardAnim),
      m_keyRewardHolder(other.m_keyRewardHolder) {}

void LevelCompleteScreen::Start() {
    if (TBCore::Brolvane::HapticsAccess* haptics = TBCore::Brolvane::Haptics()) {
        haptics->TriggerBurst(kHapticBurstPulses, kHapticBurstGap, TBHaptics::Haptics::HapticType::MEDIUM, false);
    }
}

int64_t LevelCompleteScreen::CoinsFor(float travelledShare, float levelCoinValue, LevelCompleteStatus status,
                                      float percentageForLoss) {
    // NaN (no track) pays nothing rather than an undefined conversion.
    const float share = travelledShare == travelledShare ? std::clamp(travelledShare, 0.0f, 1.0f) : 0.0f;
    // Truncated here and again on a loss, and the order matters: half of 3 coins is 1.5, so 1, and
    // 0.75 of that pays 0, while truncating once would pay 1.
    int32_t coins = TruncateCoins(share * levelCoinValue);
    if (status == LevelCompleteStatus::LEVEL_FAIL) {
        coins = TruncateCoins(percentageForLoss * static_cast<float>(coins));
    }
    return coins;
}

void LevelCompleteScreen::Config(LevelCompleteStatus status) { Config(status, TravelledShare()); }

float LevelCompleteScreen::TravelledShare() const {
    const Track* track = Track::Instance();
    const float finish = track != nullptr ? track->FinishPos() : 0.0f;
    // No track, or a finish at zero, counts as nothing travelled and keeps the division below away
    // from zero.
    if (finish <= 0.0f) return 0.0f;
    // Not limited to 1 here; CoinsFor clamps it.
    return GameContext::Of(*this).GetPlay().DistanceTrainHasTravelled() / finish;
}

void LevelCompleteScreen::Config(LevelCompleteStatus status, float travelledShare) {
    PreviousGameStats::SetStatusOfLastGame(status);
    const GameContext& context = GameContext::Of(*this);
    // Kept for the key checks, which ask about this index and not the played one worked out below.
    m_savedLevel = context.GetLevel().CurrentLevelNum();
    const bool won = status == LevelCompleteStatus::LEVEL_COMPLETE;
    // A win has already advanced the saved index; never below the first level.
    const int played = std::max(0, won ? m_savedLevel - 1 : m_savedLevel);
    Tamble::SendProgressionEvent(played, STAGE, Tamble::ProgressPhase::LEVEL_PROGRESS,
                                 won ? Tamble::ProgressState::COMPLETE : Tamble::ProgressState::FAIL, -1);

    m_moneyEarnt = CoinsFor(travelledShare, ProjectUpgradeManager::GetLevelCoinValue(played), status,
                            ProjectUpgradeManager::GetPercentageForLoss());

    // The division is between integers, so only whole seconds remain: 1500 becomes 1.
    const float claimDelay = static_cast<float>(ClaimDelayMs(status) / 1000);
    bool forceTriple = false;
    if (won) {
        SetShown(m_levelCompleteText, true);
        SetShown(m_levelFailedText, false);
        SetShown(m_outOfFuelText, false);
        forceTriple = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings)->forceTripleOnLevelWin;
    } else {
        // Exactly one of the three texts is asked to show: complete on a win, and on a loss either
        // out of fuel or failed.
        SetShown(m_levelCompleteText, false);
        const bool outOfFuel = context.GetPlay().TrainIsOutOfFuel();
        SetShown(m_outOfFuelText, outOfFuel);
        SetShown(m_levelFailedText, !outOfFuel);
    }
    ProjectAnalyticsHandler::SendGameOverEvent(context, m_moneyEarnt, status);
    ProjectAnalyticsHandler::SendGameOverSchema(context, status);
    // Must be stored before ShowKeys, which reads it through IsKeyLevel; the initial LEVEL_FAIL
    // would hide the key reward on a win.
    m_levelCompleteStatus = status;
    ShowKeys();

    if (m_earningsButtons) {
        platform::Ref<LevelCompleteScreen> self(this);
        // Copied, so the bonus callback needs nothing from the screen.
        const int64_t amount = m_moneyEarnt;
        m_earningsButtons->Config(
            m_moneyEarnt, ButtonSettings(),
            [self](ButtonTypePressed type) {
                if (self) self->OnButtonSelection(type);
            },
            // The bonus of a finished advert is paid even once the screen is gone.
            [amount](ButtonTypePressed, int multiplier) {
                // The plain amount is paid by OnButtonSelection, so only the extra is added here:
                // 100 coins at a multiplier of 3 pay 200 here and 100 there.
                AddMoney(amount * static_cast<int64_t>(multiplier - 1));
            },
            forceTriple, nullptr, claimDelay);
    }
    if (m_earningsText) {
        m_earningsText->SetText(TBCore::Utils::Format::Composite("${0}", {TBCore::Utils::JsonValue(m_moneyEarnt)}));
    }
}

void LevelCompleteScreen::ShowKeys() {
    const bool enabled = TBGameplay::PrizeManager::IsEnabled();
    SetShown(m_keyRewardHolder, enabled);
    const int keys = TBGameplay::PrizeManager::GetKeyCount();
    for (size_t i = 0; i < m_keyCells.size(); ++i) {
        TBGameplay::PrizeBoxKeyCell* cell = m_keyCells[i].Get();
        if (cell == nullptr) continue;
        // Cells below the key count show as unlocked: with 2 keys, cells 0 and 1. An empty entry
        // is skipped but still takes up its index.
        if (static_cast<int64_t>(i) < keys) cell->PlayUnlockedAnim();
        else cell->PlayLockedAnim();
    }
    TryShowKeyReward();
}

void LevelCompleteScreen::TryShowKeyReward() {
    if (m_keyRewardAnim) m_keyRewardAnim->GetGameObject().SetActive(IsKeyLevel());
}

// Only a win can give a key. The level asked about is the saved index, already advanced by that
// win, and GiveKeyOnce passes the same one.
bool LevelCompleteScreen::IsKeyLevel() const {
    return m_levelCompleteStatus == LevelCompleteStatus::LEVEL_COMPLETE &&
           TBGameplay::PrizeManager::WillLevelGiveKey(m_savedLevel);
}

void LevelCompleteScreen::OnCollectPressed() {
    GameplayEvents::SendClaimedEarnings();
    if (!m_earningsButtons) return;
    // Without a key to award, the press goes straight to the buttons.
    if (!IsKeyLevel()) {
        m_earningsButtons->OnButtonPressed(ButtonTypePressed::COLLECT);
        return;
    }
    // A repeated collect would take the early way out of RunKeyAward and run the continuation a
    // second time. The flag is separate from the award's own, so a first collect still gets
    // through after an advert press has started the award.
    if (m_collectKeyPressed) return;
    m_collectKeyPressed = true;
    // The continuation holds the buttons themselves, so it does not have to reach them through the
    // screen.
    platform::Ref<VideoEarningsButtons> buttons = m_earningsButtons;
    RunKeyAward([buttons] {
        if (buttons) buttons->OnCollectPressed();
    });
}

void LevelCompleteScreen::OnDoublePressed() {
    GameplayEvents::SendClaimedEarnings();
    if (!m_earningsButtons) return;
    const auto settings = ButtonSettings();
    platform::Ref<VideoEarningsButtons> buttons = m_earningsButtons;
    OnAdvertPressed(settings ? settings->adLocationDouble.value_or("") : "", [buttons] {
        if (buttons) buttons->OnDoublePressed();
    });
}

void LevelCompleteScreen::OnTriplePressed() {
    GameplayEvents::SendClaimedEarnings();
    if (!m_earningsButtons) return;
    const auto settings = ButtonSettings();
    platform::Ref<VideoEarningsButtons> buttons = m_earningsButtons;
    OnAdvertPressed(settings ? settings->adLocationTriple.value_or("") : "", [buttons] {
        if (buttons) buttons->OnTriplePressed();
    });
}

// On a key level the connection and the advert are checked before the award starts, because the
// award runs once and would otherwise be used up with no advert to follow. On other levels the
// continuation runs without these checks.
void LevelCompleteScreen::OnAdvertPressed(const std::string& location, std::function<void()> continuation) {
    if (!IsKeyLevel()) {
        continuation();
        return;
    }
    // Once the award has started, further advert presses are dropped, unlike a first collect,
    // which goes on.
    if (m_keyAnimPlayedVideoReward) return;
    if (!HasInternetConnection()) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
    } else if (CanShowReardAd(location)) {
        RunKeyAward(std::move(continuation));
    } else {
        Tamble::ShowPopUpInfo(nullptr, Tamble::GetLocalisedText(Tamble::NO_AD_TO_SHOW_KEY));
    }
}

// The award, the key cell's own award, the key, then the continuation;
// each wait ends even when its animation cannot play. The key is given
// once: a press after the award has started goes straight on.
void LevelCompleteScreen::RunKeyAward(std::function<void()> continuation) {
    if (!IsKeyLevel() || m_keyAnimPlayedVideoReward) {
        // A press while the award still runs: the key is given now, as the
        // press may close the screen before the award's animations end.
        if (m_keyAnimPlayedVideoReward) GiveKeyOnce();
        continuation();
        return;
    }
    if (m_keyRewardAnim) m_keyRewardAnim->GetGameObject().SetActive(true);
    // Set before the animation starts, so a press during it finds the award under way.
    m_keyAnimPlayedVideoReward = true;
    platform::Ref<LevelCompleteScreen> self(this);
    TBGameplay::AnimationWait::Play(m_keyRewardAnim.Get(), ANIM_KEYREWARD_AWARDKEY, *this,
                                    [self, continuation = std::move(continuation)]() mutable {
                                        if (self) self->AwardKeyCell(std::move(continuation));
                                    });
}

void LevelCompleteScreen::AwardKeyCell(std::function<void()> continuation) {
    platform::Ref<LevelCompleteScreen> self(this);
    // The continuation runs even if the screen has gone by then; only the key is skipped.
    auto giveKey = [self, continuation = std::move(continuation)] {
        if (self) self->GiveKeyOnce();
        continuation();
    };
    // Signed, so an empty list gives -1, which is tested before the clamp, whose upper bound may
    // not lie below its lower one.
    const int last = static_cast<int>(m_keyCells.size()) - 1;
    // The key count is also the index of the first locked cell: with 2 keys, cell 2 plays the
    // award. A count past the end uses the last cell.
    TBGameplay::PrizeBoxKeyCell* cell =
        last < 0 ? nullptr : m_keyCells[static_cast<size_t>(std::clamp(TBGameplay::PrizeManager::GetKeyCount(), 0, last))].Get();
    // With no cell to animate, the key and the continuation follow at once.
    if (cell == nullptr) {
        giveKey();
        return;
    }
    cell->PlayRewardedAnim(std::move(giveKey));
}

void LevelCompleteScreen::GiveKeyOnce() {
    // Reached both from the end of the cell's animation and from a press that cuts the award
    // short; whichever is first gives the key.
    if (m_keyGiven) return;
    m_keyGiven = true;
    TBGameplay::PrizeManager::TryGiveKey(m_savedLevel);
}

void LevelCompleteScreen::OnButtonSelection(ButtonTypePressed type) {
    if (m_selectionMade) return;
    m_selectionMade = true;
    // Paid before OnContinuePressed saves. This is the plain amount whichever button was chosen.
    AddMoney(m_moneyEarnt);
    OnContinuePressed(type);
}

void LevelCompleteScreen::OnContinuePressed(ButtonTypePressed type) {
    Tamble::Save();
    // Only a plain collect goes through the interstitial; after the other choices the screen
    // leaves at once.
    if (type != ButtonTypePressed::COLLECT) {
        Continue();
        return;
    }
    platform::Ref<LevelCompleteScreen> self(this);
    GameContext::Of(*this).GetScreens().TryShowInterstitial(AFTER_RESULTS, [self] {
        if (self) self->Continue();
    });
}

void LevelCompleteScreen::Continue() {
    // Needs its own guard, as OnContinuePressed is public and can arrive here without passing the
    // selection guard.
    if (m_continued) return;
    m_continued = true;
    GameplayEvents::SendGameComplete(m_levelCompleteStatus);
    ResetGame();
}

void LevelCompleteScreen::ResetGame() {
    GameplayEvents::SendRestartGameEvent();
    // Replacing the screen comes last, and none of the methods leading here touches a member
    // afterwards.
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN);
}

bool LevelCompleteScreen::CanShowReardAd(const std::string& location) {
    const TBCore::Brolvane::AdsAccess* ads = TBCore::Brolvane::Ads();
    // No ads access counts as no advert, so OnAdvertPressed shows its pop-up instead of starting
    // the award.
    return ads != nullptr && ads->CanShowRewardAd(location);
}

bool LevelCompleteScreen::HasInternetConnection() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Null when there are no settings: Config hands that on to the buttons, while the advert presses
// fall back to an empty location.
std::shared_ptr<const VideoEarningsButtons::Settings> LevelCompleteScreen::ButtonSettings() {
    const auto settings = Settings();
    return settings ? settings->gameOverVideoRewardButton : nullptr;
}
