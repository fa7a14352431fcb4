// The data stream's fallback coordinates: where records go when the
// settings document has no data-stream group. Kept as a text asset.
#pragma once

#include <string_view>

namespace Content {

class DataStreamConfig {
public:
    static void Register();
    static std::string_view Text();
};

}  // namespace Content
