/*
 * Collects cloneable types in one list, in order of registration.
 */
#include "platform/Cloneable.h"

namespace platform {

namespace {

std::vector<CloneableType>& Registry() {
    // Built on first use, so registration during static initialisation finds it ready.
    static std::vector<CloneableType> types;
    return types;
}

}  // namespace

const std::vector<CloneableType>& CloneableTypes() { return Registry(); }

namespace detail {

bool RegisterCloneableType(const CloneableType& type) {
    Registry().push_back(type);
    return true;
}

}  // namespace detail

}  // namespace platform
