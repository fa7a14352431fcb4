// The definition of one upgrade: how a level turns into a coin cost and into
// a value (the benefit), by a manual table or by an exponential, quadratic or
// linear curve, and where the level is capped. Authored as a data asset or
// built at run time from the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TBGameplay {

struct UpgradeCost {
    bool exponential = false;
    bool quadratic = false;
    int64_t initialValue = 0;
    float increaseValue = 0.0f;
    int numberOfUpgradesUnaffordableBeforeFreeOffer = 0;
    std::string videoRewardAdLocation;
    bool adPersistsWhenIgnored = false;
    int gamesPlayedThisBootBeforeAdsOffered = 0;
    int attemptsWhilstAvailableBeforeUpgradeHint = 0;
    // Cost per level; empty means the curve decides.
    std::vector<float> manualEntry;
};

struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0.0f;
    float increaseValue = 0.0f;
    // Value per level; empty means the curve decides.
    std::vector<float> manualEntry;
};

// A visible cap stops buying at maxLevel; an internal one lets the level grow
// but freezes the value at maxLevel.
struct UpgradeLevelCap {
    bool isCapped = false;
    bool cappedInternal = false;
    int maxLevel = 0;
};

class UpgradeData {
public:
    int64_t GetCost(int level) const;
    // With capped, an internal cap freezes the level at maxLevel first.
    float GetValue(int level, bool capped) const;
    // Only a visible cap counts: an internally capped upgrade is never at its cap.
    bool IsAtLevelCap(int level) const;

    // The cost written with a number format ("#,##0") and put into the cost
    // format; with localised, the cost format is a localisation key.
    std::string GetCostFormatted(int level, std::string_view format, bool localised) const;
    // The uncapped value put into the benefit format (a localisation key with
    // localised).
    std::string GetValueFormatted(int level, bool localised) const;
    std::string GetName(bool localised) const;

    void SetUpgradeCostObject(UpgradeCost cost) { m_cost = std::move(cost); }
    void SetUpgradeValueObject(UpgradeValue value) { m_value = std::move(value); }
    void SetUpgradeLevelCapObject(UpgradeLevelCap levelCap) { m_levelCap = levelCap; }
    void SetCostFormatString(std::string costFormat) { m_costFormat = std::move(costFormat); }
    void SetBenefitFormatString(std::string benefitFormat) { m_benefitFormat = std::move(benefitFormat); }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetFreeUpgradeAfterUpgrading(bool free) { m_freeUpgradeAfterUpgrading = free; }
    void SetOrder(int order) { m_order = order; }

    int GetNumberOfUpgradesUnaffordableBeforeFreeOffer() const {
        return m_cost.numberOfUpgradesUnaffordableBeforeFreeOffer;
    }
    const std::string& GetRewardAdLocation() const { return m_cost.videoRewardAdLocation; }
    bool GetAdPersists() const { return m_cost.adPersistsWhenIgnored; }
    int GetGamesPlayedThisBootForVideoReward() const { return m_cost.gamesPlayedThisBootBeforeAdsOffered; }
    int GetAttemptsWhilstAvailableBeforeUpgradeHint() const {
        return m_cost.attemptsWhilstAvailableBeforeUpgradeHint;
    }
    bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
    int GetOrder() const { return m_order; }

    const UpgradeCost& GetUpgradeCostObject() const { return m_cost; }
    const UpgradeValue& GetUpgradeValueObject() const { return m_value; }
    const UpgradeLevelCap& GetUpgradeLevelCapObject() const { return m_levelCap; }

private:
    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
    bool m_freeUpgradeAfterUpgrading = false;
    int m_order = -1;
};

}  // namespace TBGameplay
