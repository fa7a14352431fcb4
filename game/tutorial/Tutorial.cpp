/*
 * Turns gameplay events and a check each frame into shown or hidden tutorial prompts. Awake
 * subscribes the handlers; a trigger shows an explanation and takes a pause, and the continue tap
 * hides it and gives the pause back. The settings are fetched again for each use, so a changed
 * document takes effect at the next one.
 */
#include "game/tutorial/Tutorial.h"

#include <memory>

#include "core/tamble/Tamble.h"
#include "game/context/GameContext.h"
#include "game/level/ScenarioManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "game/server/Level.h"
#include "settings/gamesettings/GameSettings.h"

using TBGameSettings::GameSettings::GameSettings;

namespace {

std::shared_ptr<const GameSettings::TutorialSettings> Settings() {
    return Tamble::GetSettingsGroup(&GameSettings::tutorialSettings);
}

}  // namespace

void Tutorial::Awake() {
    m_onTriggered = GameplayEvents::TutorialTriggered.Subscribe([this] { TutorialTriggered(); });
    m_onShowTouchToGo = GameplayEvents::TutorialShowTouchToGo.Subscribe([this] { ShowTouchToTurn(); });
    m_onClearAll = GameplayEvents::TutorialClearAll.Subscribe([this] { ClearAll(); });
}

// The handlers capture this object, so they must be gone before it is. Releasing the pause keeps
// the game from staying frozen when the prompt is destroyed before the player taps.
void Tutorial::OnDestroy() {
    m_onTriggered.Unsubscribe();
    m_onShowTouchToGo.Unsubscribe();
    m_onClearAll.Unsubscribe();
    m_pause.Release();
}

bool Tutorial::IsTutorialLevel() { return IsTutorialLevel(*Settings()); }

bool Tutorial::IsTutorialLevel(const TutorialSettings& settings) {
    const ScenarioManager* scenarios = ScenarioManager::Instance();
    const auto level = scenarios != nullptr ? scenarios->GetCurrentScenario() : nullptr;
    const auto& tutorialLevel = settings.tutorialLevel;
    // Both ids must be present: a level without one never matches settings without one.
    return level != nullptr && level->clientId && tutorialLevel && *level->clientId == *tutorialLevel;
}

void Tutorial::Start() {
    // On other levels the hint stays as the interface set it. On the tutorial level a switched-off
    // setting hides it here, and Update then leaves it alone.
    if (IsTutorialLevel() && m_tutorialPersistant) m_tutorialPersistant->SetActive(Settings()->persistantTutorial);
}

// The settings are read once a frame.
void Tutorial::Update() {
    if (!m_tutorialPersistant) return;
    const auto settings = Settings();
    if (!settings->persistantTutorial || !IsTutorialLevel(*settings)) return;
    // The hint goes away while the train is out of fuel and returns if it has fuel again.
    m_tutorialPersistant->SetActive(!GameContext::Of(*this).GetPlay().TrainIsOutOfFuel());
}

void Tutorial::Show(TBCore::UI::UIAnimator* explanation, bool shown) {
    if (explanation != nullptr) explanation->GetGameObject().SetActive(shown);
}

void Tutorial::TutorialTriggered() {
    // A visible persistent hint takes the place of the explanations, so nothing pauses either.
    if (m_tutorialPersistant && m_tutorialPersistant->activeInHierarchy()) return;
    const auto settings = Settings();
    // When both kinds are switched on, the animated one wins and the static one is hidden.
    Show(m_tutorialStatic.Get(), settings->staticTutorial && !settings->animatedTutorial);
    if (settings->animatedTutorial && m_tutorialAnimated) {
        Show(m_tutorialAnimated.Get(), true);
        m_tutorialAnimated->PlayAnimation(ANIM_FTUE_VIDEOANIMATION, nullptr, 0.0f, false, 0.0f, 0);
    }
    // A second trigger before the tap keeps the pause already held.
    if ((settings->staticTutorial || settings->animatedTutorial) && !m_pause.IsHeld()) {
        m_pause = platform::Time::HoldPause();
    }
}

void Tutorial::ShowTouchToTurn() {
    if (m_touchToTurn) m_touchToTurn->SetActive(true);
}

void Tutorial::ClearAll() {
    if (m_touchToTurn) m_touchToTurn->SetActive(false);
}

void Tutorial::OnTapToContinuePressed() {
    Show(m_tutorialStatic.Get(), false);
    Show(m_tutorialAnimated.Get(), false);
    m_pause.Release();
}
