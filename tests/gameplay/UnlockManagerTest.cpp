// The unlock state of one catalogue: the first run, unlocks, skips, equips
// and the lists saved at every change, with their events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tamble/Tamble.h"
#include "gameplay/cosmetics/UnlockManager.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "tests/gameplay/ToolkitWorld.h"

namespace {

using TBCore::Events::Subscription;
using TBGameplay::UnlockManager;
using Keys = BucketGameplaySubmodule;
using Ids = std::vector<std::string>;

// Selects the catalogue: the same four keys under another sub key hold separate lists.
constexpr const char* SUB_KEY = "trains";
constexpr const char* DEFAULT = "D";

// Compared as one value, so a test checks the four saved entries together. The lists compare in
// order and with duplicates: {D, A} differs from {A, D} and from {D, A, A}.
struct Saved {
    Ids unlocked;
    std::string current;
    Ids skipped;
    Ids seen;
    bool operator==(const Saved&) const = default;
};

// Must stand before the operator for Saved, which finds it by ordinary lookup, since Ids is a std
// type.
std::ostream& operator<<(std::ostream& out, const Ids& ids) {
    out << "[";
    for (const std::string& id : ids) out << id << " ";
    return out << "]";
}

// GoogleTest finds this through Saved's namespace and prints the four values when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Saved& saved) {
    return out << "unlocked " << saved.unlocked << " current " << saved.current << " skipped " << saved.skipped
               << " seen " << saved.seen;
}

// Every event raised, as "Equipped:A".
class EventLog {
public:
    // The events belong to the class, not to one manager, so the log can subscribe without being
    // given an instance.
    EventLog() {
        Listen(UnlockManager::CosmeticEquipped, "Equipped:");
        Listen(UnlockManager::CosmeticUnlocked, "Unlocked:");
        Listen(UnlockManager::CosmeticSkipped, "Skipped:");
    }
    const Ids& Events() const { return m_events; }
    void Clear() { m_events.clear(); }

private:
    // Both the parameter and the capture hold the label by value, because the handler runs long
    // after this call has returned.
    void Listen(UnlockManager::StringEvent& event, std::string label) {
        m_tokens.push_back(event.Subscribe([this, label](const std::string& id) { m_events.push_back(label + id); }));
    }

    std::vector<Subscription> m_tokens;
    Ids m_events;
};

class UnlockManagerTest : public ::testing::Test {
protected:
    // The four values as the next start-up would read them.
    Saved SavedState() {
        // A new store sees what was last saved and not what is merely set in memory. The tests
        // rely on this to tell whether a change was written.
        const auto store = m_world.Reload();
        return {store->GetList<std::string>(Keys::UNLOCKED_ITEMS, SUB_KEY),
                store->GetString(Keys::CURRENT_COSMETIC_ITEM, SUB_KEY, std::string("<none>")).value_or("<null>"),
                store->GetList<std::string>(Keys::SKIPPED_ITEMS, SUB_KEY),
                store->GetList<std::string>(Keys::SEEN_COSMETICS, SUB_KEY)};
    }

    // Declared first so that the facade is published before the unlock manager is built.
    toolkittest::ToolkitWorld m_world;
    UnlockManager m_unlocks;
    EventLog m_log;
};

TEST_F(UnlockManagerTest, AFirstRunOwnsEquipsAndSeesTheDefaultAndSavesAtOnce) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    // With nothing stored, the default id goes into the unlocked list, the current entry and the
    // seen list. The skipped list stays empty.
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT}, DEFAULT, {}, {DEFAULT}}));
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), DEFAULT);
    EXPECT_TRUE(m_unlocks.HasUnlockedItem(DEFAULT));
    EXPECT_EQ(m_unlocks.NumberOfCosmeticsUnlocked(), 1);
    EXPECT_EQ(m_unlocks.GetSeenCosmeticCount(), 1);
    EXPECT_TRUE(m_log.Events().empty()) << "loading raises nothing";
}

