#include "core/utils/tasks/ListExtensions.h"

#include <climits>

namespace TBCore::Utils {

size_t ListExtensions::DrawIndexBelow(size_t count) {
    // The engine draws ints; lists beyond that range only ever see its first
    // INT_MAX elements, which no list of the game comes near.
    const int bound = count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    return static_cast<size_t>(platform::Random::Range(0, bound));
}

}  // namespace TBCore::Utils
