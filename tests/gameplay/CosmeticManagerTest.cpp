// The cosmetic catalogue over its unlock state: the order from the settings,
// equipping and cycling, the next cosmetic to award, recycling skipped ones
// and refusing ids outside the catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/tamble/Tamble.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/objects/GameObject.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/gameplay/ToolkitWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using TBCore::Events::Subscription;
using TBGameplay::CosmeticData;
using TBGameplay::CosmeticManager;
using TBGameplay::UnlockManager;
using GameSettings = TBGameSettings::GameSettings::GameSettings;
using OrderableClientID = GameSettings::CosmeticSettings::OrderableClientID;
using Keys = BucketGameplaySubmodule;
using Ids = std::vector<std::string>;

// The name under which this catalogue's unlock state is saved, apart from that of other
// catalogues.
constexpr const char* SUB_KEY = "trains";
constexpr const char* DEFAULT = "D";

struct OrderEntry {
    std::string id;
    int order;
};

// The order is present even when no entries are given. An empty order empties the catalogue,
// whereas a document without one leaves the authored catalogue alone, so the two must not be
// confused.
std::shared_ptr<GameSettings> DocumentWithOrder(const std::vector<OrderEntry>& entries) {
    auto document = std::make_shared<GameSettings>();
    document->gameplaySettings = std::make_shared<GameSettings::GameplaySettings>();
    document->gameplaySettings->cosmeticSettings = std::make_shared<GameSettings::CosmeticSettings>();
    auto& order = document->gameplaySettings->cosmeticSettings->cosmeticOrder.emplace();
    for (const OrderEntry& entry : entries) {
        auto record = std::make_shared<OrderableClientID>();
        record->clientID = entry.id;
        record->order = entry.order;
        order.push_back(std::move(record));
    }
    return document;
}

// The ids in the order [ids...], each order its position.
std::shared_ptr<GameSettings> DocumentInOrder(const Ids& ids) {
    std::vector<OrderEntry> entries;
    // The size is read before the entry is added, so the first id gets order 0, the second 1 and
    // so on.
    for (const std::string& id : ids) entries.push_back({id, static_cast<int>(entries.size())});
    return DocumentWithOrder(entries);
}

Ids IdsOf(const CosmeticManager::CosmeticList& list) {
    Ids ids;
    for (const auto& cosmetic : list) ids.push_back(cosmetic->clientID);
    return ids;
}

// Reads the records in the order they are stored in the document, which shows whether the
// catalogue has sorted them in place. The document must have a cosmetic order, as the whole path
// to it is dereferenced unchecked.
Ids OrderIds(const GameSettings& document) {
    Ids ids;
    for (const auto& record : *document.gameplaySettings->cosmeticSettings->cosmeticOrder) {
        ids.push_back(record->clientID.value_or("<null>"));
    }
    return ids;
}

class CosmeticManagerTest : public ::testing::Test {
protected:
    // Starts the catalogue over authored cosmetics with these ids; the
    // default cosmetic is the one named DEFAULT, made when none is authored.
    CosmeticManager& Start(const Ids& authored, std::shared_ptr<GameSettings> document) {
        // The fixture and the settings share one document, so a test can edit it after the start
        // and the catalogue sees the change.
        m_document = document;
        toolkittest::UseSettings(std::move(document));
        auto& manager = platform::GameObject::Create("Cosmetics").AddComponent<CosmeticManager>();
        manager.m_subKey = SUB_KEY;
        for (const std::string& id : authored) manager.m_cosmetics.push_back(Cosmetic(id));
        manager.m_defaultCosmetic = Cosmetic(DEFAULT);
        // When the default is authored too, the list and the default slot must hold the same
        // object, because the tests compare cosmetics by pointer.
        for (const auto& cosmetic : manager.m_cosmetics) {
            if (cosmetic->clientID == DEFAULT) manager.m_defaultCosmetic = cosmetic;
        }
        // The fields are filled in between adding the component and this first frame, in which the
        // catalogue starts and reads the settings and the saved unlock state.
        m_world.Engine().Step();
        return manager;
    }

