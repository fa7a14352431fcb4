/*
 * Adds the keys "balances" and "player_id" to the field table inherited from ServerObjectDocument;
 * the table is built once, on the first call.
 */
#include "server/requests/Inventory.h"

namespace TBServer::Requests {

const FieldTable& Inventory::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("balances", &Inventory::balances),
                                      MapField("player_id", &Inventory::playerID).Named("playerID"),
                                  });
    return table;
}

}  // namespace TBServer::Requests
