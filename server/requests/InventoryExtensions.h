// Look-ups over the player's inventory that never fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace TBServer::Requests {

class Inventory;

class InventoryExtensions {
public:
    // The count under the item code; 0 without balances or that entry.
    static int32_t GetInventoryItemBalance(const std::shared_ptr<Inventory>& inventory, const std::string& itemCode);
};

}  // namespace TBServer::Requests
