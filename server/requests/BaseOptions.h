// The arguments every catalogue request shares: paging, sorting, filtering
// and a search text, plus how the queue may treat the request (its cache
// time-out and request group). Subclasses add their own arguments by
// overriding UpdateArgs and calling this class's version first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {

class BaseOptions {
public:
    static constexpr int32_t DEFAULT_LIMIT = 1000;

    BaseOptions() = default;
    virtual ~BaseOptions() = default;

    // Adds "limit"; then "sort_by", "hits_size", "order_size",
    // "query_text" and "filter_by" when each is set.
    virtual void UpdateArgs(TBCore::Utils::JsonTable& args) const;

    int32_t limit = DEFAULT_LIMIT;
    // Sent only when 0 or more.
    int32_t hitsSize = -1;
    int32_t orderSize = -1;
    // Sent only when not none.
    std::optional<std::string> sortBy = std::string("new");
    std::optional<std::string> filterBy;
    std::optional<std::string> queryText;
    // Milliseconds; 0 means a cached answer is never fresh.
    int32_t cacheTimeOut = 0;
    // Empty: the request belongs to no group.
    std::string requestGroupId;
};

}  // namespace TBServer::Requests
