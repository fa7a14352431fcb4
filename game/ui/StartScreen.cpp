/*
 * Start sets up the screen and its offers; then a touch or a button press runs StartGame, which
 * announces the level and leads to the gameplay screen through OutAnimFinished. m_gameStarted lets
 * only one start through per screen, whichever route asks first. The static s_initialised is
 * shared by all start screens and marks the first one of the process.
 */
#include "game/ui/StartScreen.h"

#include "core/facade/CrossPromotionAccess.h"
#include "core/tamble/Tamble.h"
#include "core/utils/json/JsonValue.h"
#include "game/analytics/ProjectAnalyticsHandler.h"
#include "game/context/GameContext.h"
#include "game/results/PreviousGameStats.h"
#include "gameplay/prizes/PrizeManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/ui/GameScreenManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"

void StartScreen::Awake() {
    m_onTouch = TBGameplay::TouchArea::Input.Subscribe(
        [this](TBGameplay::TouchArea::PressType press) { TouchAreaEvent(press); });
    m_graphicRaycaster.Reset(GetGameObject().GetComponent<platform::GraphicRaycaster>());
}

void StartScreen::OnDestroy() { m_onTouch.Unsubscribe(); }

void StartScreen::TouchAreaEvent(TBGameplay::TouchArea::PressType press) {
    if (press == TBGameplay::TouchArea::PressType::DOWN && !m_gameStarted) StartGame();
}

void StartScreen::Start() {
    ShowLevelNumber();
    m_gameStarted = false;
    Tamble::EnableBannerAds(true);
    if (auto* crossPromotion = TBCore::Brolvane::CrossPromotion(); crossPromotion != nullptr && m_ambientAd) {
        crossPromotion->TryShowCrossPromotionAmbient(&m_ambientAd->GetTransform());
    }
    Tamble::TryToShowSpecialOfferAtLocation(LOCATION_HOME);
    const bool won = PreviousGameStats::GetStatusOfLastGame() == LevelCompleteStatus::LEVEL_COMPLETE;
    const bool skipChest = Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings)->skipChestOnProgress;
    const bool progressOffered = GameContext::Of(*this).GetPlay().WasProgressPrizeOfferedOrWon();
    // After a win, the prize box is left out only when the setting asks for it and a progress
    // prize was already offered or won.
    if (won && (!skipChest || !progressOffered)) TBGameplay::PrizeManager::TryDoUnlockFlow(nullptr);
    // The first start screen of the process always offers the prize box.
    if (!s_initialised) {
        s_initialised = true;
        TBGameplay::PrizeManager::TryDoUnlockFlow(nullptr);
    }
}

void StartScreen::ShowLevelNumber() {
    if (!m_levelNumberText) return;
    m_levelNumberText->SetText(
        Tamble::GetLocalisedText("Generic.Level", {TBCore::Utils::JsonValue(GameContext::Of(*this).GetLevel().CurrentLevelNum() + 1)}));
}

void StartScreen::StartGame() {
    // A refusal by the connection gate leaves m_gameStarted false, so the next touch can try
    // again.
    if (!Tamble::CheckCanPlay(nullptr) || m_gameStarted) return;
    // Keeps the screen's own buttons from taking presses while the out-animation runs.
    if (m_graphicRaycaster) m_graphicRaycaster->SetEnabled(false);
    Tamble::SendProgressionEvent(GameContext::Of(*this).GetLevel().CurrentLevelNum(), STAGE, Tamble::ProgressPhase::LEVEL_PROGRESS,
                                 Tamble::ProgressState::START, -1);
    // Set before the events go out, so a handler that calls StartGame again returns at once.
    m_gameStarted = true;
    const bool animated = CanPlayOutAnimation();
    if (animated) {
        // The animation may end after this screen is gone, so the callback holds a Ref and tests
        // it instead of capturing this.
        platform::Ref<StartScreen> self(this);
        m_uiAnimator->PlayAnimation(ANIM_START_OUT, [self] {
            if (self) self->OutAnimFinished();
        });
    }
    GameplayEvents::SendGameStartedEvent();
    Tamble::RecordNewPlay();
    ProjectAnalyticsHandler::SendLevelStartedEvent(GameContext::Of(*this));
    // A template without the out-animation hands over at once.
    if (!animated) OutAnimFinished();
}

void StartScreen::OutAnimFinished() { GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN); }

// On the animated path the finish callback is what brings up the gameplay screen, so a missing or
// disabled animator must count as no animation, or the player could be left here.
bool StartScreen::CanPlayOutAnimation() const {
    return m_uiAnimator && m_uiAnimator->IsEnabled() && m_uiAnimator->HasAnimationStateWithName(ANIM_START_OUT) &&
           m_uiAnimator->GetAnimator() != nullptr;
}