TEST_F(UnlockManagerTest, ALaterRunReadsTheSavedStateUnderItsSubKey) {
    // No save follows these writes: ConfigureSystem reads the live store, not the preferences.
    Tamble::SetList<std::string>(Keys::UNLOCKED_ITEMS, {DEFAULT, "A", "B"}, SUB_KEY);
    Tamble::SetString(Keys::CURRENT_COSMETIC_ITEM, "B", SUB_KEY);
    Tamble::SetList<std::string>(Keys::SKIPPED_ITEMS, {"C"}, SUB_KEY);
    Tamble::SetList<std::string>(Keys::SEEN_COSMETICS, {DEFAULT, "A", "C", "B"}, SUB_KEY);
    // If the sub key were ignored, this write would replace the list above and the manager would
    // report X.
    Tamble::SetList<std::string>(Keys::UNLOCKED_ITEMS, {"X"}, "another catalogue");

    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    EXPECT_EQ(m_unlocks.GetUnlockedItems(), (Ids{DEFAULT, "A", "B"}));
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), "B");
    EXPECT_TRUE(m_unlocks.HasSkippedItem("C"));
    EXPECT_EQ(m_unlocks.NumberOfCosmeticsSkipped(), 1);
    EXPECT_EQ(m_unlocks.GetSeenCosmeticCount(), 4);
}

TEST_F(UnlockManagerTest, SavedUnlocksWithoutASavedEquipEquipTheDefault) {
    Tamble::SetList<std::string>(Keys::UNLOCKED_ITEMS, {DEFAULT, "A"}, SUB_KEY);
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    // The missing entry falls back to the default id, while the saved unlock of A is kept.
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), DEFAULT);
    EXPECT_EQ(m_unlocks.GetUnlockedItems(), (Ids{DEFAULT, "A"}));
}

TEST_F(UnlockManagerTest, AnUnlockWithEquipEquipsFirstThenSeesAndAnnouncesTheUnlock) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    Saved savedWhenEquipped;
    // Takes the snapshot while the event is being raised, which shows how much has been saved by
    // then. The subscription is declared after the local it writes to, so it is destroyed first.
    Subscription equipped = UnlockManager::CosmeticEquipped.Subscribe(
        [this, &savedWhenEquipped](const std::string&) { savedWhenEquipped = SavedState(); });
    m_unlocks.UnlockItemWithClientID("A", true);
    EXPECT_EQ(m_log.Events(), (Ids{"Equipped:A", "Unlocked:A"}));
    // The equip's own save follows its event; the id is not seen yet.
    EXPECT_EQ(savedWhenEquipped, (Saved{{DEFAULT}, DEFAULT, {}, {DEFAULT}}));
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), "A");
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT, "A"}, "A", {}, {DEFAULT, "A"}}));

    m_log.Clear();
    m_unlocks.UnlockItemWithClientID("B", false);
    EXPECT_EQ(m_log.Events(), (Ids{"Unlocked:B"}));
    // Without the equip flag, A stays current although B is unlocked and seen.
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT, "A", "B"}, "A", {}, {DEFAULT, "A", "B"}}));
}

TEST_F(UnlockManagerTest, UnlockingTwiceOrAnEmptyIdChangesNothingAndRaisesNothing) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    m_unlocks.UnlockItemWithClientID("A", false);
    m_log.Clear();
    // A is already unlocked, so the whole call is ignored, including its request to equip. The
    // current id stays D.
    m_unlocks.UnlockItemWithClientID("A", true);
    m_unlocks.UnlockItemWithClientID("", true);
    EXPECT_TRUE(m_log.Events().empty());
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT, "A"}, DEFAULT, {}, {DEFAULT, "A"}}));
}

TEST_F(UnlockManagerTest, ASkippedIdUnlockedLaterStaysSkippedAndIsSeenTwice) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    m_unlocks.SkipItemWithClientID("A");
    m_unlocks.UnlockItemWithClientID("A", false);
    EXPECT_EQ(m_log.Events(), (Ids{"Skipped:A", "Unlocked:A"}));
    // The skip adds A to the seen list and the later unlock adds it again, giving D, A, A.
    // Unlocking does not take A off the skipped list.
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT, "A"}, DEFAULT, {"A"}, {DEFAULT, "A", "A"}}));
    EXPECT_TRUE(m_unlocks.HasSkippedItem("A"));
    EXPECT_TRUE(m_unlocks.HasUnlockedItem("A"));
}

