// The inventory manager's wrapper of the inventory and item catalogue requests.
#pragma once

#include <memory>
#include <vector>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class InventoryItem;
class InventoryGroup;
class InventoryCategory;
class ItemRarity;

class InventoryServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.InventoryServer";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void InventorySuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void FailedInventory() = 0;
        // Items: one entry per hit, null where a hit is not an item.
        virtual void SetInventoryItems(std::vector<std::shared_ptr<InventoryItem>> items,
                                       std::vector<std::shared_ptr<InventoryGroup>> groups,
                                       std::vector<std::shared_ptr<InventoryCategory>> categories,
                                       std::vector<std::shared_ptr<ItemRarity>> rarities) = 0;
        virtual void FailedInventoryItems() = 0;
    };

    // The delegate is the owner, which outlives its wrapper.
    explicit InventoryServer(IDelegate& del);

    // cacheTime in milliseconds.
    void GetInventory(int32_t cacheTime);
    void GetInventoryItems(int32_t cacheTime);

private:
    void InventorySuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void FailedInventory();
    void SetInventoryItems(std::shared_ptr<ResponseObjectHandler> handler);
    void FailedInventoryItems();

    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
