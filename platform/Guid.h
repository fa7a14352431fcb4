// Random (version 4) identifiers drawn from the engine's random source.
#pragma once

#include <string>

namespace platform {

class Guid {
public:
    // Lower-case "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
    static std::string NewGuid();
};

}  // namespace platform