    // The model path is what the tests get back from GetEquipped, so it carries the id to tell
    // cosmetics apart.
    static std::shared_ptr<CosmeticData> Cosmetic(const std::string& id) {
        auto cosmetic = std::make_shared<CosmeticData>();
        cosmetic->clientID = id;
        cosmetic->localKey = "Trains." + id;
        cosmetic->model = "Prefabs/Trains/" + id;
        return cosmetic;
    }

    toolkittest::ToolkitWorld m_world;
    std::shared_ptr<GameSettings> m_document;
};

TEST_F(CosmeticManagerTest, TheSettingsOrderSortsTheCatalogueAndLeavesOutWhatItDoesNotName) {
    // The authored order and the order numbers disagree with the order of the records, so the
    // result a, b, c can only come from sorting by number. The unnamed d is dropped from the
    // catalogue, not just moved to the end.
    CosmeticManager& manager = Start({"a", "b", "c", "d"}, DocumentWithOrder({{"b", 2}, {"a", 1}, {"c", 3}}));
    EXPECT_EQ(IdsOf(manager.GetAllCosmeticsInGame(false)), (Ids{"a", "b", "c"}));
    EXPECT_EQ(OrderIds(*m_document), (Ids{"a", "b", "c"})) << "the document's own order is sorted too";
    EXPECT_FALSE(manager.IsClientIDValid("d"));

    // A later document naming d again cannot bring it back.
    auto d = std::make_shared<OrderableClientID>();
    d->clientID = "d";
    d->order = 0;
    m_document->gameplaySettings->cosmeticSettings->cosmeticOrder->push_back(d);
    // The update sorts the document again, and d with order 0 moves from the last place to the
    // first. The catalogue has only its remaining cosmetics to sort, and d left it at the start.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    EXPECT_EQ(OrderIds(*m_document), (Ids{"d", "a", "b", "c"}));
    EXPECT_EQ(IdsOf(manager.GetAllCosmeticsInGame(false)), (Ids{"a", "b", "c"}));
}

TEST_F(CosmeticManagerTest, WithoutAnOrderTheAuthoredCatalogueStaysAndNothingIsAwarded) {
    auto document = std::make_shared<GameSettings>();
    CosmeticManager& manager = Start({DEFAULT, "a", "b"}, document);
    EXPECT_EQ(IdsOf(manager.GetAllCosmeticsInGame(false)), (Ids{DEFAULT, "a", "b"}));
    // With no order there is nothing left to unlock, so the answer is yes although a and b are
    // still locked.
    EXPECT_TRUE(manager.HasUnlockedAllItemsInCosmeticOrder());
    EXPECT_EQ(manager.GetNextUnlock(false), nullptr);
    EXPECT_EQ(manager.GetClientIDOfCurrentCosmetic(), DEFAULT) << "the unlock state was loaded all the same";
}

TEST_F(CosmeticManagerTest, AnEmptyOrderEmptiesTheCatalogueButLookUpsStillAnswerTheDefault) {
    CosmeticManager& manager = Start({DEFAULT, "a"}, DocumentInOrder({}));
    EXPECT_TRUE(manager.GetAllCosmeticsInGame(false).empty());
    // The number of cosmetics never falls below 1, even for an empty list.
    EXPECT_EQ(manager.NumberOfCosmetics(), 1);
    // Looking up an id always yields a cosmetic, with the default standing in for an unknown one.
    // Questions that answer with an id or an index position give an empty id instead.
    EXPECT_EQ(manager.GetCosmeticFromClientID("a"), manager.m_defaultCosmetic);
    EXPECT_EQ(manager.GetNextCosmeticID(), "");
    EXPECT_EQ(manager.ClientIDFromUnlockedIndex(1, false), "");
    EXPECT_EQ(manager.GetNextUnlock(false), nullptr);
    EXPECT_TRUE(manager.HasUnlockedAllItemsInCosmeticOrder());
}

