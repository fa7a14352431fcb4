// The screen before each level: shows the level number, asks for banners and
// the home offer, and starts the level on the first touch the connection gate
// lets through. Its out-animation then hands over to the game screen.
#pragma once

#include <memory>

#include "core/events/Subscription.h"
#include "game/ui/Screen.h"
#include "gameplay/touch/TouchArea.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

class StartScreen : public platform::Cloneable<StartScreen, UI::Screen> {
public:
    static constexpr const char* kTypeName = "StartScreen";
    static constexpr int STAGE = 0;
    static constexpr const char* ANIM_START_OUT = "StartOut";
    static constexpr const char* LOCATION_HOME = "home";

    platform::Ref<platform::Text> m_levelNumberText;
    platform::Ref<platform::GameObject> m_ambientAd;

    void ShowLevelNumber();
    void TouchAreaEvent(TBGameplay::TouchArea::PressType press);
    // Public so a button of the template may start the level too.
    void StartGame();
    void OutAnimFinished();
    bool HasGameStarted() const { return m_gameStarted; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    StartScreen() = default;
    // A copy is a new screen: it subscribes when it wakes.
    StartScreen(const StartScreen& other)
        : Cloneable(other),
          m_levelNumberText(other.m_levelNumberText),
          m_ambientAd(other.m_ambientAd),
          m_graphicRaycaster(other.m_graphicRaycaster) {}

    static constexpr auto References() {
        return platform::ReferenceList(&StartScreen::m_levelNumberText, &StartScreen::m_ambientAd,
                                       &StartScreen::m_graphicRaycaster);
    }

private:
    bool CanPlayOutAnimation() const;

    static inline bool s_initialised = false;

    bool m_gameStarted = false;
    platform::Ref<platform::GraphicRaycaster> m_graphicRaycaster;
    TBCore::Events::Subscription m_onTouch;
};
