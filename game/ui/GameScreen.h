// The heads-up display while the train drives: fuel bar, danger warning and
// vignette, out-of-fuel text, progress along the track, the level number and
// two debug readings.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/events/Subscription.h"
#include "core/utils/formats/StandardNumberFormat.h"
#include "game/hud/FuelBar.h"
#include "game/ui/Screen.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/ui/RectTransform.h"

class LevelPlay;

class GameScreen : public platform::Cloneable<GameScreen, UI::Screen> {
public:
    static constexpr const char* kTypeName = "GameScreen";
    // Alpha per second: a jump in danger from 0 to 1 takes half a second to show in full.
    static constexpr float DANGER_ALPHA_CHANGE_RATE = 2.0f;
    // Multiplies the danger alpha, so the vignette stays half transparent even at full danger.
    static constexpr float MAX_VIGNETTE_ALPHA = 0.5f;
    // The bar's width at progress 0.
    static constexpr float MIN_PROGRESS_BAR_WIDTH = 25.0f;

    platform::Ref<FuelBar> m_fuelBar;
    platform::Ref<platform::Text> m_dangerIndicator;
    platform::Ref<platform::GameObject> m_fallenOffText;
    platform::Ref<platform::GameObject> m_outOfFuelText;
    platform::Ref<platform::Image> m_vignetteImage;
    platform::Ref<platform::RectTransform> m_progressBar;
    platform::Ref<platform::Text> m_levelNumber;
    platform::Ref<platform::Text> m_accelerationText;
    platform::Ref<platform::Text> m_curvatureText;

    // Takes the level number counted from 0.
    void ShowLevelNumber(int levelNumber);
    void DisplayFuelAmount(float fullness);
    // Enabling this or the fallen-off text also hides the danger indicator, but not the vignette.
    void ShowOutOfFuel(bool enable);
    void ShowFallenOff(bool enable);
    // Meant for one call per frame: each call moves the alpha a step towards danger instead of
    // setting it.
    void ShowDanger(float danger);
    // Values outside 0 to 1 are clamped.
    void SetProgressBar(float p);
    void ShowDebugStats();
    // The faded value on display, which lags behind the last danger passed in.
    float GetDangerAlpha() const { return m_dangerAlpha; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    GameScreen() = default;
    // Names each copied member, so a new widget reference must be added there as well as to
    // References(), or copies start without it.
    GameScreen(const GameScreen& other);
    static constexpr auto References() {
        return platform::ReferenceList(&GameScreen::m_fuelBar, &GameScreen::m_dangerIndicator,
                                       &GameScreen::m_fallenOffText, &GameScreen::m_outOfFuelText,
                                       &GameScreen::m_vignetteImage, &GameScreen::m_progressBar,
                                       &GameScreen::m_levelNumber, &GameScreen::m_accelerationText,
                                       &GameScreen::m_curvatureText);
    }

private:
    // A debug reading and its text, formatted again only when its rounded
    // value changes: the text is a function of that alone.
    struct Reading {
        // False until the first text is made; value and units carry no meaning before that.
        bool formatted = false;
        float value = 0.0f;
        // Empty when the value does not fit the rounded units.
        std::optional<TBCore::Utils::StandardNumberFormat::FixedUnits> units;
        std::string text;
    };
    // The result refers to reading.text, so it changes with the next call for the same reading.
    static const std::string& ReadingText(Reading& reading, const char* label, float value);
    static void ShowReading(platform::Text* text, Reading& reading, const char* label, float value);
    void ShowDebugStats(const LevelPlay& game);

    void OnCrossedFinishLine();
    static bool DerailingActive();
    static void SetShown(platform::Component* component, bool shown);
    static void SetShown(platform::GameObject* object, bool shown);

    float m_dangerAlpha = 0.0f;
    // Stays 0 until Start measures the bar, so SetProgressBar gives proper widths only after that.
    float m_initialProgressBarWidth = 0.0f;
    // Never goes back to false on the same screen; a copy begins with false.
    bool m_crossedFinishLine = false;
    Reading m_acceleration;
    Reading m_curvature;
    TBCore::Events::Subscription m_onCrossedFinishLine;
};
