// Copying components for Instantiate of a live object, from one declaration.
//
// A component class that can be copied derives from Cloneable, naming itself
// and its base, and lists its object references once:
//     class Banner : public platform::Cloneable<Banner, Panel> {
//     public:
//         static constexpr auto References() { return platform::ReferenceList(&Banner::m_title, &Banner::m_close); }
//     private:
//         platform::Ref<platform::Text> m_title;
//         platform::Ref<platform::GameObject> m_close;
//         int m_shown = 0;
//     };
// The copy is made by the class's copy constructor (one that resets run-time
// state may be written by hand); then every declared reference, its bases'
// first, that points into the copied tree is pointed at the copy's
// counterpart. Fields that are not object references need no declaration.
//
// A declared reference is a Ref<T> or a T* (T a component, GameObject or
// Transform), a vector of them, or a struct or listener list that declares its
// own References() (see WidgetEvent). The class's header includes T's: every
// file that sees the class instantiates the copy and its registration.
//
// Each cloneable type registers itself, with a way to build it and to walk its
// references, so a check can cover every type; see CloneableTypes().
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"

namespace platform {

// A class's object references, as pointers to its data members.
template <class Owner, class... Fields>
struct ReferenceList {
    using OwnerType = Owner;
    constexpr explicit ReferenceList(Fields Owner::*... fields) : members(fields...) {}
    std::tuple<Fields Owner::*...> members;
};

// One declared reference seen without its type, for checks over every
// cloneable type.
class ReferenceSlot {
public:
    // The object referred to (a transform's game object); null when empty.
    virtual const Object* Get() const = 0;
    // False, leaving the slot as it was, when target is not of its type. A
    // transform slot takes a game object's transform.
    virtual bool Set(Object& target) = 0;
    virtual const std::type_info& TargetType() const = 0;

protected:
    ~ReferenceSlot() = default;
};

// A registered cloneable component type.
struct CloneableType {
    const std::type_info* type;
    // Adds one, default-made, to object.
    Component& (*add)(GameObject& object);
    // Visits every declared reference of component (which is of this type),
    // its bases' first. With addEntries, empty lists get two entries first.
    void (*forEachReference)(Component& component, bool addEntries, const std::function<void(ReferenceSlot&)>& visit);
};

// Every cloneable type whose class an object file of the program sees,
// registered before main from each such file (once), in no particular order.
// The program itself never reads it; a check that must see every type links
// every object file of the libraries, used or not.
const std::vector<CloneableType>& CloneableTypes();

namespace detail {

template <class T>
concept DeclaresReferences = requires { T::References(); };

template <class T>
concept ReferenceTarget =
    std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>;

template <class T>
inline constexpr bool kNotAReference = false;

template <class T, class Visitor>
void WalkReference(Ref<T>& ref, Visitor& visitor);
template <ReferenceTarget T, class Visitor>
void WalkReference(T*& pointer, Visitor& visitor);
template <class T, class Visitor>
void WalkReference(std::vector<T>& list, Visitor& visitor);
template <DeclaresReferences T, class Visitor>
void WalkReference(T& part, Visitor& visitor);
template <class T, class Visitor>
void WalkReference(T& field, Visitor& visitor);

template <class Owner, class Visitor, class... Fields>
void WalkReferenceList(Owner& owner, const ReferenceList<Owner, Fields...>& list, Visitor& visitor) {
    std::apply([&](auto... members) { (WalkReference(owner.*members, visitor), ...); }, list.members);
}

template <class T, class Visitor>
void WalkReference(Ref<T>& ref, Visitor& visitor) {
    visitor(ref);
}
template <ReferenceTarget T, class Visitor>
void WalkReference(T*& pointer, Visitor& visitor) {
    visitor(pointer);
}
template <class T, class Visitor>
void WalkReference(std::vector<T>& list, Visitor& visitor) {
    visitor.AddEntries(list);
    for (T& entry : list) WalkReference(entry, visitor);
}
template <DeclaresReferences T, class Visitor>
void WalkReference(T& part, Visitor& visitor) {
    WalkReferenceList(part, T::References(), visitor);
}
template <class T, class Visitor>
void WalkReference(T&, Visitor&) {
    static_assert(kNotAReference<T>,
                  "a declared reference is a Ref or pointer to a component, GameObject or Transform, a vector of "
                  "them, or a type that declares its own References()");
}

struct Remapper {
    const CloneMap& map;

