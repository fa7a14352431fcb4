// The registry of named upgrades: each has a saved level (0-based) and a
// definition that turns a level into a coin cost and a value. The game
// registers its upgrades once from the settings and replaces their
// definitions on every settings update; the upgrade button buys levels and
// gameplay reads values. Main thread only.
//
// Every query and purchase by a name that was never registered throws
// UnknownUpgradeError; registering a name twice throws DuplicateUpgradeError
// and keeps the first registration. A level argument below 0 means the
// current level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "gameplay/upgrades/UpgradeData.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBGameplay {

class UnknownUpgradeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class DuplicateUpgradeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class UpgradeManager : public TBCore::Utils::MonoSingleton<UpgradeManager> {
public:
    using UpgradeSettings = TBGameSettings::GameSettings::GameSettings::UpgradeSettings;
    using VideoRewardButtonSettings = TBGameSettings::GameSettings::GameSettings::VideoRewardButtonSettings;
    using StringDelegate = std::function<void(std::string name)>;
    using StringEvent = TBCore::Events::Event<std::string>;

    static constexpr const char* kTypeName = "TBGameplay.UpgradeManager";
    // Seconds away before and up to which offline earnings count, for
    // upgrades registered from an asset.
    static constexpr int MIN_TIME_AWAY = 60;
    static constexpr int MAX_TIME_AWAY = 7200;

    // After every level bought, with the upgrade's name.
    static StringEvent& UpgradeUpgraded;

    void Init() override {}

    // The saved level of the name, defaultLevel when none is saved.
    void Register(const std::string& name, const UpgradeSettings& settings, int defaultLevel);
    void Register(const std::string& name, UpgradeData data, int defaultLevel);
    // Registers the upgrade whose value is the offline rate in coins per
    // minute, with the times away taken from the settings (milliseconds).
    void RegisterOfflineEarnings(const std::string& name, const UpgradeSettings& settings,
                                 std::shared_ptr<const VideoRewardButtonSettings> buttons, int defaultLevel);
    void RegisterOfflineEarnings(const std::string& name, UpgradeData data, int defaultLevel);
    // A new definition from the settings; level and index stay.
    void UpdateUpgrade(const std::string& name, const UpgradeSettings& settings);
    // After registration: with useLocalisedStrings, names and formats are
    // localisation keys.
    void Configure(bool useLocalisedStrings);
    bool Localised() const { return m_useLocalisedStrings; }

    int GetLevel(const std::string& name) const;
    int64_t GetCost(const std::string& name, int level = -1) const;
    // Frozen at an internal cap.
    float GetValue(const std::string& name, int level = -1) const;
    std::string GetCostFormatted(const std::string& name, int level, std::string_view format) const;
    // Not frozen at an internal cap.
    std::string GetValueFormatted(const std::string& name, int level = -1) const;
    // The component's own name stays reachable beside the upgrades' names.
    using BaseBehaviour::GetName;
    std::string GetName(const std::string& name) const;
    int GetOrder(const std::string& name) const;
    bool IsAtLevelCap(const std::string& name) const;
    std::string GetCostAdLocation(const std::string& name) const;
    int GetGamesPlayedThisBootForVideoReward(const std::string& name) const;
    int GetCantAffordVideoRewardTarget(const std::string& name) const;
    bool GetAdPersists(const std::string& name) const;
    int GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const;
    bool GetFreeUpgradeAfterUpgrading(const std::string& name) const;

    // One level more, saved; takes no coins (the caller has paid), then
    // tells UpgradeUpgraded and analytics.
    void Upgrade(const std::string& name, bool videoReward);
    static void SendUpgradeUpgraded(const std::string& name);
    const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
    // Forgets the last upgrade when it is this one.
    void LastUpgradePurchasedForVideo(const std::string& type);

    // Offline earnings: the time away since the stamp, paid through the
    // offline-earnings pop-up.
    void CheckOfflineEarnings();
    // The stamp becomes now.
    void ResetOfflineTime();
    // Once an offline-earnings upgrade is registered and configured: the
    // stamp on pause, the check on resume.
    void OnApplicationPause(bool paused) override;

    // The definition the settings describe; text fields the settings leave
    // out keep the definition's defaults, a missing cap means no cap.
    static UpgradeData BuildUpgradeData(const UpgradeSettings& settings);

private:
    // The registration index of the name; throws UnknownUpgradeError.
    int IndexOf(const std::string& name) const;
    const UpgradeData& DataOf(const std::string& name) const;
    int LevelAt(int index, int level) const;
    void SendUpgradeAnalytics(const std::string& name, int64_t cost, int newLevel, bool videoReward) const;

    std::unordered_map<std::string, int> m_upgradeIndex;
    std::vector<int> m_upgradeLevel;
    std::vector<UpgradeData> m_upgradeData;
    bool m_useLocalisedStrings = false;
    int m_nUpgrades = 0;
    std::string m_offlineEarningsKey;
    bool m_initialised = false;
    float m_minTimeAway = 0.0f;
    float m_maxTimeAway = 0.0f;
    bool m_hasOfflineEarnings = false;
    std::string m_lastUpgrade;
    std::shared_ptr<const VideoRewardButtonSettings> m_offlineEarningsButtonSettings;
};

static_assert(std::is_same_v<UpgradeManager::StringEvent::Callback, UpgradeManager::StringDelegate>);

}  // namespace TBGameplay
