// Typed look-ups are kept between calls: they must follow every component
// that comes or goes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/objects/Lifetime.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Checks that typed look-ups, on one object and across the world, give current answers after
// components are added, destroyed at once or destroyed at the end of a frame. Special derives from
// Marker, so a look-up by the base has to find the derived type too, while Other matches neither.
// Both tests repeat the same question after a change, so an answer left over from an earlier call
// fails the comparison.
struct Marker : Component {};
struct Special : Marker {};
struct Other : Component {};

}  // namespace

TEST(ComponentLookup, GetComponentFollowsComponentsAddedAndRemoved) {
    testsupport::TestEngine engine;
    GameObject& object = GameObject::Create("Holder");
    object.AddComponent<Other>();
    // Asking while no Marker exists creates an empty answer that the additions below have to
    // replace.
    EXPECT_EQ(object.GetComponent<Marker>(), nullptr);

    auto& first = object.AddComponent<Special>();
    auto& second = object.AddComponent<Marker>();
    EXPECT_EQ(object.GetComponent<Marker>(), &first);
    EXPECT_EQ(object.GetComponents<Marker>(), (std::vector<Marker*>{&first, &second}));
    EXPECT_EQ(object.GetComponents<Special>(), (std::vector<Special*>{&first}));

    // DestroyImmediate takes the first match away at once, so the next in order of addition moves
    // up without a Step.
    DestroyImmediate(first);
    EXPECT_EQ(object.GetComponent<Marker>(), &second);
    EXPECT_EQ(object.GetComponent<Special>(), nullptr);

    Destroy(second);
    EXPECT_EQ(object.GetComponent<Marker>(), &second);  // until the end of the frame
    engine.Step();
    EXPECT_EQ(object.GetComponent<Marker>(), nullptr);
    EXPECT_NE(object.GetComponent<Other>(), nullptr);
}

TEST(ComponentLookup, FindObjectsOfTypeFollowsComponentsAddedAndRemoved) {
    testsupport::TestEngine engine;
    auto& kept = GameObject::Create("Kept").AddComponent<Marker>();
    GameObject& doomed = GameObject::Create("Doomed");
    doomed.AddComponent<Special>();
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);

    Destroy(doomed);
    // The doomed object's Special goes with it when the frame ends, so the count of 2 falls to
    // kept alone.
    engine.Step();
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{&kept}));
    EXPECT_EQ(FindObjectOfType<Special>(), nullptr);

    auto& added = GameObject::Create("Added").AddComponent<Special>();
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{&kept, &added}));
    EXPECT_EQ(FindObjectOfType<Special>(), &added);
}
