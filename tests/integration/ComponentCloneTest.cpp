// Every cloneable component type of the libraries, copied by Instantiate:
// each declared reference of the copy points into the copy where the
// original's pointed into its own tree, and where it pointed outside the tree
// it still does. This program keeps every object file of the libraries, and
// each registers the cloneable types whose classes it sees, so every type of
// the libraries is registered here.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/Selectables.h"
#include "platform/objects/Transform.h"
#include "platform/ui/WidgetEvent.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::CloneableType;
using platform::Component;
using platform::GameObject;
using platform::Object;
using platform::ReferenceSlot;

// A reference of every kind a class can declare, so the check covers each
// kind whatever the libraries use.
class EveryReferenceKind : public platform::Cloneable<EveryReferenceKind> {
public:
    struct Part {
        platform::Ref<platform::Button> button;
        platform::Text* text = nullptr;

        static constexpr auto References() { return platform::ReferenceList(&Part::button, &Part::text); }
    };

    static constexpr auto References() {
        return platform::ReferenceList(&EveryReferenceKind::object, &EveryReferenceKind::image,
                                       &EveryReferenceKind::transform, &EveryReferenceKind::images,
                                       &EveryReferenceKind::part, &EveryReferenceKind::parts,
                                       &EveryReferenceKind::pressed);
    }

    platform::GameObject* object = nullptr;
    platform::Image* image = nullptr;
    platform::Transform* transform = nullptr;
    std::vector<platform::Ref<platform::Image>> images;
    Part part;
    std::vector<Part> parts;
    platform::WidgetEvent<> pressed;
};

std::string NameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 ? name.get() : type.name();
}

const CloneableType* Find(const std::type_info& type) {
    for (const CloneableType& entry : platform::CloneableTypes()) {
        if (*entry.type == type) return &entry;
    }
    return nullptr;
}

const GameObject& ObjectOf(const Object& object) {
    if (auto* component = dynamic_cast<const Component*>(&object)) return component->GetGameObject();
    return dynamic_cast<const GameObject&>(object);
}

const GameObject& RootOf(const Object& object) {
    const GameObject* root = &ObjectOf(object);
    while (root->GetParent() != nullptr) root = root->GetParent();
    return *root;
}

// Inactive, so nothing wakes: only copying and remapping run.
GameObject& InactiveRoot(const char* name) {
    GameObject& root = GameObject::Create(name);
    root.SetActive(false);
    return root;
}

// Something on holder the slot takes: holder itself for an object or a
// transform, else a component of the slot's type, or of the first cloneable
// type it accepts when its own type is not one (a listener's target).
Object* MakeTarget(ReferenceSlot& slot, GameObject& holder) {
    if (slot.TargetType() == typeid(GameObject) || slot.TargetType() == typeid(platform::Transform)) {
        return slot.Set(holder) ? &holder : nullptr;
    }
    if (const CloneableType* own = Find(slot.TargetType())) {
        Component& target = own->add(holder);
        return slot.Set(target) ? &target : nullptr;
    }
    for (const CloneableType& candidate : platform::CloneableTypes()) {
        Component& target = candidate.add(holder);
        if (slot.Set(target)) return &target;
        platform::DestroyImmediate(target);
    }
    return nullptr;
}

// Points every declared reference (lists get entries) at a target of its own
// on a new object under parent; answers the targets in walk order.
std::vector<const Object*> PointAll(Component& component, const CloneableType& type, GameObject& parent) {
    std::vector<const Object*> targets;
    type.forEachReference(component, true, [&](ReferenceSlot& slot) {
        GameObject& holder = GameObject::Create("Target " + std::to_string(targets.size()), &parent);
        targets.push_back(MakeTarget(slot, holder));
    });
    return targets;
}

std::vector<const Object*> ReadAll(Component& component, const CloneableType& type) {
    std::vector<const Object*> targets;
    type.forEachReference(component, false, [&](ReferenceSlot& slot) { targets.push_back(slot.Get()); });
    return targets;
}

std::vector<const CloneableType*> SortedTypes() {
    std::vector<const CloneableType*> types;
    for (const CloneableType& type : platform::CloneableTypes()) types.push_back(&type);
    std::sort(types.begin(), types.end(),
              [](const CloneableType* a, const CloneableType* b) { return NameOf(*a->type) < NameOf(*b->type); });
    return types;
}

std::string TestName(const ::testing::TestParamInfo<const CloneableType*>& info) {
    std::string name = NameOf(*info.param->type);
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    }
    return name;
}

class EveryCloneableType : public ::testing::TestWithParam<const CloneableType*> {
protected:
    const CloneableType& Type() const { return *GetParam(); }

    testsupport::TestEngine m_engine;
};

TEST_P(EveryCloneableType, CopyPointsItsReferencesIntoItsOwnTree) {
    GameObject& original = InactiveRoot("Original");
    Component& component = Type().add(original);
    const std::vector<const Object*> targets = PointAll(component, Type(), original);

    Component* copy = platform::Instantiate(component);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), *Type().type);
    const std::vector<const Object*> copied = ReadAll(*copy, Type());
    ASSERT_EQ(copied.size(), targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE("reference " + std::to_string(i));
        ASSERT_NE(targets[i], nullptr) << "no cloneable target can be pointed at";
        ASSERT_NE(copied[i], nullptr);
        EXPECT_EQ(&RootOf(*copied[i]), &copy->GetGameObject()) << "points into the original";
        EXPECT_EQ(ObjectOf(*copied[i]).GetName(), ObjectOf(*targets[i]).GetName());
        EXPECT_EQ(typeid(*copied[i]), typeid(*targets[i]));
    }
}

TEST_P(EveryCloneableType, CopyKeepsReferencesThatPointOutsideTheTree) {
    GameObject& outside = InactiveRoot("Outside");
    GameObject& original = InactiveRoot("Original");
    Component& component = Type().add(original);
    const std::vector<const Object*> targets = PointAll(component, Type(), outside);

    Component* copy = platform::Instantiate(component);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ReadAll(*copy, Type()), targets);
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryCloneableType, ::testing::ValuesIn(SortedTypes()), TestName);

// By name, so naming them here does not link them in: among them a type that
// nothing in this program uses.
TEST(CloneableTypes, RegistryHoldsTheComponentsOfEveryLibrary) {
    std::vector<std::string> names;
    for (const CloneableType& type : platform::CloneableTypes()) names.push_back(NameOf(*type.type));
    for (const char* expected : {"platform::Button", "TBCore::UI::PopUpInfo", "TBGDPR::UI::PopUpGDPR",
                                 "TBServer::UI::PopupForceUpgrade", "TBGameplay::UpgradeButton", "GameScreen",
                                 "ChaseCam"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

}  // namespace
