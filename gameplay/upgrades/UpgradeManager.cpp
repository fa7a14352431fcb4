/*
 * Keeps the upgrades in two parallel vectors, levels and definitions, with a map from each name to
 * their common index. Settings become an UpgradeData through BuildUpgradeData, and Register stores
 * it beside the level read from the save. Queries turn the name into an index, settle which level
 * is meant and leave the arithmetic to UpgradeData. Upgrade raises the level, saves it, raises
 * UpgradeUpgraded and then reports to analytics. Registration comes first, then Configure, because
 * a lookup of an unregistered name throws and Configure checks offline earnings only if such an
 * upgrade is already there.
 */
#include "gameplay/upgrades/UpgradeManager.h"

#include <algorithm>
#include <cctype>

#include "analytics/AnalyticsVocabulary.h"
#include "analytics/schemas/ProgressionSchema.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"

namespace TBGameplay {

namespace {

using TBCore::Events::NeverDestroyed;
using TBCore::Utils::JsonValue;
using Settings = TBGameSettings::GameSettings::GameSettings;

constexpr const char* LEVEL_KEY = BucketGameplaySubmodule::UPGRADE_MANAGER_UPGRADE;

// constinit has the event ready before any dynamic initialiser runs, so the reference
// UpgradeUpgraded below can be bound to it during start-up.
constinit NeverDestroyed<UpgradeManager::StringEvent> s_upgradeUpgraded;

std::string ToLowerAscii(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The manual table stays empty, so a cost from the settings follows a curve; when both flags are
// set, GetCost takes exponential before quadratic. With neither, the step is rounded half to even:
// initialValue 10 and increaseValue 2.5 give a step of 2, so level 3 costs 16.
UpgradeCost CostFrom(const Settings::UpgradeSettings::Cost& cost) {
    return {
        .exponential = cost.exponential,
        .quadratic = cost.quadratic,
        .initialValue = cost.initialValue,
        .increaseValue = cost.increaseValue,
        .numberOfUpgradesUnaffordableBeforeFreeOffer = cost.numberOfUpgradesUnaffordableBeforeFreeOffer,
        .videoRewardAdLocation = cost.videoRewardAdLocation.value_or(""),
        .adPersistsWhenIgnored = cost.adPersistsWhenIgnored,
        .gamesPlayedThisBootBeforeAdsOffered = cost.gamesPlayedThisBootBeforeAdsOffered,
        .attemptsWhilstAvailableBeforeUpgradeHint = cost.attemptsWhilstAvailableBeforeUpgradeHint,
        .manualEntry = {},
    };
}

// Here too the empty table leaves the value to the curve. Unlike a linear cost, a linear value
// keeps its fractional step: 2 plus 0.5 per level gives 4 at level 4.
UpgradeValue ValueFrom(const Settings::UpgradeSettings::Value& value) {
    return {
        .exponential = value.exponential,
        .quadratic = value.quadratic,
        .initialValue = value.initialValue,
        .increaseValue = value.increaseValue,
        .manualEntry = {},
    };
}

UpgradeLevelCap CapFrom(const Settings::UpgradeSettings::LevelCapSettings* cap) {
    // The default cap has isCapped false, which turns off both the purchase stop and the freezing
    // of the value.
    if (cap == nullptr) return {};
    return {.isCapped = cap->isCapped, .cappedInternal = cap->cappedInternal, .maxLevel = cap->maxLevel};
}

}  // namespace

UpgradeManager::StringEvent& UpgradeManager::UpgradeUpgraded = s_upgradeUpgraded.Get();

UpgradeData UpgradeManager::BuildUpgradeData(const UpgradeSettings& settings) {
    // A group the settings leave out reads as that group's own defaults.
    static const UpgradeSettings::Cost kNoCost;
    static const UpgradeSettings::Value kNoValue;
    UpgradeData data;
    data.SetUpgradeCostObject(CostFrom(settings.cost ? *settings.cost : kNoCost));
    data.SetUpgradeValueObject(ValueFrom(settings.value ? *settings.value : kNoValue));
    data.SetUpgradeLevelCapObject(CapFrom(settings.levelCapSettings.get()));
    if (settings.upgradeName) data.SetName(*settings.upgradeName);
    if (settings.costFormat) data.SetCostFormatString(*settings.costFormat);
    if (settings.benefitFormat) data.SetBenefitFormatString(*settings.benefitFormat);
    data.SetFreeUpgradeAfterUpgrading(settings.freeUpgradeAfterUpgrading);
    data.SetOrder(settings.order);
    return data;
}

void UpgradeManager::Register(const std::string& name, const UpgradeSettings& settings, int defaultLevel) {
    Register(name, BuildUpgradeData(settings), defaultLevel);
}

// The new index is the count so far, which equals the size of both vectors; a push to one without
// the other would pair names with the wrong level or definition. The duplicate check comes before
// any change to these containers.
void UpgradeManager::Register(const std::string& name, UpgradeData data, int defaultLevel) {
    if (m_upgradeIndex.contains(name)) {
        throw DuplicateUpgradeError("The upgrade \"" + name + "\" is already registered");
    }
    m_upgradeIndex.emplace(name, m_nUpgrades);
    m_upgradeLevel.push_back(Tamble::GetInt(LEVEL_KEY, defaultLevel, name));
    m_upgradeData.push_back(std::move(data));
    ++m_nUpgrades;
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, const UpgradeSettings& settings,
                                             std::shared_ptr<const VideoRewardButtonSettings> buttons,
                                             int defaultLevel) {
    m_offlineEarningsButtonSettings = std::move(buttons);
    // Milliseconds to seconds, the unit of MIN_TIME_AWAY and MAX_TIME_AWAY: 60000 becomes 60.
    m_minTimeAway = static_cast<float>(settings.minTimeAway / 1000);
    m_maxTimeAway = static_cast<float>(settings.maxTimeAway / 1000);
    m_offlineEarningsKey = name;
    m_hasOfflineEarnings = true;
    Register(name, settings, defaultLevel);
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, UpgradeData data, int defaultLevel) {
    m_minTimeAway = static_cast<float>(MIN_TIME_AWAY);
    m_maxTimeAway = static_cast<float>(MAX_TIME_AWAY);
    m_offlineEarningsKey = name;
    m_hasOfflineEarnings = true;
    Register(name, std::move(data), defaultLevel);
}

// Replaces the whole definition instead of merging: a text the new settings leave out goes back to
// the UpgradeData default, not to the previous text.
void UpgradeManager::UpdateUpgrade(const std::string& name, const UpgradeSettings& settings) {
    m_upgradeData[static_cast<size_t>(IndexOf(name))] = BuildUpgradeData(settings);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_initialised = true;
    // Set before the offline check, so that strings asked for from then on already follow the new
    // setting.
    m_useLocalisedStrings = useLocalisedStrings;
    if (m_hasOfflineEarnings) CheckOfflineEarnings();
}

int UpgradeManager::GetLevel(const std::string& name) const {
    return m_upgradeLevel[static_cast<size_t>(IndexOf(name))];
}

int64_t UpgradeManager::GetCost(const std::string& name, int level) const {
    const int index = IndexOf(name);
    return m_upgradeData[static_cast<size_t>(index)].GetCost(LevelAt(index, level));
}

// Passes capped as true: with an internal cap at 10, level 14 gives the value of level 10.
// GetValueFormatted passes false and shows level 14.
float UpgradeManager::GetValue(const std::string& name, int level) const {
    const int index = IndexOf(name);
    return m_upgradeData[static_cast<size_t>(index)].GetValue(LevelAt(index, level), true);
}

std::string UpgradeManager::GetCostFormatted(const std::string& name, int level, std::string_view format) const {
    const int index = IndexOf(name);
    return m_upgradeData[static_cast<size_t>(index)].GetCostFormatted(LevelAt(index, level), format,
                                                                      m_useLocalisedStrings);
}

std::string UpgradeManager::GetValueFormatted(const std::string& name, int level) const {
    const int index = IndexOf(name);
    return m_upgradeData[static_cast<size_t>(index)].GetValueFormatted(LevelAt(index, level), m_useLocalisedStrings);
}

std::string UpgradeManager::GetName(const std::string& name) const {
    return DataOf(name).GetName(m_useLocalisedStrings);
}

int UpgradeManager::GetOrder(const std::string& name) const { return DataOf(name).GetOrder(); }

// Looks at the current level only.
bool UpgradeManager::IsAtLevelCap(const std::string& name) const {
    const int index = IndexOf(name);
    return m_upgradeData[static_cast<size_t>(index)].IsAtLevelCap(m_upgradeLevel[static_cast<size_t>(index)]);
}

std::string UpgradeManager::GetCostAdLocation(const std::string& name) const {
    return DataOf(name).GetRewardAdLocation();
}

int UpgradeManager::GetGamesPlayedThisBootForVideoReward(const std::string& name) const {
    return DataOf(name).GetGamesPlayedThisBootForVideoReward();
}

int UpgradeManager::GetCantAffordVideoRewardTarget(const std::string& name) const {
    return DataOf(name).GetNumberOfUpgradesUnaffordableBeforeFreeOffer();
}

bool UpgradeManager::GetAdPersists(const std::string& name) const { return DataOf(name).GetAdPersists(); }

int UpgradeManager::GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const {
    return DataOf(name).GetAttemptsWhilstAvailableBeforeUpgradeHint();
}

bool UpgradeManager::GetFreeUpgradeAfterUpgrading(const std::string& name) const {
    return DataOf(name).GetFreeUpgradeAfterUpgrading();
}

// Checks neither coins nor cap, so the caller must do both first.
void UpgradeManager::Upgrade(const std::string& name, bool videoReward) {
    const size_t index = static_cast<size_t>(IndexOf(name));
    // Read before the level rises, since a level's cost is the price of leaving it: going from 3
    // to 4 costs GetCost(3). For an advert this is still the coin price, told apart by
    // videoReward.
    const int64_t pricePaid = m_upgradeData[index].GetCost(m_upgradeLevel[index]);
    const int newLevel = ++m_upgradeLevel[index];
    // Saved before the event, so handlers that ask for the level or cost get the new one.
    Tamble::SetInt(LEVEL_KEY, newLevel, name);
    SendUpgradeUpgraded(name);
    SendUpgradeAnalytics(name, pricePaid, newLevel, videoReward);
    // Set last, so handlers of UpgradeUpgraded still see the previous purchase in
    // GetLastUpgradeType.
    m_lastUpgrade = name;
}

void UpgradeManager::SendUpgradeUpgraded(const std::string& name) { UpgradeUpgraded.Raise(name); }

// Has an effect only after Upgrade has stored the name; a different last upgrade is kept.
void UpgradeManager::LastUpgradePurchasedForVideo(const std::string& type) {
    if (m_lastUpgrade == type) m_lastUpgrade.clear();
}

int UpgradeManager::IndexOf(const std::string& name) const {
    const auto found = m_upgradeIndex.find(name);
    if (found == m_upgradeIndex.end()) throw UnknownUpgradeError("The upgrade \"" + name + "\" is not registered");
    return found->second;
}

// The reference points into the vector, so a later Register may invalidate it; use it at once.
const UpgradeData& UpgradeManager::DataOf(const std::string& name) const {
    return m_upgradeData[static_cast<size_t>(IndexOf(name))];
}

// Level 0 is a real level, so only negative numbers stand for the current one.
int UpgradeManager::LevelAt(int index, int level) const {
    return level < 0 ? m_upgradeLevel[static_cast<size_t>(index)] : level;
}

void UpgradeManager::SendUpgradeAnalytics(const std::string& name, int64_t cost, int newLevel,
                                          bool videoReward) const {
    TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics();
    // Without analytics only the reports are dropped; the level is already saved and announced.
    if (analytics == nullptr) return;
    const std::string itemName = ToLowerAscii(name);
    auto progression = std::make_shared<TBAnalytics::Analytics::ProgressionSchema>(itemName);
    progression->SetValue(newLevel);
    analytics->AddEvent(std::move(progression));

    // A separate copy, because the two reports spell the name differently: "Player.Speed" goes out
    // as "player.speed" in the progression and as "player_speed" in the event.
    std::string upgradeId = itemName;
    std::replace(upgradeId.begin(), upgradeId.end(), '.', '_');
    using TBAnalytics::Analytics::Params;
    analytics->SendEvent(TBAnalytics::Analytics::Events::UPGRADE_PRESSED,
                         {
                             {Params::UPGRADE_ID, JsonValue(upgradeId)},
                             {Params::UPGRADE_COST, JsonValue(cost)},
                             {Params::UPGRADE_LEVEL, JsonValue(newLevel)},
                             {Params::REWARD_USED, JsonValue(videoReward)},
                         });
}

}  // namespace TBGameplay