    template <class Slot>
    void operator()(Slot& slot) const {
        slot = map.Map(slot);
    }
    template <class List>
    void AddEntries(List&) const {}
};

template <class T>
class RefSlot final : public ReferenceSlot {
public:
    explicit RefSlot(Ref<T>& ref) : m_ref(ref) {}
    const Object* Get() const override { return m_ref.Get(); }
    bool Set(Object& target) override {
        auto* typed = dynamic_cast<T*>(&target);
        if (typed == nullptr) return false;
        m_ref = typed;
        return true;
    }
    const std::type_info& TargetType() const override { return typeid(T); }

private:
    Ref<T>& m_ref;
};

template <class T>
class PointerSlot final : public ReferenceSlot {
public:
    explicit PointerSlot(T*& pointer) : m_pointer(pointer) {}
    const Object* Get() const override {
        if constexpr (std::is_same_v<T, Transform>) {
            return m_pointer != nullptr ? &m_pointer->GetGameObject() : nullptr;
        } else {
            return m_pointer;
        }
    }
    bool Set(Object& target) override {
        if constexpr (std::is_same_v<T, Transform>) {
            auto* object = dynamic_cast<GameObject*>(&target);
            if (object == nullptr) return false;
            m_pointer = &object->GetTransform();
        } else {
            auto* typed = dynamic_cast<T*>(&target);
            if (typed == nullptr) return false;
            m_pointer = typed;
        }
        return true;
    }
    const std::type_info& TargetType() const override { return typeid(T); }

private:
    T*& m_pointer;
};

struct SlotVisitor {
    bool addEntries;
    const std::function<void(ReferenceSlot&)>& visit;

    template <class T>
    void operator()(Ref<T>& ref) const {
        RefSlot<T> slot(ref);
        visit(slot);
    }
    template <class T>
    void operator()(T*& pointer) const {
        PointerSlot<T> slot(pointer);
        visit(slot);
    }
    template <class List>
    void AddEntries(List& list) const {
        if (addEntries && list.empty()) list.resize(2);
    }
};

bool RegisterCloneableType(CloneableType (*describe)());

template <class T>
Component& AddCloneable(GameObject& object) {
    return object.AddComponent<T>();
}

template <class T>
void ForEachCloneableReference(Component& component, bool addEntries,
                               const std::function<void(ReferenceSlot&)>& visit) {
    SlotVisitor visitor{addEntries, visit};
    T::ForEachReference(static_cast<T&>(component), visitor);
}

// Described once T is complete: the registration below is set up while T's
// class is still being defined.
template <class T>
CloneableType DescribeCloneable() {
    return {&typeid(T), &AddCloneable<T>, &ForEachCloneableReference<T>};
}

template <class T>
inline const bool kCloneableRegistered = RegisterCloneableType(&DescribeCloneable<T>);

// Names the registration, so every file that defines a class deriving from
// Cloneable<T> initialises it; answers true when evaluated at compile time.
template <class T>
constexpr bool RegistersCloneable() {
    if (std::is_constant_evaluated()) return true;
    return kCloneableRegistered<T>;
}

}  // namespace detail

template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using CloneableSelf = Derived;

    // A class deriving from Derived that does not declare itself cloneable
    // is not copied (Instantiate warns), rather than copied as a Derived.
    std::unique_ptr<Component> Clone() const override {
        if (typeid(*this) != typeid(Derived)) return nullptr;
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    void RemapReferences(const CloneMap& map) override {
        detail::Remapper remapper{map};
        ForEachReference(static_cast<Derived&>(*this), remapper);
    }

    // Every declared reference of component, its bases' first.
    template <class Visitor>
    static void ForEachReference(Derived& component, Visitor& visitor) {
        if constexpr (requires { typename Base::CloneableSelf; }) Base::ForEachReference(component, visitor);
        if constexpr (DeclaresOwnReferences()) detail::WalkReferenceList(component, Derived::References(), visitor);
    }

protected:
    using Base::Base;

private:
    static constexpr std::bool_constant<detail::RegistersCloneable<Derived>()> kRegistered{};

    // Not when Derived only inherits its base's list.
    static constexpr bool DeclaresOwnReferences() {
        if constexpr (detail::DeclaresReferences<Derived>) {
            return std::is_same_v<typename decltype(Derived::References())::OwnerType, Derived>;
        } else {
            return false;
        }
    }
};

}  // namespace platform
