/*
 * Each frame, Update pulls fuel, danger, distance and motion values from the level in play and
 * writes them to the widgets. Start comes first: it hides the warnings and measures the progress
 * bar, a width SetProgressBar needs for scaling. The finish-line event, subscribed in Awake and
 * dropped in OnDestroy, sets a flag that keeps Update from touching the out-of-fuel text again. A
 * widget missing from the template is skipped.
 */
#include "game/ui/GameScreen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"
#include "core/utils/formats/StandardNumberFormat.h"
#include "core/utils/json/JsonValue.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/track/Track.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "platform/render/Math.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

// Must agree with the "F2" in TwoDecimals, or a reading would change its number of decimals when
// it takes that road.
constexpr int READING_DECIMALS = 2;

// The general road, for a value the rounded units cannot hold.
std::string TwoDecimals(float value) {
    const TBCore::Utils::JsonValue number(value);
    if (auto format = TBCore::Utils::StandardNumberFormat::Parse("F2")) {
        if (std::optional<std::string> text = format->Apply(number)) return std::move(*text);
    }
    return TBCore::Utils::Format::Value(number, "F2");
}

}  // namespace

// A copy starts a new life: no subscription, no readings carried over.
GameScreen::GameScreen(const GameScreen& other)
    : Cloneable(other),
      m_fuelBar(other.m_fuelBar),
      m_dangerIndicator(other.m_dangerIndicator),
      m_fallenOffText(other.m_fallenOffText),
      m_outOfFuelText(other.m_outOfFuelText),
      m_vignetteImage(other.m_vignetteImage),
      m_progressBar(other.m_progressBar),
      m_levelNumber(other.m_levelNumber),
      m_accelerationText(other.m_accelerationText),
      m_curvatureText(other.m_curvatureText) {}

// The handler holds a bare this, so the subscription must end before the screen does; OnDestroy
// sees to that.
void GameScreen::Awake() {
    m_onCrossedFinishLine = GameplayEvents::CrossedFinishLineEvent.Subscribe([this] { OnCrossedFinishLine(); });
}

void GameScreen::OnDestroy() { m_onCrossedFinishLine.Unsubscribe(); }

void GameScreen::Start() {
    ShowFallenOff(false);
    SetShown(m_dangerIndicator.Get(), false);
    ShowOutOfFuel(false);
    SetShown(m_vignetteImage.Get(), false);
    // The template's width counts as full progress. It is read before SetProgressBar first changes
    // it, since a later read would take a shortened bar for the full one.
    if (m_progressBar) m_initialProgressBarWidth = m_progressBar->GetSizeDelta().x;
    ShowLevelNumber(GameContext::Of(*this).GetLevel().CurrentLevelNum());
}

void GameScreen::Update() {
    // Without a level in play there is nothing to show.
    const LevelPlay* game = GameContext::Of(*this).FindPlay();
    if (game == nullptr) return;
    DisplayFuelAmount(game->FuelTankLevel());
    if (DerailingActive()) ShowDanger(game->TrainDegreeOfDanger());
    // Comes after ShowDanger because an empty tank hides the danger indicator that ShowDanger may
    // just have shown.
    if (!m_crossedFinishLine) ShowOutOfFuel(game->TrainIsOutOfFuel());
    const Track* track = Track::Instance();
    const float finish = track != nullptr ? track->FinishPos() : 0.0f;
    // No track (or a zero-length one) reads as no progress, never as NaN.
    SetProgressBar(finish > 0.0f ? game->DistanceTrainHasTravelled() / finish : 0.0f);
    ShowDebugStats(*game);
}

void GameScreen::ShowLevelNumber(int levelNumber) {
    if (!m_levelNumber) return;
    // Levels count from 0 inside the game, so level 0 is shown as 1.
    m_levelNumber->SetText(Tamble::GetLocalisedText("Generic.Level", {TBCore::Utils::JsonValue(levelNumber + 1)}));
}

void GameScreen::DisplayFuelAmount(float fullness) {
    if (m_fuelBar) m_fuelBar->Show(fullness);
}

void GameScreen::ShowOutOfFuel(bool enable) {
    SetShown(m_outOfFuelText.Get(), enable);
    // Turning the text off does not bring the indicator back; the next ShowDanger decides that.
    if (enable) SetShown(m_dangerIndicator.Get(), false);
}

void GameScreen::ShowFallenOff(bool enable) {
    SetShown(m_fallenOffText.Get(), enable);
    if (enable) SetShown(m_dangerIndicator.Get(), false);
}

