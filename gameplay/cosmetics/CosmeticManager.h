// The catalogue of cosmetics, in the order the remote settings give: which
// one is equipped, which comes next when the player cycles through the
// unlocked ones, and which is the next to award. Every unlock and skip is
// checked against the catalogue first; the saved state lives in the unlock
// state this object owns. Main thread only.
//
// Look-ups by id never fail: an id outside the catalogue yields the default
// cosmetic. Index look-ups outside their list answer the empty id, and the
// wrapping look-ups answer it for an empty list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "gameplay/cosmetics/CosmeticData.h"
#include "gameplay/cosmetics/UnlockManager.h"

namespace TBGameplay {

class CosmeticManager : public TBCore::Utils::MonoSingleton<CosmeticManager> {
public:
    using CosmeticList = std::vector<std::shared_ptr<CosmeticData>>;

    static constexpr const char* kTypeName = "TBGameplay.CosmeticManager";
    static constexpr const char* INVALID_UNLOCK_MESSAGE = "  is not a valid unlock id";
    static constexpr const char* INVALID_SKIP_MESSAGE = "  is not a valid client id to skip";

    // Set in the editor: the save sub-key, the authored catalogue and the
    // cosmetic every player owns.
    std::string m_subKey;
    CosmeticList m_cosmetics;
    std::shared_ptr<CosmeticData> m_defaultCosmetic;

    // Includes the default cosmetic and any id outside the catalogue.
    int NumberOfUnlocks() const;
    // The catalogue's length less one, at least 1.
    int NumberOfCosmetics() const;
    std::shared_ptr<CosmeticData> GetCosmeticFromClientID(const std::string& id) const;
    bool IsClientIDValid(const std::string& id) const;
    CosmeticList GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const;
    // With the flag, the entries that are unlocked or skipped.
    CosmeticList GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const;
    std::string ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const;
    std::string ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const;

    std::shared_ptr<CosmeticData> GetEquippedCosmetic() const;
    // The template path of the equipped cosmetic; empty without one.
    std::string GetEquipped() const;
    std::string GetClientIDOfCurrentCosmetic() const;
    // -1 when the equipped cosmetic is not in the list.
    int GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const;
    int GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const;
    // Neighbours of the equipped cosmetic among the unlocked ones, wrapping.
    std::string GetNextCosmeticID() const;
    std::string GetPreviousCosmeticID() const;
    std::shared_ptr<CosmeticData> GetNextCosmetic() const;
    // The neighbour among the unlocked or skipped ones, wrapping.
    std::string GetNextSkippableCosmeticID() const;
    std::shared_ptr<CosmeticData> GetNextSkippableCosmetic() const;
    void CycleForwardsThroughCosmetics();
    void CycleBackwardThroughCosmetics();
    // Only an unlocked id is equipped.
    void EquipCosmetic(const std::string& id);

    // An id outside the catalogue is refused with an error log.
    void UnlockItemWithClientID(const std::string& id, bool equip);
    void SkipItemWithClientID(const std::string& id);
    bool HasUnlockedCosmetic(const std::string& id) const;
    bool HasSkippedCosmetic(const std::string& id) const;
    // Once every cosmetic has been seen, the skipped ones are offered again.
    void CheckSeenCosmetics();
    // The first cosmetic of the settings order that is neither unlocked nor
    // skipped, or the last when it is only skipped; none when the order is
    // empty or ends on an unlocked one. With ignoreAnyItemWithProgress, while
    // prize boxes and progress rewards are both on, a cosmetic with stored
    // progress counts as taken.
    std::shared_ptr<CosmeticData> GetNextUnlock(bool ignoreAnyItemWithProgress) const;
    // True for an empty or missing order.
    bool HasUnlockedAllItemsInCosmeticOrder() const;

    // Sorts the settings order (also in the document itself) and keeps only
    // the catalogue entries it names, in its order.
    void GameSettingsReceived();

    void Init() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string NeighbourID(const CosmeticList& list, int position, int step) const;
    static std::string ClientIDAt(const CosmeticList& list, int index);
    static int IndexOfAsset(const CosmeticList& list, const std::shared_ptr<CosmeticData>& asset);

    // Empty until the catalogue starts and loads it.
    std::unique_ptr<UnlockManager> m_cosmeticManager = std::make_unique<UnlockManager>();
    TBCore::Events::Subscription m_settingsUpdated;
};

}  // namespace TBGameplay