TEST_F(CosmeticManagerTest, CatalogueSizesAndLookUps) {
    CosmeticManager& manager = Start({DEFAULT, "a", "b"}, DocumentInOrder({DEFAULT, "a", "b"}));
    EXPECT_EQ(manager.GetCosmeticFromClientID("b")->clientID, "b");
    EXPECT_EQ(manager.GetCosmeticFromClientID("zz"), manager.m_defaultCosmetic);
    EXPECT_TRUE(manager.IsClientIDValid("a"));
    EXPECT_FALSE(manager.IsClientIDValid(""));
    EXPECT_FALSE(manager.IsClientIDValid("A")) << "ids compare exactly";
    // The same position gives different answers because the flag picks the list: all cosmetics
    // hold a at 1, while the unlocked ones hold just the default at 0.
    EXPECT_EQ(manager.ClientIDFromUnlockedIndex(1, false), "a");
    EXPECT_EQ(manager.ClientIDFromUnlockedIndex(1, true), "") << "only the default is unlocked";
    EXPECT_EQ(manager.ClientIDFromUnlockedIndex(-1, false), "");
    EXPECT_EQ(manager.GetEquipped(), "Prefabs/Trains/D");

    // The number reported is one less than the entries, but at least 1: 5 entries give 4, 2 give
    // 1, and 1 still gives 1.
    struct SizeCase {
        std::size_t entries;
        int expected;
    };
    for (const SizeCase c : {SizeCase{1, 1}, SizeCase{2, 1}, SizeCase{5, 4}}) {
        manager.m_cosmetics.clear();
        for (std::size_t i = 0; i < c.entries; ++i) manager.m_cosmetics.push_back(Cosmetic(std::to_string(i)));
        EXPECT_EQ(manager.NumberOfCosmetics(), c.expected) << c.entries << " entries";
    }
}

TEST_F(CosmeticManagerTest, UnlockedCosmeticsAreEquippedAndSavedUnderTheSubKey) {
    CosmeticManager& manager = Start({DEFAULT, "a", "b"}, DocumentInOrder({DEFAULT, "a", "b"}));
    std::vector<std::string> equipped;
    Subscription token =
        UnlockManager::CosmeticEquipped.Subscribe([&](const std::string& id) { equipped.push_back(id); });

    // The flag asks for the new cosmetic to be equipped as well. The count of 2 includes the
    // default, which is unlocked from the start.
    manager.UnlockItemWithClientID("b", true);
    EXPECT_EQ(manager.NumberOfUnlocks(), 2);
    EXPECT_EQ(manager.GetEquippedCosmetic()->clientID, "b");
    EXPECT_EQ(manager.GetEquipped(), "Prefabs/Trains/b");
    EXPECT_EQ(IdsOf(manager.GetAllCosmeticsInGame(true)), (Ids{DEFAULT, "b"}));

    // Equipping a locked cosmetic is refused quietly: the current one stays and no event is sent,
    // which is why a is missing from the recorded ids below.
    manager.EquipCosmetic("a");
    EXPECT_EQ(manager.GetClientIDOfCurrentCosmetic(), "b") << "a is not unlocked";
    manager.EquipCosmetic(DEFAULT);
    EXPECT_EQ(equipped, (Ids{"b", DEFAULT}));

    // Reading the store back shows that the changes were saved and not merely held in memory.
    const auto saved = m_world.Reload();
    EXPECT_EQ(saved->GetList<std::string>(Keys::UNLOCKED_ITEMS, SUB_KEY), (Ids{DEFAULT, "b"}));
    EXPECT_EQ(saved->GetString(Keys::CURRENT_COSMETIC_ITEM, SUB_KEY, std::nullopt), DEFAULT);
}