TEST_F(UnlockManagerTest, SkippingAnUnlockedOrEmptyIdRecordsNothingButStillSaves) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    // Changed behind the unlock state's back: a skip writes its own lists over it.
    Tamble::SetList<std::string>(Keys::SKIPPED_ITEMS, {"stale"}, SUB_KEY);
    // Puts "stale" into the preferences, where SavedState would find it if the skip below did not
    // save.
    Tamble::Save();
    // The default id is unlocked, so it is not recorded as skipped, yet the manager still writes
    // its own empty list over "stale".
    m_unlocks.SkipItemWithClientID(DEFAULT);
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT}, DEFAULT, {}, {DEFAULT}}));

    Tamble::SetList<std::string>(Keys::SKIPPED_ITEMS, {"stale"}, SUB_KEY);
    Tamble::Save();
    // An empty id takes the same path: nothing is recorded or raised, but the lists are saved.
    m_unlocks.SkipItemWithClientID("");
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT}, DEFAULT, {}, {DEFAULT}}));
    EXPECT_TRUE(m_log.Events().empty());

    m_unlocks.SkipItemWithClientID("B");
    m_unlocks.SkipItemWithClientID("B");
    EXPECT_EQ(m_unlocks.NumberOfCosmeticsSkipped(), 2) << "a list, not a set";
    EXPECT_EQ(m_log.Events(), (Ids{"Skipped:B", "Skipped:B"}));
}

TEST_F(UnlockManagerTest, OnlyAnUnlockedIdIsEquipped) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    // A is not unlocked at this point, so the request is dropped without an event.
    m_unlocks.Equip("A");
    m_unlocks.Equip("");
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), DEFAULT);
    EXPECT_TRUE(m_log.Events().empty());

    m_unlocks.UnlockItemWithClientID("A", false);
    m_log.Clear();
    m_unlocks.Equip("A");
    EXPECT_EQ(m_log.Events(), (Ids{"Equipped:A"}));
    // Equip saves by itself; the test makes no save call.
    EXPECT_EQ(SavedState().current, "A");
}

TEST_F(UnlockManagerTest, RemovalsAndClearingTheSkippedList) {
    m_unlocks.ConfigureSystem(DEFAULT, SUB_KEY);
    m_unlocks.UnlockItemWithClientID("A", true);
    // Skipping also marks B as seen, so the seen list is now D, A, B.
    m_unlocks.SkipItemWithClientID("B");

    m_unlocks.RemoveUnlock("A");
    EXPECT_FALSE(m_unlocks.HasUnlockedItem("A"));
    EXPECT_EQ(m_unlocks.GetCurrentCosmetic(), "A") << "the equipped id stays";
    // The removal is saved at once, unlike the change to the seen list below.
    EXPECT_EQ(SavedState().unlocked, (Ids{DEFAULT}));

    // Removing from the seen list waits for the next save.
    m_unlocks.RemoveFromSeenCosmetics("B");
    EXPECT_EQ(m_unlocks.GetSeenCosmeticCount(), 2);
    // Memory holds two seen ids while the preferences still hold three.
    EXPECT_EQ(SavedState().seen, (Ids{DEFAULT, "A", "B"}));

    m_unlocks.ClearSkippedItems();
    // Clearing saves the other lists too, so the pending removal of B from the seen list is
    // written here.
    EXPECT_EQ(SavedState(), (Saved{{DEFAULT}, "A", {}, {DEFAULT, "A"}}));
    EXPECT_FALSE(m_unlocks.HasSkippedItem("B"));
    EXPECT_FALSE(m_unlocks.HasSkippedItem(""));
    EXPECT_FALSE(m_unlocks.HasUnlockedItem(""));
}

}  // namespace
