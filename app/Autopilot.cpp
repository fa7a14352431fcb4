#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/facade/AdsAccess.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/track/Track.h"
#include "game/train/Train.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/prizes/PopUpPrizeBox.h"
#include "gameplay/prizes/PrizeBoxCell.h"
#include "gameplay/prizes/PrizeManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/upgrades/UpgradeButton.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/frame/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectables.h"

namespace app {
namespace {

constexpr int POINTER = 0;
constexpr int UPGRADE_RANK = 20;

// Buttons the autopilot presses, best first, by a word in the object's name.
// A player closes what covers the game, takes the biggest reward on offer
// and goes on.
struct Preference {
    std::string_view word;
    int rank;
};
constexpr std::array<Preference, 14> PREFERRED{{
    {"Chest", 95},
    {"Video", 92},
    {"NoThanks", 90},
    {"Triple", 80},
    {"Double", 70},
    {"Collect", 60},
    {"Claim", 60},
    {"Continue", 55},
    {"Ok", 50},
    {"Close", 40},
    {"Later", 40},
    {"Skip", 40},
    {"Next", 35},
    {"Upgrade", UPGRADE_RANK},
}};
// Buttons a player leaves alone: they open menus and links or change the
// train rather than play the level.
constexpr std::array<std::string_view, 9> AVOIDED{
    "Settings", "Link", "Privacy", "Feedback", "Cosmetic", "NoAds", "Rate", "TickBox", "Store"};

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool IsDryAndStopped(const Train& train) { return train.IsOutOfFuel() && train.GetSpeed() <= 0.0f; }

std::string_view TrainEnd(const Train& train) {
    if (train.HasFallenOff()) return "derailed";
    if (train.IsOutOfFuel()) return "out of fuel";
    return "";
}

}  // namespace

Autopilot::Autopilot(std::optional<int> levels, std::ostream& out, std::shared_ptr<const GameContext> context)
    : m_levels(levels), m_out(out), m_context(std::move(context)) {
    m_started = GameplayEvents::GameStarted.Subscribe([this] { OnGameStarted(); });
    m_finish = GameplayEvents::CrossedFinishLineEvent.Subscribe([this] { OnCrossedFinish(); });
    m_complete = GameplayEvents::GameComplete.Subscribe([this](LevelCompleteStatus status) { OnGameComplete(status); });
    using TBAds::Ads::AdEvents;
    m_rewardShown = AdEvents::RewardAdShown.Subscribe(
        [this](const std::string&) { OnRewardAdvertEnded(AdvertOutcome::Finished); });
    m_rewardSkipped = AdEvents::RewardAdSkipped.Subscribe(
        [this](const std::string&) { OnRewardAdvertEnded(AdvertOutcome::Skipped); });
    m_advertFailed = AdEvents::AdFailedShow.Subscribe([this] { OnRewardAdvertEnded(AdvertOutcome::Failed); });
    m_prizeBoxClosed = TBGameplay::PopUpPrizeBox::PopUpClosed.Subscribe(
        [this](bool, int64_t coins) { m_chestCoins += coins; });
}

const GameContext& Autopilot::Game() const { return m_context != nullptr ? *m_context : GameContext::Defaults(); }

bool Autopilot::Finished() const { return m_levels && m_levelsPlayed >= *m_levels; }

void Autopilot::BeforeFrame() {
    // Nothing is pressed until the ended level's line is out, so the next
    // level's start cannot be taken for this one's.
    // The rewarded advert of a double or triple plays over the start screen;
    // the line waits for it, so its payment is counted.
    if (m_ended) {
        if (--m_settleFrames <= 0 && !AdvertOnScreen()) WriteLevelLine();
        return;
    }
    if (AdvertOnScreen()) {
        SetHeld(false, {});
        return;
    }
    if (m_cooldown > 0) --m_cooldown;
    CheckUpgradePress();
    WatchTrain();
    if (m_driving) {
        // An explanation has paused the game: the player reads it and taps
        // to continue.
        if (platform::Time::timeScale() == 0.0f) {
            if (m_cooldown == 0 && PressBestButton()) m_cooldown = FRAMES_BETWEEN_PRESSES;
            return;
        }
        Drive();
        return;
    }
    if (m_cooldown > 0) return;
    if (BuyUpgrade() || PressBestButton() || StartLevel()) m_cooldown = FRAMES_BETWEEN_PRESSES;
}

// ---- events ----

void Autopilot::OnGameStarted() {
    m_driving = true;
    // The level's record starts at its first start only.
    if (m_record) return;
    LevelRecord record;
    record.levelNumber = Game().GetLevel().CurrentLevelNum() + 1;
    if (const Track* track = Track::Instance()) record.trackLength = track->FinishPos();
    record.coinsAtStart = Coins();
    m_record = record;
    m_rewardButton.clear();
    m_advertOutcome = AdvertOutcome::None;
    m_presses.clear();
    m_priceWaits = 0;
}

void Autopilot::OnCrossedFinish() {
    if (m_record) m_record->crossedFinish = true;
}

void Autopilot::OnGameComplete(LevelCompleteStatus status) {
    if (!m_record) return;
    m_ended = status;
    m_settleFrames = FRAMES_TO_SETTLE;
}

// ---- driving ----

// The train reads the held pointer as its throttle; the danger meter tells
// a player when to let go in a curve. A dry train that has come to rest
// keeps its driving state, but holding on does nothing: the player lets go
// and answers what the game shows.
void Autopilot::Drive() {
    const LevelPlay& game = Game().GetPlay();
    const Train* train = game.GetTrain();
    if (train == nullptr || train->GetTrainState() != Train::TrainState::DRIVING || IsDryAndStopped(*train)) {
        SetHeld(false, {});
        m_driving = false;
        return;
    }
    // Something took the touch away (the end of an advert resets the
    // pointer): the finger is up, whatever the autopilot thought.
    if (m_held && !platform::Input::GetPointerHeld(POINTER)) m_held = false;
    const float danger = game.TrainDegreeOfDanger();
    const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
    if (m_held && danger >= RELEASE_DANGER) SetHeld(false, centre);
    else if (!m_held && danger <= HOLD_DANGER) SetHeld(true, centre);
}

void Autopilot::WatchTrain() {
    if (!m_record || m_ended || m_record->stopped) return;
    Train* train = Game().GetPlay().GetTrain();
    if (train == nullptr) return;
    // The drive's figures are kept as they were when the train stopped driving.
    if (train->GetTrainState() != Train::TrainState::DRIVING &&
        train->GetTrainState() != Train::TrainState::WAITING_AT_START) {
        m_record->stopped = true;
    }
    m_record->travelled = train->DistanceTravelled();
    m_record->fuel = train->FuelTankLevel();
    m_record->derailed = m_record->derailed || train->HasFallenOff();
    if (Game().GetLevel().ThereArePassengers()) m_record->passengersCarried = Game().GetPassengers().NumPassengersBoarded();
    m_record->outOfFuel = m_record->outOfFuel || (!m_record->crossedFinish && !TrainEnd(*train).empty() &&
                                                  !train->HasFallenOff());
}

// ---- pressing ----

// Before a level, the cheapest upgrade the coins pay for; a standing free
// offer (an advert) only when no level is affordable. Until every button
// shows its current price the autopilot waits (true, nothing pressed), a few
// times at most: a button before its first redraw would sell its level for
// nothing, and the level must not start before the upgrades are bought.
bool Autopilot::BuyUpgrade() {
    if (!AtStart()) return false;
    const int64_t coins = Coins();
    const TBGameplay::UpgradeManager& upgrades = *TBGameplay::UpgradeManager::Instance();
    TBGameplay::UpgradeButton* best = nullptr;
    platform::Vector2 bestCentre{};
    for (TBGameplay::UpgradeButton* upgrade : platform::FindObjectsOfType<TBGameplay::UpgradeButton>()) {
        platform::Button* button = upgrade->m_button.Get();
        if (button == nullptr || !upgrade->GetGameObject().activeInHierarchy()) continue;
        if (upgrade->GetUpgradeCost() != upgrades.GetCost(upgrade->m_type)) {
            // A price that never settles is passed over after a few waits.
            if (++m_priceWaits <= PRICE_WAITS_BEFORE_GOING_ON) return true;
            continue;
        }
        if (HasGivenUpOn(*button) || !button->IsInteractable() || !button->IsEnabled()) continue;
        const bool offer = upgrade->GetCostType() == TBGameplay::UpgradeButton::CostType::VIDEO;
        if (!offer && upgrade->GetUpgradeCost() > coins) continue;
        platform::Vector2 centre{};
        if (!IsOnTop(*button, centre)) continue;
        if (best != nullptr) {
            const bool bestOffer = best->GetCostType() == TBGameplay::UpgradeButton::CostType::VIDEO;
            if (offer && !bestOffer) continue;
            if (offer == bestOffer && upgrade->GetUpgradeCost() >= best->GetUpgradeCost()) continue;
        }
        best = upgrade;
        bestCentre = centre;
    }
    if (best == nullptr) return false;
    platform::Button& button = *best->m_button.Get();
    CountPress(button);
    m_upgradePress =
        UpgradePress{platform::Ref<platform::Button>(&button), best->m_type, upgrades.GetLevel(best->m_type), coins};
    Tap(bestCentre);
    return true;
}

// A press that raised the upgrade's level is a purchase: it is logged and
// does not count toward giving up on the button.
void Autopilot::CheckUpgradePress() {
    if (!m_upgradePress) return;
    const UpgradePress press = *m_upgradePress;
    m_upgradePress.reset();
    const int level = TBGameplay::UpgradeManager::Instance()->GetLevel(press.type);
    if (level <= press.levelBefore) {
        platform::Log::Info("Autopilot's press of " + press.type + " bought nothing");
        return;
    }
    std::erase_if(m_presses, [&press](const PressCount& count) { return count.button == press.button; });
    // Levels are shown from 1.
    platform::Log::Info("Autopilot buys " + press.type + " level " + std::to_string(level + 1) + " for " +
                        std::to_string(press.coinsBefore - Coins()) + " coins, bank " + std::to_string(Coins()));
}

bool Autopilot::AtStart() const {
    const Train* train = Game().GetPlay().GetTrain();
    return train != nullptr && train->GetTrainState() == Train::TrainState::WAITING_AT_START;
}

bool Autopilot::PressBestButton() {
    const bool atStart = AtStart();
    platform::Button* best = nullptr;
    platform::Vector2 bestCentre{};
    int bestRank = 0;
    for (platform::Button* button : platform::FindObjectsOfType<platform::Button>()) {
        if (HasGivenUpOn(*button)) continue;
        const int rank = ButtonRank(*button, atStart);
        platform::Vector2 centre{};
        if (rank <= bestRank || !IsOnTop(*button, centre)) continue;
        best = button;
        bestCentre = centre;
        bestRank = rank;
    }
    if (best == nullptr) return false;
    CountPress(*best);
    NoteResultsPress(*best);
    platform::Log::Info("Autopilot presses " + best->GetGameObject().GetName());
    Tap(bestCentre);
    return true;
}

// A button that is still there after a few presses does nothing now (an
// advert that cannot show offline): a player tries the next one.
bool Autopilot::HasGivenUpOn(const platform::Button& button) const {
    for (const PressCount& count : m_presses) {
        if (count.button.Get() == &button) return count.presses >= PRESSES_BEFORE_GIVING_UP;
    }
    return false;
}

void Autopilot::CountPress(platform::Button& button) {
    std::erase_if(m_presses, [](const PressCount& count) { return !count.button; });
    for (PressCount& count : m_presses) {
        if (count.button.Get() == &button) {
            ++count.presses;
            return;
        }
    }
    m_presses.push_back({platform::Ref<platform::Button>(&button), 1});
}

// A touch on the start screen where no button is starts the level; the
// held pointer is then the throttle.
bool Autopilot::StartLevel() {
    const Train* train = Game().GetPlay().GetTrain();
    if (train == nullptr || train->GetTrainState() != Train::TrainState::WAITING_AT_START) return false;
    const platform::Vector2 centre{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f};
    if (dynamic_cast<platform::Selectable*>(platform::EventSystem::Raycast(centre)) != nullptr) return false;
    // A touch that did not start the level is let go, and the next one tries again.
    SetHeld(!m_held, centre);
    return true;
}

int Autopilot::ButtonRank(const platform::Button& button, bool atStart) {
    const platform::GameObject& object = button.GetGameObject();
    if (!object.activeInHierarchy() || !button.IsInteractable() || !button.IsEnabled()) return 0;
    const std::string& name = object.GetName();
    for (std::string_view avoided : AVOIDED) {
        if (Contains(name, avoided)) return 0;
    }
    // Upgrades are bought through BuyUpgrade, which knows their costs.
    if (object.GetComponentInParent<TBGameplay::UpgradeButton>() != nullptr) return 0;
    // A chest is worth a press only while it would open.
    if (const auto* chest = object.GetComponent<TBGameplay::PrizeBoxCell>(); chest != nullptr && !chest->CanOpen()) {
        return 0;
    }
    for (const Preference& preference : PREFERRED) {
        if (!Contains(name, preference.word)) continue;
        if (preference.rank == UPGRADE_RANK && !atStart) return 0;
        return preference.rank;
    }
    return 0;
}

// Whether a press at the button's centre lands on it rather than on what
// covers it.
bool Autopilot::IsOnTop(const platform::Button& button, platform::Vector2& centre) {
    const auto* rect = button.GetGameObject().GetComponent<platform::RectTransform>();
    if (rect == nullptr) return false;
    centre = rect->GetScreenRect().center();
    const platform::Graphic* hit = platform::EventSystem::Raycast(centre);
    return hit != nullptr && hit->GetTransform().IsChildOf(button.GetTransform());
}

void Autopilot::Tap(platform::Vector2 point) {
    if (m_held) SetHeld(false, point);
    platform::Input::SimulatePointerDown(POINTER, point);
    platform::Input::SimulatePointerUp(POINTER, point);
}

void Autopilot::SetHeld(bool held, platform::Vector2 point) {
    if (held == m_held) return;
    m_held = held;
    if (held) platform::Input::SimulatePointerDown(POINTER, point);
    else platform::Input::SimulatePointerUp(POINTER, point);
}

// ---- reporting ----

void Autopilot::WriteLevelLine() {
    const LevelRecord record = *m_record;
    const bool won = *m_ended == LevelCompleteStatus::LEVEL_COMPLETE;
    m_record.reset();
    m_ended.reset();
    ++m_levelsPlayed;

    std::string why = won ? "reached the station" : "failed";
    if (!won && record.derailed) why = "derailed";
    else if (!won && record.outOfFuel) why = "ran out of fuel";
    const float share = record.trackLength > 0.0f ? std::clamp(record.travelled / record.trackLength, 0.0f, 1.0f) : 0.0f;
    m_out << "level " << record.levelNumber << ": " << (won ? "won" : "lost") << " (" << why << "), coins paid "
          << (Coins() - record.coinsAtStart) << ", reward " << RewardTaken() << ", track travelled "
          << std::lround(share * 100.0f) << "%, fuel left " << std::lround(std::clamp(record.fuel, 0.0f, 1.0f) * 100.0f)
          << "%, bank " << Coins();
    if (record.passengersCarried) m_out << ", passengers carried " << *record.passengersCarried;
    m_out << ", keys " << TBGameplay::PrizeManager::GetKeyCount() << ", chest coins " << m_chestCoins << ", cosmetics "
          << CosmeticsUnlocked() << std::endl;
    m_chestCoins = 0;
}

// Only the presses of the level's results count.
void Autopilot::NoteResultsPress(const platform::Button& button) {
    if (!m_record || m_ended) return;
    const std::string& name = button.GetGameObject().GetName();
    for (std::string_view reward : {"Collect", "Double", "Triple"}) {
        if (!Contains(name, reward)) continue;
        m_rewardButton = std::string(1, static_cast<char>(reward[0] - 'A' + 'a')) + std::string(reward.substr(1));
        m_advertOutcome = AdvertOutcome::None;
        return;
    }
}

// The first ending after the press is the advert's.
void Autopilot::OnRewardAdvertEnded(AdvertOutcome outcome) {
    if (m_rewardButton == "double" || m_rewardButton == "triple") {
        if (m_advertOutcome == AdvertOutcome::None) m_advertOutcome = outcome;
    }
}

// "collect", "double" or "triple" as paid; a double or triple whose advert
// did not finish pays as a collect, and says why.
std::string Autopilot::RewardTaken() const {
    if (m_rewardButton.empty()) return "none";
    if (m_rewardButton == "collect") return m_rewardButton;
    switch (m_advertOutcome) {
        case AdvertOutcome::Finished: return m_rewardButton;
        case AdvertOutcome::Skipped: return "collect (" + m_rewardButton + " advert skipped)";
        case AdvertOutcome::Failed: return "collect (" + m_rewardButton + " advert failed)";
        case AdvertOutcome::None: break;
    }
    return "collect (" + m_rewardButton + " advert not shown)";
}

bool Autopilot::AdvertOnScreen() {
    const TBCore::Brolvane::AdsAccess* ads = TBCore::Brolvane::Ads();
    return ads != nullptr && ads->IsAdShowing();
}

int Autopilot::CosmeticsUnlocked() {
    const TBGameplay::CosmeticManager* cosmetics = TBGameplay::CosmeticManager::Instance();
    return cosmetics != nullptr ? cosmetics->NumberOfUnlocks() : 0;
}

int64_t Autopilot::Coins() {
    return TBGameplay::SimpleBank::Instance()->Money();
}

}  // namespace app