TEST_F(CosmeticManagerTest, CyclingWrapsThroughTheUnlockedCosmeticsInCatalogueOrder) {
    CosmeticManager& manager = Start({DEFAULT, "a", "b", "c"}, DocumentInOrder({DEFAULT, "a", "b", "c"}));
    manager.UnlockItemWithClientID("a", true);
    // With two unlocked cosmetics the neighbour is the same in both directions, the default here,
    // as a is equipped.
    EXPECT_EQ(manager.GetNextCosmeticID(), DEFAULT);
    EXPECT_EQ(manager.GetPreviousCosmeticID(), DEFAULT);
    EXPECT_EQ(manager.GetNextCosmetic(), manager.m_defaultCosmetic);
    manager.EquipCosmetic(DEFAULT);
    EXPECT_EQ(manager.GetNextCosmeticID(), "a");

    // Unlocks c without equipping it, so the cycle below still begins at the default. The locked b
    // is passed over: a, c, back to the default, then a.
    manager.UnlockItemWithClientID("c", false);
    Ids visited;
    for (int i = 0; i < 4; ++i) {
        manager.CycleForwardsThroughCosmetics();
        visited.push_back(manager.GetClientIDOfCurrentCosmetic());
    }
    EXPECT_EQ(visited, (Ids{"a", "c", DEFAULT, "a"}));
    // Two steps back from a pass the default and wrap round to c, the last unlocked cosmetic.
    manager.CycleBackwardThroughCosmetics();
    manager.CycleBackwardThroughCosmetics();
    EXPECT_EQ(manager.GetClientIDOfCurrentCosmetic(), "c");
    // Among the unlocked cosmetics c is at position 2, after the default and a. In the whole
    // catalogue the locked b comes before it as well, so it is at 3.
    EXPECT_EQ(manager.GetIndexBasedOnCurrentEquipped(true), 2);
    EXPECT_EQ(manager.GetIndexBasedOnCurrentEquipped(false), 3);
}

TEST_F(CosmeticManagerTest, AnEquippedCosmeticOutsideTheUnlockedListHasTheFirstAsItsNext) {
    // The saved state is written before the start because the catalogue loads it then. The default
    // is not added to a list that already exists, so the count stays at 2.
    Tamble::SetList<std::string>(Keys::UNLOCKED_ITEMS, {"a", "gone"}, SUB_KEY);
    Tamble::SetString(Keys::CURRENT_COSMETIC_ITEM, "gone", SUB_KEY);
    CosmeticManager& manager = Start({DEFAULT, "a", "b"}, DocumentInOrder({DEFAULT, "a", "b"}));
    EXPECT_EQ(manager.NumberOfUnlocks(), 2) << "ids outside the catalogue count";
    EXPECT_EQ(manager.GetEquippedCosmetic(), manager.m_defaultCosmetic);
    // The equipped id is not in the list, so its position is -1. The next position is then 0, the
    // first unlocked cosmetic, and not an error.
    EXPECT_EQ(manager.GetIndexBasedOnCurrentEquipped(true), -1);
    EXPECT_EQ(manager.GetNextCosmeticID(), "a");
}

TEST_F(CosmeticManagerTest, TheSkippableListsAddSkippedCosmetics) {
    CosmeticManager& manager = Start({DEFAULT, "a", "b", "c"}, DocumentInOrder({DEFAULT, "a", "b", "c"}));
    manager.SkipItemWithClientID("b");
    // The skippable list of unlocked cosmetics also takes in the skipped b, though b stays locked.
    // Without the filter the whole catalogue is returned, skipped or not.
    EXPECT_EQ(IdsOf(manager.GetAllSkippableCosmeticsInGame(true)), (Ids{DEFAULT, "b"}));
    EXPECT_EQ(IdsOf(manager.GetAllSkippableCosmeticsInGame(false)), (Ids{DEFAULT, "a", "b", "c"}));
    EXPECT_EQ(manager.ClientIDFromUnlockedSkipIndex(1, true), "b");
    EXPECT_EQ(manager.GetIndexBasedOnSkippableEquipped(true), 0);
    EXPECT_EQ(manager.GetNextSkippableCosmeticID(), "b");
    EXPECT_EQ(manager.GetNextSkippableCosmetic(), manager.GetNextCosmetic()) << "both name the unlocked neighbour";
}

// One saved state and the cosmetic it should lead to. The default is left out of the unlocked ids
// because the test adds it to each case.
struct AwardCase {
    const char* name;
    Ids unlocked;
    Ids skipped;
    const char* expected;  // null: nothing to award
};

