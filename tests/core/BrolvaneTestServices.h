// Handles to services whose classes are declared but not built yet: non-null,
// never dereferenced, so an access object sees its service as present.
#pragma once

#include <memory>

namespace testsupport {

template <class T>
std::shared_ptr<T> Placeholder() {
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, static_cast<T*>(static_cast<void*>(owner.get())));
}

// A value of a type that is declared only, for calls that pass it along
// without reading it.
template <class T>
const T& PlaceholderValue() {
    static const int storage = 0;
    return *static_cast<const T*>(static_cast<const void*>(&storage));
}

}  // namespace testsupport
