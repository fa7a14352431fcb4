// Hashing for maps keyed by std::string that are looked up by string_view
// without building a string.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace TBServer::Server {

struct StringHash {
    using is_transparent = void;
    // Not noexcept on purpose: libstdc++ then keeps each entry's hash beside
    // it, rather than hashing every key it passes on a look-up again. The
    // hash itself stays std::hash: some maps are walked in bucket order.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

}  // namespace TBServer::Server
