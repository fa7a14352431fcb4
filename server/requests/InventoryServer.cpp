/*
 * Sends the inventory and the item catalogue requests and turns their answers into delegate calls.
 * Each request carries a cache time, the wrapper's request group and three callbacks, for failure,
 * a fetched answer and a cached one. Inventory answers go on to the delegate as they came, while
 * catalogue answers are first unpacked into four typed lists.
 */
#include "server/requests/InventoryServer.h"

#include <utility>

#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/requests/Economy.h"
#include "server/requests/HitList.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryItem.h"

namespace TBServer::Requests {

using Server::CacheSearchCriteria;

InventoryServer::InventoryServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void InventoryServer::GetInventory(int32_t cacheTime) {
    BaseOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = GetRequestGroup();
    // Inventory is given both as the main criteria and as the only entry of the list that follows.
    // The fetched and cached answers keep separate callbacks, so the delegate can tell them apart.
    Economy::GetInventory(options, CacheSearchCriteria::Make<Inventory>(), {CacheSearchCriteria::Make<Inventory>()},
                          FailureWhileAlive([this] { FailedInventory(); }),
                          WhileAlive([this](auto handler) { InventorySuccess(std::move(handler)); }),
                          WhileAlive([this](auto handler) { InventoryCacheSuccess(std::move(handler)); }));
}

void InventoryServer::GetInventoryItems(int32_t cacheTime) {
    BaseOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = GetRequestGroup();
    // Items are the main criteria and come back as hits; the three classes in the list are read as
    // helper objects. Fetched and cached answers share one handler, so the delegate cannot tell
    // which it was given.
    Economy::GetInventoryItems(
        options, CacheSearchCriteria::Make<InventoryItem>(),
        {CacheSearchCriteria::Make<InventoryGroup>(), CacheSearchCriteria::Make<InventoryCategory>(),
         CacheSearchCriteria::Make<ItemRarity>()},
        FailureWhileAlive([this] { FailedInventoryItems(); }),
        WhileAlive([this](auto handler) { SetInventoryItems(std::move(handler)); }),
        WhileAlive([this](auto handler) { SetInventoryItems(std::move(handler)); }));
}

// The handler is passed on unchecked, so a null one reaches the delegate.
void InventoryServer::InventorySuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->InventorySuccess(std::move(handler));
}

void InventoryServer::InventoryCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->InventoryCacheSuccess(std::move(handler));
}

void InventoryServer::FailedInventory() {
    m_delegate->FailedInventory();
}

void InventoryServer::SetInventoryItems(std::shared_ptr<ResponseObjectHandler> handler) {
    // A null handler still leads to a delegate call, with four empty lists, and not to the failure
    // call.
    if (handler == nullptr) {
        m_delegate->SetInventoryItems({}, {}, {}, {});
        return;
    }
    // The handler is read by all four arguments, whose evaluation order is not fixed, so none of
    // them may move from it. HitList keeps null entries, so the items need a null check each.
    m_delegate->SetInventoryItems(HitList<InventoryItem>(handler), handler->GetHelperObjects<InventoryGroup>(),
                                  handler->GetHelperObjects<InventoryCategory>(),
                                  handler->GetHelperObjects<ItemRarity>());
}

void InventoryServer::FailedInventoryItems() {
    m_delegate->FailedInventoryItems();
}

}  // namespace TBServer::Requests
