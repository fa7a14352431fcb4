/*
 * Reads one item's count and gives 0 alike for a null inventory, absent balances and an unlisted
 * code.
 */
#include "server/requests/InventoryExtensions.h"

#include "server/requests/Inventory.h"

namespace TBServer::Requests {

int32_t InventoryExtensions::GetInventoryItemBalance(const std::shared_ptr<Inventory>& inventory,
                                                     const std::string& itemCode) {
    if (inventory == nullptr || !inventory->balances) return 0;
    const auto entry = inventory->balances->find(itemCode);
    // With balances of {"hat": 3}, "hat" gives 3 and "boot" gives 0.
    return entry != inventory->balances->end() ? entry->second : 0;
}

}  // namespace TBServer::Requests
