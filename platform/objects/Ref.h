// A weak handle to a scene object: reads null once the target is destroyed.
// Hold one to touch a component or object across frames; a plain pointer or
// reference only borrows for the length of a call.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/objects/Object.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    // The target, or null once it is destroyed (or when never set).
    T* Get() const { return (m_liveness && m_liveness->alive) ? m_target : nullptr; }

    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset(T* target = nullptr) {
        m_target = target;
        m_liveness = target ? static_cast<const Object*>(target)->GetLiveness() : nullptr;
    }

    // Compared by what they read now: two handles to destroyed targets are
    // equal (both null).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_target = nullptr;
    std::shared_ptr<const detail::Liveness> m_liveness;
};

}  // namespace platform
