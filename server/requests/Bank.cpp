/*
 * Maps the "balances" entry of a bank record, on top of the fields every server document has.
 */
#include "server/requests/Bank.h"

namespace TBServer::Requests {

const FieldTable& Bank::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("balances", &Bank::balances),
                                  });
    return table;
}

}  // namespace TBServer::Requests
