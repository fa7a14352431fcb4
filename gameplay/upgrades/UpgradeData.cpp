#include "gameplay/upgrades/UpgradeData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/tamble/Tamble.h"
#include "core/utils/formats/Format.h"

namespace TBGameplay {

namespace {

using TBCore::Utils::Format;
using TBCore::Utils::JsonValue;

constexpr int64_t kMaxCost = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinCost = std::numeric_limits<int64_t>::min();

// Truncates a cost toward zero. Costs past the range stop at its ends, and
// one that is not a number cannot be paid: settings with absurd numbers give
// an absurd cost, never an undefined or a free one.
int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return kMaxCost;
    if (value >= 0x1p63) return kMaxCost;
    if (value < -0x1p63) return kMinCost;
    return static_cast<int64_t>(value);
}

int64_t RoundHalfToEven(double value) {
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
    return TruncateToInt64(rounded);
}

// initial + level * step, stopping at the ends of the range instead of
// wrapping round to a cost of the other sign.
int64_t SaturatingLinear(int64_t initial, int64_t level, int64_t step) {
    int64_t product = 0;
    if (__builtin_mul_overflow(level, step, &product)) return (level < 0) == (step < 0) ? kMaxCost : kMinCost;
    int64_t sum = 0;
    if (__builtin_add_overflow(initial, product, &sum)) return product > 0 ? kMaxCost : kMinCost;
    return sum;
}

// The table entry for a level; levels past the end read the last entry.
float ManualEntry(const std::vector<float>& table, int level) {
    const int last = static_cast<int>(table.size()) - 1;
    return table[static_cast<size_t>(std::clamp(level, 0, last))];
}

int64_t Squared(int level) {
    const float l = static_cast<float>(level);
    return TruncateToInt64(l * l);
}

}  // namespace

int64_t UpgradeData::GetCost(int level) const {
    if (!m_cost.manualEntry.empty()) return TruncateToInt64(ManualEntry(m_cost.manualEntry, level));
    if (m_cost.exponential) {
        const float cost = static_cast<float>(m_cost.initialValue) *
                           std::pow(m_cost.increaseValue, static_cast<float>(level));
        return TruncateToInt64(cost);
    }
    if (m_cost.quadratic) {
        const float cost = m_cost.increaseValue * static_cast<float>(Squared(level)) +
                           static_cast<float>(m_cost.initialValue);
        return TruncateToInt64(cost);
    }
    return SaturatingLinear(m_cost.initialValue, level, RoundHalfToEven(m_cost.increaseValue));
}

float UpgradeData::GetValue(int level, bool capped) const {
    if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal) level = std::min(level, m_levelCap.maxLevel);
    if (!m_value.manualEntry.empty()) return ManualEntry(m_value.manualEntry, level);
    if (m_value.exponential) return m_value.initialValue * std::pow(m_value.increaseValue, static_cast<float>(level));
    if (m_value.quadratic) return m_value.initialValue + m_value.increaseValue * static_cast<float>(Squared(level));
    return m_value.initialValue + m_value.increaseValue * static_cast<float>(level);
}

bool UpgradeData::IsAtLevelCap(int level) const {
    return m_levelCap.isCapped && level >= m_levelCap.maxLevel && !m_levelCap.cappedInternal;
}

std::string UpgradeData::GetCostFormatted(int level, std::string_view format, bool localised) const {
    const std::vector<JsonValue> arguments{JsonValue(Format::Value(JsonValue(GetCost(level)), format))};
    if (localised) return Tamble::GetLocalisedText(m_costFormat, arguments);
    return Format::Composite(m_costFormat, arguments);
}

std::string UpgradeData::GetValueFormatted(int level, bool localised) const {
    const std::vector<JsonValue> arguments{JsonValue(GetValue(level, false))};
    if (localised) return Tamble::GetLocalisedText(m_benefitFormat, arguments);
    return Format::Composite(m_benefitFormat, arguments);
}

std::string UpgradeData::GetName(bool localised) const {
    return localised ? Tamble::GetLocalisedText(m_name) : m_name;
}

}  // namespace TBGameplay
