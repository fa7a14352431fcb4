// The caller's own economy: "bank" and "inventory" answer the player's bank
// and inventory objects, and "partial-online-data" applies an uploaded queue
// of ledger changes to them. A change whose "mutation_index" is not above the
// last one applied is skipped, so a resent upload changes nothing twice. The
// answer's first hit is the "mutation_history_data" object with the last
// applied index, followed by the objects named in "returned_object_types".
// Amounts are 64-bit; a change that would overflow a balance refuses the
// whole upload with 400 and applies none of it. A player's bank starts with
// STARTING_COINS under CURRENCY_COINS. State lives in memory, per player.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class EconomyEndpoint {
public:
    static constexpr const char* BANK = "bank";
    static constexpr const char* INVENTORY = "inventory";
    static constexpr const char* PARTIAL_ONLINE_DATA = "partial-online-data";
    static constexpr const char* CURRENCY_COINS = "coin";
    static constexpr int64_t STARTING_COINS = 1000;

    Endpoint DescribeBank();
    Endpoint DescribeInventory();
    Endpoint DescribePartialOnlineData();

private:
    struct Wallet {
        std::map<std::string, int64_t> balances;
        std::map<std::string, int64_t> items;
        int64_t lastMutationIndex = -1;
        int64_t updatedOn = 0;
    };

    Answer GetBank(const EndpointCall& call);
    Answer GetInventory(const EndpointCall& call);
    Answer ApplyChanges(const EndpointCall& call);

    // The caller's wallet; the lock must be held.
    Wallet& WalletOf(const std::string& playerId);
    static void Touch(Wallet& wallet);
    static TBCore::Utils::JsonTable BankObject(const std::string& playerId, const Wallet& wallet);
    static TBCore::Utils::JsonTable InventoryObject(const std::string& playerId, const Wallet& wallet);

    std::mutex m_mutex;
    std::map<std::string, Wallet> m_wallets;
};

}  // namespace backend
