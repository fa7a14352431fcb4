/*
 * Keeps the program-wide list of cloneable types, filled by registration calls.
 */
#include "platform/objects/Cloneable.h"

namespace platform {

namespace {

// Built on first use, so registrations during static initialisation find it ready.
std::vector<CloneableType>& Registry() {
    static std::vector<CloneableType> types;
    return types;
}

}  // namespace

const std::vector<CloneableType>& CloneableTypes() { return Registry(); }

namespace detail {

bool RegisterCloneableType(CloneableType (*describe)()) {
    Registry().push_back(describe());
    return true;
}

}  // namespace detail

}  // namespace platform
