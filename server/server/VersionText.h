// Dotted numeric application versions ("1.2.2.1135"), compared part by part.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace TBServer::Server {

class VersionText {
public:
    // Two to four non-negative decimal parts (major, minor, build,
    // revision) separated by "."; surrounding white space is ignored. None
    // for anything else.
    static std::optional<std::vector<int>> Parse(std::string_view text);
    // Negative, zero or positive as a is lower, equal or greater. A version
    // lacking a part is lower than an equal one that has it.
    static int Compare(const std::vector<int>& a, const std::vector<int>& b);
};

}  // namespace TBServer::Server
