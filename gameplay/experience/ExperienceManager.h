// Hands out XP to the Experience on its own object, announces level-ups and
// XP changes, and with m_saveBetweenBoots keeps level and XP in the player
// preferences. Main thread only.
#pragma once

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class Experience;

class ExperienceManager : public TBCore::Utils::MonoSingleton<ExperienceManager> {
public:
    using FloatDelegate = TBCore::Events::Event<float>;
    using LevelUpDelegate = TBCore::Events::Event<int, int>;

    static constexpr const char* kTypeName = "TBGameplay.ExperienceManager";
    static constexpr const char* CURRENT_XP = "current_xp";
    static constexpr const char* CURRENT_LEVEL = "current_level";

    // After every gift, with the normalised XP of the current level.
    static FloatDelegate& XPChanged;
    // On a level-up, before XPChanged, with the new level and its reward.
    static LevelUpDelegate& LevelUp;

    // Takes the Experience of its object and, with m_saveBetweenBoots,
    // restores the saved level and XP into it.
    void Init() override;

    void GiveXP(int xp);
    // 0 while there is no Experience on the object.
    int Level() const;
    int CurrentXP() const;
    int MaxLevel() const;
    float CurrentXPNormalized() const;

    static void SendXPChangedEvent(float value);
    static void SendLevelUpEvent(int level, int reward);

    // Set by the scene.
    bool m_saveBetweenBoots = false;

private:
    platform::Ref<Experience> m_xp;
};

}  // namespace TBGameplay
