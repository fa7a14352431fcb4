// Plays the game as a player would: it looks at what is on screen and acts
// through the pointer only, so every press goes through the UI's hit-tested
// dispatch. It holds the screen to drive and lets go when the danger meter
// runs high, buys upgrades before a level while one is affordable (the
// cheapest first), and answers the results screen, covers and pop-ups. While
// an advert covers the screen it waits, as a player must. It opens prize-box
// chests while it holds keys, tries a reward's video before declining it, and
// writes a line per level played (with the reward taken on the results screen,
// once any advert of that reward has ended, its keys, the coins chests paid
// and the cosmetics unlocked) and logs each upgrade bought.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/events/Event.h"
#include "gameplay/events/LevelCompleteStatus.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Selectables.h"

class GameContext;

namespace app {

class Autopilot {
public:
    // Plays until `levels` levels have ended (for ever without a count),
    // reading the train and the level through the game's context.
    Autopilot(std::optional<int> levels, std::ostream& out, std::shared_ptr<const GameContext> context);

    // Called before every engine step: decides this frame's pointer events.
    void BeforeFrame();
    bool Finished() const;
    int LevelsPlayed() const { return m_levelsPlayed; }

    // The share of danger at which the autopilot lets go of the throttle, and
    // the share below which it holds again.
    static constexpr float RELEASE_DANGER = 0.55f;
    static constexpr float HOLD_DANGER = 0.25f;
    // Frames between two presses, so screens can animate between them.
    static constexpr int FRAMES_BETWEEN_PRESSES = 20;
    // Frames after the level's end before its line is written, so the
    // results' payment is counted.
    static constexpr int FRAMES_TO_SETTLE = 30;
    // Presses of one button after which the autopilot tries another.
    static constexpr int PRESSES_BEFORE_GIVING_UP = 2;
    // Waits for an upgrade button to show its price before going on without it.
    static constexpr int PRICE_WAITS_BEFORE_GOING_ON = 3;

private:
    struct LevelRecord {
        int levelNumber = 0;
        int64_t coinsAtStart = 0;
        float trackLength = 0.0f;
        float travelled = 0.0f;
        float fuel = 0.0f;
        bool derailed = false;
        bool outOfFuel = false;
        bool crossedFinish = false;
        bool stopped = false;
        // None when the level has no passengers.
        std::optional<int> passengersCarried;
    };

    struct PressCount {
        platform::Ref<platform::Button> button;
        int presses = 0;
    };

    // An upgrade press, told apart from a futile one by the level it raised.
    struct UpgradePress {
        platform::Ref<platform::Button> button;
        std::string type;
        int levelBefore = 0;
        int64_t coinsBefore = 0;
    };

    // How the rewarded advert of a double or triple ended, if it has.
    enum class AdvertOutcome { None, Finished, Skipped, Failed };

    void OnGameStarted();
    void OnCrossedFinish();
    void OnGameComplete(LevelCompleteStatus status);

    void Drive();
    void WatchTrain();
    bool BuyUpgrade();
    void CheckUpgradePress();
    bool PressBestButton();
    bool StartLevel();
    bool HasGivenUpOn(const platform::Button& button) const;
    void CountPress(platform::Button& button);
    void Tap(platform::Vector2 point);
    void SetHeld(bool held, platform::Vector2 point);
    void WriteLevelLine();
    void NoteResultsPress(const platform::Button& button);
    void OnRewardAdvertEnded(AdvertOutcome outcome);
    std::string RewardTaken() const;
    static bool AdvertOnScreen();

    static int ButtonRank(const platform::Button& button, bool atStart);
    static bool IsOnTop(const platform::Button& button, platform::Vector2& centre);
    bool AtStart() const;
    // The game's context, else the defaults.
    const GameContext& Game() const;
    static int64_t Coins();
    static int CosmeticsUnlocked();

    std::optional<int> m_levels;
    std::ostream& m_out;
    std::shared_ptr<const GameContext> m_context;
    int m_levelsPlayed = 0;
    int m_cooldown = 0;
    bool m_driving = false;
    bool m_held = false;
    std::optional<LevelRecord> m_record;
    std::vector<PressCount> m_presses;
    std::optional<UpgradePress> m_upgradePress;
    int m_priceWaits = 0;
    std::optional<LevelCompleteStatus> m_ended;
    int m_settleFrames = 0;
    // The results button pressed last in this level ("collect", "double" or
    // "triple"), and how its advert ended.
    std::string m_rewardButton;
    AdvertOutcome m_advertOutcome = AdvertOutcome::None;
    // Coins paid by prize-box visits since the last level line.
    int64_t m_chestCoins = 0;

    TBCore::Events::Subscription m_started;
    TBCore::Events::Subscription m_finish;
    TBCore::Events::Subscription m_complete;
    TBCore::Events::Subscription m_rewardShown;
    TBCore::Events::Subscription m_rewardSkipped;
    TBCore::Events::Subscription m_advertFailed;
    TBCore::Events::Subscription m_prizeBoxClosed;
};

}  // namespace app
