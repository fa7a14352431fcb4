/*
 * Writes the shared request arguments into a table, leaving out the unset ones.
 */
#include "server/requests/BaseOptions.h"

namespace TBServer::Requests {

void BaseOptions::UpdateArgs(TBCore::Utils::JsonTable& args) const {
    args.Set("limit", limit);
    if (sortBy) args.Set("sort_by", *sortBy);
    // The default of -1 leaves the key out, while 0 is sent.
    if (hitsSize >= 0) args.Set("hits_size", hitsSize);
    if (orderSize >= 0) args.Set("order_size", orderSize);
    if (queryText) args.Set("query_text", *queryText);
    if (filterBy) args.Set("filter_by", *filterBy);
}

}  // namespace TBServer::Requests
