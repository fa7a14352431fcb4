// The opponents' names: the plain list and the restricted one.
#pragma once

#include <array>

namespace RandomAINames {

extern const std::array<const char*, 255> NAMES;
extern const std::array<const char*, 270> RESTRICTED_NAMES;

}  // namespace RandomAINames
