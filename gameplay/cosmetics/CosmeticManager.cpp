/*
 * Joins three sources: the catalogue in m_cosmetics, the order in the settings document and the
 * saved state behind m_cosmeticManager. Start first sorts and filters the catalogue by the order,
 * then configures the saved state; later settings updates repeat only the first part. Look-ups
 * build a fresh list from the catalogue and the saved state at each call, so positions are valid
 * only for the list they were taken from. Unlocks and skips go through the id check to the saved
 * state and end in CheckSeenCosmetics.
 */
#include "gameplay/cosmetics/CosmeticManager.h"

#include <algorithm>

#include "core/tamble/Tamble.h"
#include "gameplay/cosmetics/CosmeticAwardSources.h"
#include "gameplay/savedata/BucketGameplaySubmodule.h"
#include "platform/frame/Log.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBGameplay {

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsEvents;
using OrderableClientID = GameSettings::CosmeticSettings::OrderableClientID;
using Order = std::vector<std::shared_ptr<OrderableClientID>>;

// The document's order, or null when the document has none.
Order* CurrentOrder() {
    const std::shared_ptr<GameSettings> settings = Tamble::GetGameSettings();
    if (settings == nullptr || settings->gameplaySettings == nullptr) return nullptr;
    const auto& cosmetics = settings->gameplaySettings->cosmeticSettings;
    if (cosmetics == nullptr || !cosmetics->cosmeticOrder) return nullptr;
    // The pointer reaches into the settings document and owns nothing, so callers use it at once
    // and do not keep it.
    return &*cosmetics->cosmeticOrder;
}

std::string IdOf(const OrderableClientID& record) { return record.clientID.value_or(""); }

}  // namespace

void CosmeticManager::Init() {
    m_settingsUpdated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { GameSettingsReceived(); });
}

void CosmeticManager::Start() {
    // Applies settings that are already loaded, since their update event may have been raised
    // before this object subscribed.
    GameSettingsReceived();
    m_cosmeticManager->ConfigureSystem(m_defaultCosmetic == nullptr ? "" : m_defaultCosmetic->clientID, m_subKey);
}

void CosmeticManager::OnDestroy() {
    // The handler captures this object, so it must be detached before the object goes away.
    m_settingsUpdated.Unsubscribe();
    MonoSingleton::OnDestroy();
}

