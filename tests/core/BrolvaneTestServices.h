// Handles to services whose classes are declared but not built yet: non-null,
// never dereferenced, so an access object sees its service as present.
#pragma once

#include <cstddef>
#include <memory>

namespace testsupport {

// Storage aligned for any type, so binding a reference to it is well-formed.
struct alignas(std::max_align_t) PlaceholderStorage {
    std::byte bytes[64]{};
};

template <class T>
std::shared_ptr<T> Placeholder() {
    auto owner = std::make_shared<PlaceholderStorage>();
    return std::shared_ptr<T>(owner, static_cast<T*>(static_cast<void*>(owner->bytes)));
}

// A value of a type that is declared only, for calls that pass it along
// without reading it.
template <class T>
const T& PlaceholderValue() {
    static const PlaceholderStorage storage;
    return *static_cast<const T*>(static_cast<const void*>(storage.bytes));
}

}  // namespace testsupport