// Unlocked cosmetics are passed over for good, skipped ones only while something fresh is left.
// With A unlocked and B skipped the answer is C; with A and B unlocked and C skipped, C is offered
// after all.
TEST_F(CosmeticManagerTest, TheNextCosmeticToAwardIsTheFirstThatIsNeitherUnlockedNorSkipped) {
    const AwardCase cases[] = {
        {"nothing taken", {}, {}, "A"},
        {"A unlocked, B skipped", {"A"}, {"B"}, "C"},
        {"A and B unlocked, C skipped: the merely skipped last", {"A", "B"}, {"C"}, "C"},
        {"all three unlocked", {"A", "B", "C"}, {}, nullptr},
        {"a gap in the middle", {"A", "C"}, {}, "B"},
    };
    // The default is missing from the order, so it is never a candidate for the award and does not
    // count towards having unlocked the order.
    CosmeticManager& manager = Start({DEFAULT, "A", "B", "C"}, DocumentInOrder({"A", "B", "C"}));
    int caseNumber = 0;
    for (const AwardCase& c : cases) {
        // Each case is a saved state of its own that the catalogue loads as
        // it does when it starts.
        const std::string subKey = "case" + std::to_string(++caseNumber);
        Ids unlocked = {DEFAULT};
        unlocked.insert(unlocked.end(), c.unlocked.begin(), c.unlocked.end());
        Tamble::SetList(Keys::UNLOCKED_ITEMS, unlocked, subKey);
        Tamble::SetList(Keys::SKIPPED_ITEMS, c.skipped, subKey);
        // The sub key has to change before Start is called, since that is the key under which
        // Start loads the state.
        manager.m_subKey = subKey;
        manager.Start();
        const std::shared_ptr<CosmeticData> next = manager.GetNextUnlock(false);
        if (c.expected == nullptr) {
            EXPECT_EQ(next, nullptr) << c.name;
        } else {
            // Stops the test on a missing cosmetic, which the next line would otherwise
            // dereference.
            ASSERT_NE(next, nullptr) << c.name;
            EXPECT_EQ(next->clientID, c.expected) << c.name;
        }
        // Skipping is not unlocking: the case with A and B unlocked and C skipped is not complete.
        // All three ids must be unlocked.
        EXPECT_EQ(manager.HasUnlockedAllItemsInCosmeticOrder(), c.unlocked.size() == 3) << c.name;
    }
}

TEST_F(CosmeticManagerTest, AnOrderIdOutsideTheCatalogueIsAwardedAsTheDefault) {
    // The order names ghost, but no such cosmetic was authored. The search picks the id from the
    // order and then looks it up in the catalogue, where an unknown id answers with the default.
    CosmeticManager& manager = Start({DEFAULT, "A"}, DocumentInOrder({"A", "ghost"}));
    manager.UnlockItemWithClientID("A", false);
    EXPECT_EQ(manager.GetNextUnlock(false), manager.m_defaultCosmetic);
    // The ghost id counts as an open entry of the order, so unlocking A does not complete it.
    EXPECT_FALSE(manager.HasUnlockedAllItemsInCosmeticOrder());
}

TEST_F(CosmeticManagerTest, AStartIndexOutsideTheOrderAwardsNothing) {
    // The order has positions 0 and 1, so a start index of 3 leaves nothing to search. The index
    // is stored without a sub key.
    Tamble::SetInt(Keys::COSMETIC_UNLOCK_INDEX, 3);
    CosmeticManager& manager = Start({DEFAULT, "A"}, DocumentInOrder({"A", "B"}));
    EXPECT_EQ(manager.GetNextUnlock(false), nullptr);
    // The index is read at each request, so the change works without a restart. Searching from 1
    // ignores A, although A is still locked.
    Tamble::SetInt(Keys::COSMETIC_UNLOCK_INDEX, 1);
    EXPECT_EQ(manager.GetNextUnlock(false), manager.m_defaultCosmetic) << "B is outside the catalogue";
}

