/*
 * Tracks a level and its XP against two cached targets, the one ending this level and the one that
 * ended the previous level. Init fills the cache from the table and GiveXP shifts it by one level.
 * A missing or empty table leaves level 0 with targets of 0.
 */
#include "gameplay/experience/Experience.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace TBGameplay {

namespace {

int ClampedSum(int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

}  // namespace

void Experience::Init(int level, int currentXP) {
    m_maxLevel = m_xpData == nullptr ? 0 : static_cast<int>(m_xpData->levelData.size());
    // The inner max keeps the upper bound at 0 for an empty table, as clamp needs a valid range.
    m_level = std::clamp(level, 0, std::max(m_maxLevel - 1, 0));
    m_currentXP = currentXP;
    m_currentXPTarget = TargetOf(m_level);
    m_lastXPTarget = m_level > 0 ? TargetOf(m_level - 1) : 0;
    m_initialized = true;
}

bool Experience::GiveXP(int xp) {
    m_currentXP = ClampedSum(m_currentXP, xp);
    if (m_currentXP < m_currentXPTarget) return false;
    if (AtLastLevel()) return false;
    // With a target of 100, 90 XP plus 30 leaves 20 here; in accumulative mode the total stays
    // 120.
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    m_level += 1;
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = TargetOf(m_level);
    return true;
}

int Experience::GetReward() const {
    if (m_level >= m_maxLevel) return 0;
    return m_xpData->levelData[static_cast<size_t>(m_level)].reward;
}

float Experience::CurrentXPNormalized() const {
    // Accumulative totals are measured from the previous target: 120 between 100 and 200 gives 20
    // / 100 = 0.2.
    const int64_t done = m_accumulativeXP ? int64_t{m_currentXP} - m_lastXPTarget : m_currentXP;
    const int64_t range = m_accumulativeXP ? int64_t{m_currentXPTarget} - m_lastXPTarget : m_currentXPTarget;
    if (range <= 0) return 1.0f;
    return static_cast<float>(done) / static_cast<float>(range);
}

void Experience::Awake() {
    if (!m_initialized) Init(0, 0);
}

int Experience::TargetOf(int level) const {
    if (level < 0 || level >= m_maxLevel) return 0;
    return m_xpData->levelData[static_cast<size_t>(level)].nextLevelXP;
}

}  // namespace TBGameplay
