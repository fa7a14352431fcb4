/*
 * Extends the base document's field table with the list of level ids, built once on first use.
 */
#include "game/server/LevelOrder.h"

namespace GameRequests {

using namespace TBServer::Requests;

const FieldTable& LevelOrder::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("ordered_level_ids", &LevelOrder::orderedLevelIDs),
                                  });
    return table;
}

}  // namespace GameRequests
