// The first level's prompts in the level's interface: a persistent hint, a
// static or an animated explanation that pauses the game until the player
// taps to continue, and the touch-to-go prompt. The settings document's
// tutorial group chooses which appear; without the group none does.
#pragma once

#include "core/events/Subscription.h"
#include "core/ui/UIAnimator.h"
#include "platform/frame/Time.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "settings/gamesettings/GameSettings.h"

namespace platform {
class GameObject;
}

class Tutorial : public platform::Component {
public:
    static constexpr const char* kTypeName = "Tutorial";
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr const char* ANIM_FTUE_VIDEOANIMATION = "FTUE-VideoAnimation";

    // Set in the interface.
    platform::Ref<platform::GameObject> m_touchToTurn;
    platform::Ref<platform::GameObject> m_tutorialPersistant;
    platform::Ref<TBCore::UI::UIAnimator> m_tutorialStatic;
    platform::Ref<TBCore::UI::UIAnimator> m_tutorialAnimated;

    void TutorialTriggered();
    void ShowTouchToTurn();
    void ClearAll();
    // Bound to the tap-to-continue buttons: hides the explanations and lets
    // go of this prompt's pause (another holder may keep the game paused).
    void OnTapToContinuePressed();

    bool HoldsPause() const { return m_pause.IsHeld(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    using TutorialSettings = TBGameSettings::GameSettings::GameSettings::TutorialSettings;

    static bool IsTutorialLevel();
    static bool IsTutorialLevel(const TutorialSettings& settings);
    static void Show(TBCore::UI::UIAnimator* explanation, bool shown);

    TBCore::Events::Subscription m_onTriggered;
    TBCore::Events::Subscription m_onShowTouchToGo;
    TBCore::Events::Subscription m_onClearAll;
    platform::PauseHold m_pause;
};
