/*
 * Maps a purchase rule's three keys, leaving out the document's table and overriding its partial
 * parsing with an empty body.
 */
#include "server/requests/PurchaseRule.h"

namespace TBServer::Requests {

const FieldTable& PurchaseRule::Fields() {
    static const FieldTable table({
        MapField("product_code", &PurchaseRule::productCode).Named("productCode"),
        MapField("multiplier", &PurchaseRule::multiplier),
        MapField("quantity", &PurchaseRule::quantity),
    });
    return table;
}

void PurchaseRule::ParseResponePartial(const TBCore::Utils::JsonTable&, bool) {}

}  // namespace TBServer::Requests
