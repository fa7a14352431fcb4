/*
 * Maps the keys of the purchase record and of the mutation history to their members, one table for
 * each class.
 */
#include "server/requests/Purchase.h"

namespace TBServer::Requests {

const FieldTable& Purchase::Fields() {
    // Starting from the document's table keeps its fields mapped beside these two. The static is
    // built on the first call and shared by all purchases.
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("product_code", &Purchase::productCode).Named("productCode"),
                                      MapField("is_restore", &Purchase::isRestore).Named("isRestore"),
                                  });
    return table;
}

const FieldTable& MutationHistoryData::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("current_mutation_index", &MutationHistoryData::currentMutationIndex)
                                          .Named("currentMutationIndex"),
                                  });
    return table;
}

}  // namespace TBServer::Requests
