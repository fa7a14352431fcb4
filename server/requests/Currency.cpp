/*
 * Maps the server's currency keys to the members of Currency, on top of the document's own fields.
 */
#include "server/requests/Currency.h"

namespace TBServer::Requests {

const FieldTable& Currency::Fields() {
    // A function-local static is built on first use, so the parent table is ready whatever order
    // the source files are initialised in.
    static const FieldTable table(
        ServerObjectDocument::Fields(),
        {
            MapField("purchase_rules", &Currency::purchaseRules).Named("purchaseRules"),
            MapField("name", &Currency::name),
            MapField("plural", &Currency::plural),
            MapField("code", &Currency::code),
            MapField("gifted_at_registration", &Currency::giftedAtRegistration).Named("giftedAtRegistration"),
            MapField("image_url", &Currency::imageUrl).Named("imageUrl"),
        });
    return table;
}

}  // namespace TBServer::Requests
