// The player's level and XP against an experience table. A gift advances at
// most one level per call; the last level of the table is final: its target
// reached again is no further level-up.
#pragma once

#include <memory>

#include "gameplay/experience/ExpData.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBGameplay {

class Experience : public platform::Cloneable<Experience> {
public:
    static constexpr const char* kTypeName = "TBGameplay.Experience";

    // A level outside the table is taken as its nearest entry.
    void Init(int level, int currentXP);
    // True when the gift advanced a level.
    bool GiveXP(int xp);
    // The reward of the current level; 0 without a table.
    int GetReward() const;

    int Level() const { return m_level; }
    int CurrentXP() const { return m_currentXP; }
    int MaxLevel() const { return m_maxLevel; }
    // Progress through the current level; 1 for a level whose range is
    // empty.
    float CurrentXPNormalized() const;
    bool IsInitialized() const { return m_initialized; }

    void Awake() override;

    // Set by the template.
    std::shared_ptr<const ExpData> m_xpData;
    bool m_accumulativeXP = true;

private:
    int TargetOf(int level) const;
    bool AtLastLevel() const { return m_level >= m_maxLevel - 1; }

    bool m_initialized = false;
    int m_level = 0;
    int m_currentXP = 0;
    int m_currentXPTarget = 0;
    int m_lastXPTarget = 0;
    int m_maxLevel = 0;
};

}  // namespace TBGameplay
