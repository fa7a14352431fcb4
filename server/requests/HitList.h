// The hits of an answer as a list of one class, one entry per position of
// the answer's order, null where a hit is missing or of another class.
#pragma once

#include <memory>
#include <vector>

#include "server/cache/ResponseObjectHandler.h"

namespace TBServer::Requests {

template <typename T>
std::vector<std::shared_ptr<T>> HitList(const std::shared_ptr<Server::ResponseObjectHandler>& handler) {
    std::vector<std::shared_ptr<T>> hits;
    if (handler == nullptr) return hits;
    const int count = handler->GetNumHits();
    hits.reserve(static_cast<size_t>(count));
    for (int position = 0; position < count; ++position) hits.push_back(handler->GetHitFromIndex<T>(position));
    return hits;
}

}  // namespace TBServer::Requests
