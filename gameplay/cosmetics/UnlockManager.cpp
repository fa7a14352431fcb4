/*
 * Keeps the unlocked, skipped and seen lists and the equipped id in memory, and copies them to
 * Tamble under one sub-key. ConfigureSystem has to run first, because it sets the sub-key that
 * Save writes under. The changing methods mostly share one path: check the id, alter the lists,
 * raise a static event with the id, then save. Subscribers therefore find the lists already
 * changed when they are called. The events belong to the class, so they don't tell which manager
 * raised them.
 */
#include "gameplay/cosmetics/UnlockManager.h"

#include <algorithm>

#include "core/tamble/Tamble.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"

namespace TBGameplay {

namespace {

using TBCore::Events::NeverDestroyed;
using Keys = BucketGameplaySubmodule;

// Constant initialisation puts these objects in place before any dynamic initialiser runs, so
// start-up code elsewhere can't meet them half built.
constinit NeverDestroyed<UnlockManager::StringEvent> s_cosmeticEquipped;
constinit NeverDestroyed<UnlockManager::StringEvent> s_cosmeticUnlocked;
constinit NeverDestroyed<UnlockManager::StringEvent> s_cosmeticSkipped;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Takes out one match and keeps the order of the rest: removing a from {a, b, a} leaves {b, a}.
// False means the id was not there.
bool RemoveFirst(std::vector<std::string>& list, const std::string& id) {
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

UnlockManager::StringEvent& UnlockManager::CosmeticEquipped = s_cosmeticEquipped.Get();
UnlockManager::StringEvent& UnlockManager::CosmeticUnlocked = s_cosmeticUnlocked.Get();
UnlockManager::StringEvent& UnlockManager::CosmeticSkipped = s_cosmeticSkipped.Get();

void UnlockManager::ConfigureSystem(const std::string& defaultCosmetic, const std::string& subKey) {
    m_defaultCosmetic = defaultCosmetic;
    m_subKey = subKey;
    m_seenCosmetics = Tamble::GetList<std::string>(Keys::SEEN_COSMETICS, m_subKey);
    m_unlockedItems = Tamble::GetList<std::string>(Keys::UNLOCKED_ITEMS, m_subKey);
    // An empty unlocked list is what marks a first run, since the default is put in it before the
    // first save.
    if (!m_unlockedItems.empty()) {
        m_currentCosmeticItem = Tamble::GetString(Keys::CURRENT_COSMETIC_ITEM, m_defaultCosmetic, m_subKey);
    } else {
        m_unlockedItems = {m_defaultCosmetic};
        m_currentCosmeticItem = m_defaultCosmetic;
        m_seenCosmetics.push_back(m_defaultCosmetic);
        Save();
    }
    m_skippedItems = Tamble::GetList<std::string>(Keys::SKIPPED_ITEMS, m_subKey);
}

void UnlockManager::Save() {
    Tamble::SetList(Keys::UNLOCKED_ITEMS, m_unlockedItems, m_subKey);
    Tamble::SetString(Keys::CURRENT_COSMETIC_ITEM, m_currentCosmeticItem, m_subKey);
    Tamble::SetList(Keys::SKIPPED_ITEMS, m_skippedItems, m_subKey);
    Tamble::SetList(Keys::SEEN_COSMETICS, m_seenCosmetics, m_subKey);
    Tamble::Save();
}

void UnlockManager::UnlockItemWithClientID(const std::string& id, bool equip) {
    if (id.empty() || HasUnlockedItem(id)) return;
    m_unlockedItems.push_back(id);
    // Equip refuses an id that is not in the unlocked list, so the push has to come first. With
    // equip set, CosmeticEquipped is raised before CosmeticUnlocked.
    if (equip) Equip(id);
    m_seenCosmetics.push_back(id);
    CosmeticUnlocked.Raise(id);
    // Needed even after Equip has saved, because the seen list has grown since then.
    Save();
}

void UnlockManager::Equip(const std::string& id) {
    if (!Contains(m_unlockedItems, id)) return;
    m_currentCosmeticItem = id;
    CosmeticEquipped.Raise(id);
    Save();
}

void UnlockManager::SkipItemWithClientID(const std::string& id) {
    if (!id.empty() && !HasUnlockedItem(id)) {
        m_skippedItems.push_back(id);
        m_seenCosmetics.push_back(id);
        CosmeticSkipped.Raise(id);
    }
    Save();
}

void UnlockManager::RemoveUnlock(const std::string& id) {
    if (!HasUnlockedItem(id)) return;
    // The seen list keeps the id, so the seen count doesn't drop with the unlock.
    RemoveFirst(m_unlockedItems, id);
    Save();
}

bool UnlockManager::HasUnlockedItem(const std::string& id) const {
    return !id.empty() && Contains(m_unlockedItems, id);
}

bool UnlockManager::HasSkippedItem(const std::string& id) const {
    return !id.empty() && Contains(m_skippedItems, id);
}

void UnlockManager::ClearSkippedItems() {
    m_skippedItems.clear();
    Save();
}

void UnlockManager::RemoveFromSeenCosmetics(const std::string& id) { RemoveFirst(m_seenCosmetics, id); }

}  // namespace TBGameplay