void CosmeticManager::GameSettingsReceived() {
    Order* order = CurrentOrder();
    if (order == nullptr) return;
    // Records that were not tables carry no id to order by.
    std::erase(*order, nullptr);
    // The comparison dereferences both records, so the nulls must be gone by now. The stable sort
    // leaves records that compare equal in their document order.
    std::stable_sort(order->begin(), order->end(),
                     [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
    // The outer loop follows the order and the inner one the catalogue, so entries A, B, C under
    // the order C, A become C, A. The result is collected separately because m_cosmetics is
    // searched again for each record.
    CosmeticList catalogue;
    for (const auto& record : *order) {
        const std::string id = IdOf(*record);
        for (const auto& cosmetic : m_cosmetics) {
            if (cosmetic != nullptr && cosmetic->clientID == id) catalogue.push_back(cosmetic);
        }
    }
    m_cosmetics = std::move(catalogue);
}

int CosmeticManager::NumberOfUnlocks() const { return m_cosmeticManager->NumberOfCosmeticsUnlocked(); }

// The cast to int comes before the subtraction, so an empty catalogue gives -1, raised to 1,
// instead of an unsigned wrap-around.
int CosmeticManager::NumberOfCosmetics() const { return std::max(static_cast<int>(m_cosmetics.size()) - 1, 1); }

std::shared_ptr<CosmeticData> CosmeticManager::GetCosmeticFromClientID(const std::string& id) const {
    for (const auto& cosmetic : m_cosmetics) {
        if (cosmetic != nullptr && cosmetic->clientID == id) return cosmetic;
    }
    // This is null when no default cosmetic was set, which is why GetEquipped tests the result
    // before reading the template path.
    return m_defaultCosmetic;
}

bool CosmeticManager::IsClientIDValid(const std::string& id) const {
    if (id.empty()) return false;
    return std::any_of(m_cosmetics.begin(), m_cosmetics.end(),
                       [&id](const auto& cosmetic) { return cosmetic != nullptr && cosmetic->clientID == id; });
}

CosmeticManager::CosmeticList CosmeticManager::GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const {
    // The unfiltered list can hold null entries from the authored catalogue; the filtered one
    // below cannot.
    if (!onlyIncludeUnlocked) return m_cosmetics;
    CosmeticList unlocked;
    for (const auto& cosmetic : m_cosmetics) {
        if (cosmetic != nullptr && HasUnlockedCosmetic(cosmetic->clientID)) unlocked.push_back(cosmetic);
    }
    return unlocked;
}

CosmeticManager::CosmeticList CosmeticManager::GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const {
    if (!onlyIncludeUnlocked) return m_cosmetics;
    CosmeticList available;
    for (const auto& cosmetic : m_cosmetics) {
        if (cosmetic == nullptr) continue;
        if (HasUnlockedCosmetic(cosmetic->clientID) || HasSkippedCosmetic(cosmetic->clientID)) {
            available.push_back(cosmetic);
        }
    }
    return available;
}

std::string CosmeticManager::ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const {
    return ClientIDAt(GetAllCosmeticsInGame(onlyIncludeUnlocked), index);
}

std::string CosmeticManager::ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const {
    return ClientIDAt(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), index);
}

std::shared_ptr<CosmeticData> CosmeticManager::GetEquippedCosmetic() const {
    return GetCosmeticFromClientID(m_cosmeticManager->GetCurrentCosmetic());
}

std::string CosmeticManager::GetEquipped() const {
    const std::shared_ptr<CosmeticData> equipped = GetEquippedCosmetic();
    return equipped == nullptr ? "" : equipped->model;
}

std::string CosmeticManager::GetClientIDOfCurrentCosmetic() const { return m_cosmeticManager->GetCurrentCosmetic(); }

int CosmeticManager::GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const {
    // Both calls must use the same flag as the list the caller will index, because a cosmetic's
    // position among the unlocked ones differs from its position in the whole catalogue.
    return IndexOfAsset(GetAllCosmeticsInGame(onlyIncludeUnlocked), GetEquippedCosmetic());
}

int CosmeticManager::GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const {
    return IndexOfAsset(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), GetEquippedCosmetic());
}

std::string CosmeticManager::GetNextCosmeticID() const {
    return NeighbourID(GetAllCosmeticsInGame(true), GetIndexBasedOnCurrentEquipped(true), 1);
}

std::string CosmeticManager::GetPreviousCosmeticID() const {
    return NeighbourID(GetAllCosmeticsInGame(true), GetIndexBasedOnCurrentEquipped(true), -1);
}

std::shared_ptr<CosmeticData> CosmeticManager::GetNextCosmetic() const {
    return GetCosmeticFromClientID(GetNextCosmeticID());
}

std::string CosmeticManager::GetNextSkippableCosmeticID() const {
    return NeighbourID(GetAllSkippableCosmeticsInGame(true), GetIndexBasedOnSkippableEquipped(true), 1);
}

std::shared_ptr<CosmeticData> CosmeticManager::GetNextSkippableCosmetic() const { return GetNextCosmetic(); }

void CosmeticManager::CycleForwardsThroughCosmetics() { m_cosmeticManager->Equip(GetNextCosmeticID()); }

void CosmeticManager::CycleBackwardThroughCosmetics() { m_cosmeticManager->Equip(GetPreviousCosmeticID()); }

void CosmeticManager::EquipCosmetic(const std::string& id) { m_cosmeticManager->Equip(id); }

void CosmeticManager::UnlockItemWithClientID(const std::string& id, bool equip) {
    if (!IsClientIDValid(id)) {
        platform::Log::Error(id + INVALID_UNLOCK_MESSAGE);
        return;
    }
    m_cosmeticManager->UnlockItemWithClientID(id, equip);
    // Runs after the state has changed, as this unlock may be the one that completes the seen
    // cosmetics.
    CheckSeenCosmetics();
}

void CosmeticManager::SkipItemWithClientID(const std::string& id) {
    if (!IsClientIDValid(id)) {
        platform::Log::Error(id + INVALID_SKIP_MESSAGE);
        return;
    }
    m_cosmeticManager->SkipItemWithClientID(id);
    CheckSeenCosmetics();
}

