/*
 * Fills the process-wide factory with the framework's server-object classes, so that a type name
 * from the back end can be turned into an instance. RegisterFrameworkServerObjects registers the
 * player and the game settings itself, hands the shop, inventory and cross-promotion classes to a
 * file-local helper, and ends with the consent record. It has to run before answers are turned
 * into objects, since CreateInstance returns null for a name not yet registered.
 */
#include "server/objects/FrameworkServerObjects.h"

#include "server/objects/ServerObjectFactory.h"
#include "server/player/Player.h"
#include "server/requests/Bank.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/requests/Currency.h"
#include "server/requests/Inventory.h"
#include "server/requests/InventoryItem.h"
#include "server/requests/Product.h"
#include "server/requests/ProductSpecialOffer.h"
#include "server/requests/Purchase.h"
#include "server/requests/PurchaseRule.h"
#include "server/requests/GDPRConsentRecord.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBServer::Server {

namespace {

// Each call default-constructs one instance to build its key map, so a class added here needs a
// default constructor and must derive from ServerObjectDocument, or the template does not compile.
void RegisterEconomyAndCrossPromotionTypes() {
    using namespace Requests;
    ServerObjectFactory::RegisterType<Product>(Product::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<Purchase>(Purchase::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<Bank>(Bank::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<Currency>(Currency::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<ProductCategory>(ProductCategory::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<InventoryItem>(InventoryItem::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<Inventory>(Inventory::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<InventoryGroup>(InventoryGroup::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<InventoryCategory>(InventoryCategory::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<PurchaseRule>(PurchaseRule::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<ItemRarity>(ItemRarity::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<MutationHistoryData>(MutationHistoryData::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<ProductSpecialOffer>(ProductSpecialOffer::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<CrossPromotionAd>(CrossPromotionAd::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<CrossPromotionLocationInfo>(CrossPromotionLocationInfo::OBJECT_TYPE);
}

}  // namespace

// Calling this again changes nothing, because each name is then taken and RegisterType returns
// before storing anything. A framework class whose name the game took first is not stored either,
// so GetObjectType finds no entry for it through this call.
void RegisterFrameworkServerObjects() {
    // One line per type, in the back end's order, as each class is built:
    //     ServerObjectFactory::RegisterType<Player>("player");
    ServerObjectFactory::RegisterType<Requests::Player>(Requests::Player::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<TBGameSettings::GameSettings::GameSettings>(
        TBGameSettings::GameSettings::GameSettings::OBJECT_TYPE);
    RegisterEconomyAndCrossPromotionTypes();
    ServerObjectFactory::RegisterType<Requests::GDPRConsentRecord>(Requests::GDPRConsentRecord::OBJECT_TYPE);
}

}  // namespace TBServer::Server
