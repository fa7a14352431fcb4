// For one catalogue of cosmetics: which ids the player has unlocked, which
// were offered and skipped, which were seen, and which one is equipped. All
// four are saved at every change. Ids are checked against the catalogue by
// its owner before they reach this object; here only null-like (empty) ids
// are refused. Main thread only, except subscribing to the events.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/events/Event.h"

namespace TBGameplay {

class UnlockManager {
public:
    using StringDelegate = std::function<void(std::string id)>;
    using StringEvent = TBCore::Events::Event<std::string>;

    static StringEvent& CosmeticEquipped;
    static StringEvent& CosmeticUnlocked;
    static StringEvent& CosmeticSkipped;

    // Loads the state saved under the sub-key; on a first run the default is
    // unlocked, equipped and seen, and saved at once.
    void ConfigureSystem(const std::string& defaultCosmetic, const std::string& subKey);
    // Writes the four values, then every changed bucket.
    void Save();

    // Nothing for an empty or already unlocked id.
    void UnlockItemWithClientID(const std::string& id, bool equip);
    // Nothing unless the id is unlocked.
    void Equip(const std::string& id);
    // Recorded unless the id is empty or unlocked; saved in every case.
    void SkipItemWithClientID(const std::string& id);
    // Leaves the equipped id as it is.
    void RemoveUnlock(const std::string& id);
    bool HasUnlockedItem(const std::string& id) const;
    bool HasSkippedItem(const std::string& id) const;
    void ClearSkippedItems();
    // Not saved: the caller saves right after.
    void RemoveFromSeenCosmetics(const std::string& id);

    int NumberOfCosmeticsUnlocked() const { return static_cast<int>(m_unlockedItems.size()); }
    int NumberOfCosmeticsSkipped() const { return static_cast<int>(m_skippedItems.size()); }
    int GetSeenCosmeticCount() const { return static_cast<int>(m_seenCosmetics.size()); }
    const std::string& GetCurrentCosmetic() const { return m_currentCosmeticItem; }
    const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }

private:
    std::string m_defaultCosmetic;
    std::string m_subKey;
    std::vector<std::string> m_unlockedItems;
    std::vector<std::string> m_skippedItems;
    std::vector<std::string> m_seenCosmetics;
    std::string m_currentCosmeticItem;
};

static_assert(std::is_same_v<UnlockManager::StringEvent::Callback, UnlockManager::StringDelegate>);

}  // namespace TBGameplay