TEST_F(CosmeticManagerTest, ACosmeticBeingFilledCountsAsTakenOnlyWhenAskedAndBothFeaturesAreOn) {
    auto document = DocumentInOrder({"A", "B", "C"});
    // Both features need their settings objects here because the test switches them on later; as
    // created, they are off.
    document->gameplaySettings->prizeBoxSettings = std::make_shared<GameSettings::PrizeBoxSettings>();
    document->gameplaySettings->progressRewardSettings = std::make_shared<GameSettings::ProgressRewardSettings>();
    CosmeticManager& manager = Start({DEFAULT, "A", "B", "C"}, document);
    manager.UnlockItemWithClientID("A", false);
    // The progress is stored under the id of the cosmetic being filled, not under the catalogue's
    // sub key.
    Tamble::SetFloat(Keys::PROGRESS_REWARD_CURRENT_PERCENT, 40.0f, "B");

    EXPECT_EQ(manager.GetNextUnlock(true)->clientID, "B") << "both features off";
    document->gameplaySettings->prizeBoxSettings->enabled = true;
    EXPECT_EQ(manager.GetNextUnlock(true)->clientID, "B") << "progress rewards off";
    // The features are looked up in the document at each request, so the same call changes its
    // answer from B to C once both are on. Without the flag in the call, the progress of B is
    // ignored.
    document->gameplaySettings->progressRewardSettings->isEnabled = true;
    EXPECT_EQ(manager.GetNextUnlock(true)->clientID, "C");
    EXPECT_EQ(manager.GetNextUnlock(false)->clientID, "B");

    // A last record in progress counts as unlocked: nothing to award.
    manager.UnlockItemWithClientID("C", false);
    Tamble::SetFloat(Keys::PROGRESS_REWARD_CURRENT_PERCENT, 10.0f, "C");
    // A and C are unlocked and B is still being filled, so no entry is left to offer.
    EXPECT_EQ(manager.GetNextUnlock(true), nullptr);
}

// Skipped cosmetics count as seen. Unlocking C completes the set, which clears the skipped list
// and takes A and B out of the seen list again, leaving the default and C.
TEST_F(CosmeticManagerTest, OnceEverythingIsSeenTheSkippedCosmeticsAreOfferedAgain) {
    CosmeticManager& manager = Start({DEFAULT, "A", "B", "C"}, DocumentInOrder({DEFAULT, "A", "B", "C"}));
    manager.SkipItemWithClientID("A");
    manager.SkipItemWithClientID("B");
    // Checked before the last cosmetic is seen, to show that the skips do hold until then.
    EXPECT_TRUE(manager.HasSkippedCosmetic("A"));
    manager.UnlockItemWithClientID("C", false);

    EXPECT_FALSE(manager.HasSkippedCosmetic("A"));
    EXPECT_FALSE(manager.HasSkippedCosmetic("B"));
    const auto saved = m_world.Reload();
    EXPECT_EQ(saved->GetList<std::string>(Keys::SEEN_COSMETICS, SUB_KEY), (Ids{DEFAULT, "C"}));
    EXPECT_TRUE(saved->GetList<std::string>(Keys::SKIPPED_ITEMS, SUB_KEY).empty());
    // A is first in the order among those neither unlocked nor skipped, now that its skip is gone.
    EXPECT_EQ(manager.GetNextUnlock(false)->clientID, "A");
}

TEST_F(CosmeticManagerTest, IdsOutsideTheCatalogueAreRefusedWithAnErrorAndChangeNothing) {
    CosmeticManager& manager = Start({DEFAULT, "A"}, DocumentInOrder({DEFAULT, "A"}));
    // One counter for both events: a refused unlock or skip must announce nothing to its
    // listeners.
    int events = 0;
    Subscription unlocked = UnlockManager::CosmeticUnlocked.Subscribe([&events](const std::string&) { ++events; });
    Subscription skipped = UnlockManager::CosmeticSkipped.Subscribe([&events](const std::string&) { ++events; });
    testsupport::LogCapture log;

    // Asks for equipping too, so the check at the end also proves that a refused id does not
    // replace the current cosmetic.
    manager.UnlockItemWithClientID("Z", true);
    EXPECT_TRUE(log.Contains("Z  is not a valid unlock id"));
    manager.UnlockItemWithClientID("", false);
    EXPECT_TRUE(log.Contains("  is not a valid unlock id"));
    manager.SkipItemWithClientID("Z");
    EXPECT_TRUE(log.Contains("Z  is not a valid client id to skip"));
    EXPECT_TRUE(log.Any(platform::LogLevel::Error));

    EXPECT_EQ(events, 0);
    // The one unlock is the default, so none of the refused ids entered the list.
    EXPECT_EQ(manager.NumberOfUnlocks(), 1);
    EXPECT_FALSE(manager.HasSkippedCosmetic("Z"));
    EXPECT_EQ(manager.GetClientIDOfCurrentCosmetic(), DEFAULT);
}

}  // namespace