void GameScreen::ShowDanger(float danger) {
    // Scaling by frame time keeps the fade speed independent of the frame rate: a 0.02 s frame
    // moves the alpha by at most 0.04.
    const float step = DANGER_ALPHA_CHANGE_RATE * platform::Time::deltaTime();
    if (danger > m_dangerAlpha) {
        m_dangerAlpha += std::min(step, danger - m_dangerAlpha);
    } else if (danger < m_dangerAlpha) {
        // The cap stops the fade from overshooting. With alpha 0.03, danger 0 and step 0.04, only
        // 0.03 is taken off, which leaves exactly 0.
        m_dangerAlpha -= std::min(step, m_dangerAlpha - danger);
    }
    // The exact comparison works because the capped fade lands on 0 itself; without the cap the
    // warning could flicker around it.
    const bool shown = m_dangerAlpha != 0.0f;
    if (platform::Text* indicator = m_dangerIndicator.Get()) {
        SetShown(indicator, shown);
        platform::Color colour = indicator->GetColor();
        colour.a = m_dangerAlpha;
        indicator->SetColor(colour);
    }
    if (platform::Image* vignette = m_vignetteImage.Get()) {
        SetShown(vignette, shown);
        platform::Color colour = vignette->GetColor();
        colour.a = m_dangerAlpha * MAX_VIGNETTE_ALPHA;
        vignette->SetColor(colour);
    }
}

void GameScreen::SetProgressBar(float p) {
    platform::RectTransform* bar = m_progressBar.Get();
    if (bar == nullptr) return;
    // Distance travelled beyond the finish would otherwise stretch the bar past its full width.
    const float clamped = std::clamp(p, 0.0f, 1.0f);
    platform::Vector2 size = bar->GetSizeDelta();
    // Progress fills the span between the minimum and the starting width. With a starting width of
    // 225, progress 0.5 gives 0.5 * 200 + 25 = 125, and progress 1 gives 225.
    size.x = clamped * (m_initialProgressBarWidth - MIN_PROGRESS_BAR_WIDTH) + MIN_PROGRESS_BAR_WIDTH;
    bar->SetSizeDelta(size);
}

void GameScreen::ShowDebugStats() {
    if (const LevelPlay* game = GameContext::Of(*this).FindPlay()) ShowDebugStats(*game);
}

void GameScreen::ShowDebugStats(const LevelPlay& game) {
    ShowReading(m_accelerationText.Get(), m_acceleration, "Acc: ", game.TrainCentripetalAcceleration());
    ShowReading(m_curvatureText.Get(), m_curvature, "Curve: ", game.TrainCurvature());
}

void GameScreen::ShowReading(platform::Text* text, Reading& reading, const char* label, float value) {
    if (text == nullptr) return;
    const std::string& shown = ReadingText(reading, label, value);
    // Compares with the widget's own text, so an unchanged reading costs no update, while a text
    // set from elsewhere is still replaced.
    if (text->GetText() != shown) text->SetText(shown);
}

// Two checks avoid formatting. The same bits as last time return the stored text at once;
// otherwise the value is rounded, and the text is kept if the rounded units match. A move from
// 1.231 to 1.234 keeps "1.23".
const std::string& GameScreen::ReadingText(Reading& reading, const char* label, float value) {
    using TBCore::Utils::StandardNumberFormat;
    if (reading.formatted && platform::SameBits(reading.value, value)) return reading.text;
    const auto units = StandardNumberFormat::ToFixedUnits(static_cast<double>(value), READING_DECIMALS);
    // Two empty optionals compare equal, so the test for missing units is needed: without it, two
    // different values that cannot be rounded would share one text.
    if (!reading.formatted || !units || units != reading.units) {
        if (units) {
            reading.text.assign(label);
            StandardNumberFormat::AppendFixedUnits(reading.text, *units, READING_DECIMALS);
        } else {
            reading.text = label + TwoDecimals(value);
        }
    }
    // Stored even when the text was kept, so that a repeat of this value takes the early return.
    reading.value = value;
    reading.units = units;
    reading.formatted = true;
    return reading.text;
}

void GameScreen::OnCrossedFinishLine() {
    m_crossedFinishLine = true;
    // Clears a text that was already up; the flag then stops Update from showing it again.
    ShowOutOfFuel(false);
}

// A document without the train group leaves derailing on.
bool GameScreen::DerailingActive() {
    const auto settings = Tamble::GetGameSettings();
    return settings == nullptr || settings->trainSettings == nullptr || settings->trainSettings->derailingActive;
}

// Switches the component's whole object, so anything else on that object appears and disappears
// with it.
void GameScreen::SetShown(platform::Component* component, bool shown) {
    if (component != nullptr) component->GetGameObject().SetActive(shown);
}

void GameScreen::SetShown(platform::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}