bool CosmeticManager::HasUnlockedCosmetic(const std::string& id) const {
    return m_cosmeticManager->HasUnlockedItem(id);
}

bool CosmeticManager::HasSkippedCosmetic(const std::string& id) const {
    return m_cosmeticManager->HasSkippedItem(id);
}

void CosmeticManager::CheckSeenCosmetics() {
    const int seen = m_cosmeticManager->GetSeenCosmeticCount();
    // The test for 0 keeps an empty catalogue, where both counts are 0, from passing as completely
    // seen.
    if (seen == 0 || seen != static_cast<int>(m_cosmetics.size())) return;
    for (const auto& cosmetic : m_cosmetics) {
        // With 5 entries, all seen and 2 of them skipped, those 2 are taken off the seen ones. The
        // loop still needs the skipped state to find them, so that state is cleared only
        // afterwards.
        if (cosmetic != nullptr && HasSkippedCosmetic(cosmetic->clientID)) {
            m_cosmeticManager->RemoveFromSeenCosmetics(cosmetic->clientID);
        }
    }
    m_cosmeticManager->ClearSkippedItems();
}

std::shared_ptr<CosmeticData> CosmeticManager::GetNextUnlock(bool ignoreAnyItemWithProgress) const {
    const Order* order = CurrentOrder();
    if (order == nullptr || order->empty()) return nullptr;
    const bool progressTakes = CosmeticAwardSources::IsPrizeBoxEnabled() &&
                               CosmeticAwardSources::IsProgressRewardEnabled() && ignoreAnyItemWithProgress;
    const int last = static_cast<int>(order->size()) - 1;
    // The walk starts at the saved index, so records before it are not considered. An index
    // outside the order means there is nothing to award.
    int i = Tamble::GetInt(BucketGameplaySubmodule::COSMETIC_UNLOCK_INDEX, 0);
    if (i < 0 || i > last) return nullptr;

    bool unlocked = false;
    for (;; ++i) {
        const std::string id = IdOf(*(*order)[static_cast<size_t>(i)]);
        // Progress sets both flags below: the walk passes over such a cosmetic, and if it is the
        // last record the result is none.
        const bool inProgress = progressTakes && CosmeticAwardSources::GetRewardProgress(id) > 0.0f;
        unlocked = HasUnlockedCosmetic(id) || inProgress;
        const bool skipped = HasSkippedCosmetic(id) || inProgress;
        // Stops at the first free record or at the last one, which keeps i inside the order. With
        // A unlocked, B skipped and C free, a start at 0 ends on C. If C is only skipped it is
        // still returned; if it is unlocked, the test after the loop returns none.
        if (!(unlocked || skipped) || i == last) break;
    }
    if (unlocked) return nullptr;
    return GetCosmeticFromClientID(IdOf(*(*order)[static_cast<size_t>(i)]));
}

bool CosmeticManager::HasUnlockedAllItemsInCosmeticOrder() const {
    const Order* order = CurrentOrder();
    if (order == nullptr) return true;
    return std::all_of(order->begin(), order->end(), [this](const auto& record) {
        // A null record counts as unlocked, so it cannot hold the answer at false.
        return record == nullptr || HasUnlockedCosmetic(IdOf(*record));
    });
}

std::string CosmeticManager::NeighbourID(const CosmeticList& list, int position, int step) const {
    if (list.empty()) return "";
    const int size = static_cast<int>(list.size());
    // In a list of 3, position 2 with step 1 gives 3 and wraps to 0, and position 0 with step -1
    // wraps to 2. A position of -1, for an equipped cosmetic outside the list, leads forwards to 0
    // and backwards through -2 to 2.
    int neighbour = position + step;
    if (neighbour >= size) neighbour = 0;
    if (neighbour < 0) neighbour = size - 1;
    return ClientIDAt(list, neighbour);
}

std::string CosmeticManager::ClientIDAt(const CosmeticList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return "";
    const auto& cosmetic = list[static_cast<size_t>(index)];
    return cosmetic == nullptr ? "" : cosmetic->clientID;
}

int CosmeticManager::IndexOfAsset(const CosmeticList& list, const std::shared_ptr<CosmeticData>& asset) {
    // Compares pointers, not ids, so a default cosmetic is found only if that same object is also
    // in the list.
    const auto found = std::find(list.begin(), list.end(), asset);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

}  // namespace TBGameplay
