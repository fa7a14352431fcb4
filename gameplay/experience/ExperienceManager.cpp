/*
 * Passes XP gifts to the Experience component and reports the outcome through static events and,
 * if enabled, the player preferences. Init has to find the component first; until then gifts are
 * dropped and the getters return 0. On a level-up, LevelUp is raised before XPChanged, and each
 * value is stored after its event.
 */
#include "gameplay/experience/ExperienceManager.h"

#include "gameplay/experience/Experience.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"

namespace TBGameplay {

namespace {

constinit TBCore::Events::NeverDestroyed<ExperienceManager::FloatDelegate> s_xpChanged;
constinit TBCore::Events::NeverDestroyed<ExperienceManager::LevelUpDelegate> s_levelUp;

}  // namespace

ExperienceManager::FloatDelegate& ExperienceManager::XPChanged = s_xpChanged.Get();
ExperienceManager::LevelUpDelegate& ExperienceManager::LevelUp = s_levelUp.Get();

void ExperienceManager::Init() {
    m_xp = GetGameObject().GetComponent<Experience>();
    Experience* xp = m_xp.Get();
    // Without saving, the component is left as it is; its own Awake starts it at level 0 if
    // nothing else has.
    if (xp == nullptr || !m_saveBetweenBoots) return;
    xp->Init(platform::PlayerPrefs::GetInt(CURRENT_LEVEL, 0), platform::PlayerPrefs::GetInt(CURRENT_XP, 0));
}

void ExperienceManager::GiveXP(int xp) {
    Experience* experience = m_xp.Get();
    if (experience == nullptr) return;
    if (experience->GiveXP(xp)) {
        // Both values are read after the gift, so they belong to the level just reached.
        SendLevelUpEvent(experience->Level(), experience->GetReward());
        // The level is stored only when it changes, while the XP below is stored after every gift.
        if (m_saveBetweenBoots) platform::PlayerPrefs::SetInt(CURRENT_LEVEL, experience->Level());
    }
    SendXPChangedEvent(experience->CurrentXPNormalized());
    if (m_saveBetweenBoots) platform::PlayerPrefs::SetInt(CURRENT_XP, experience->CurrentXP());
}

int ExperienceManager::Level() const {
    const Experience* xp = m_xp.Get();
    return xp == nullptr ? 0 : xp->Level();
}

int ExperienceManager::CurrentXP() const {
    const Experience* xp = m_xp.Get();
    return xp == nullptr ? 0 : xp->CurrentXP();
}

int ExperienceManager::MaxLevel() const {
    const Experience* xp = m_xp.Get();
    return xp == nullptr ? 0 : xp->MaxLevel();
}

float ExperienceManager::CurrentXPNormalized() const {
    const Experience* xp = m_xp.Get();
    return xp == nullptr ? 0.0f : xp->CurrentXPNormalized();
}

void ExperienceManager::SendXPChangedEvent(float value) {
    if (XPChanged.SubscriberCount() > 0) XPChanged.Raise(value);
}

void ExperienceManager::SendLevelUpEvent(int level, int reward) {
    if (LevelUp.SubscriberCount() > 0) LevelUp.Raise(level, reward);
}

}  // namespace TBGameplay
