/*
 * Checks how BaseBehaviour records the cancel keys of its image requests, from the first request
 * through cancelling, destruction and copying. The tests send requests through one helper and read
 * the list back with GetImageRequests. A destroyed component can't be asked any more, so Owner
 * stores the list in a static while it is being destroyed. Tests that send requests set up a
 * Sandbox first, before any request can go out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"
#include "platform/frame/Engine.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/web/Web.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCore::Utils::BaseBehaviour;
using Keys = std::vector<std::string>;

// Notes what the base left recorded once its destruction handler ran.
struct Owner : platform::Cloneable<Owner, BaseBehaviour> {
    // The outer optional is empty until a destruction handler has run; the inner one is empty when
    // the owner had no list at all. A list that was emptied is therefore distinct from one that
    // never existed.
    static inline std::optional<std::optional<Keys>> s_keysAfterDestroy;
    void OnDestroy() override {
        // The base handler must run first, because the value noted is what its cancelling leaves
        // behind.
        BaseBehaviour::OnDestroy();
        s_keysAfterDestroy = GetImageRequests();
    }
};

// Requests go to the web-image service: keep them off the network and out
// of the real data folder.
struct Sandbox {
    // The body runs once every member is built, so the transport declared further down already
    // exists here.
    Sandbox() { platform::Web::SetTransport(fake); }
    testsupport::TempDataRoot root;
    std::shared_ptr<platform::FakeWebTransport> fake = std::make_shared<platform::FakeWebTransport>();
};

void Request(BaseBehaviour& owner, std::optional<std::string> cancelKey) {
    owner.ImageRequest("https://example.invalid/picture.png", nullptr, nullptr, nullptr, cancelKey, -1.0f);
}

TEST(BaseBehaviour, RecordsOwnerKeysInOrderWithRepeatsAndSkipsAMissingKey) {
    const Sandbox sandbox;
    Owner& owner = platform::GameObject::Create("owner").AddComponent<Owner>();
    EXPECT_FALSE(owner.GetImageRequests().has_value());

    // A missing key creates the list but adds nothing to it, whereas the empty string below is
    // recorded as a key like any other.
    Request(owner, std::nullopt);
    ASSERT_TRUE(owner.GetImageRequests().has_value()) << "the list exists from the first request on";
    EXPECT_EQ(*owner.GetImageRequests(), Keys{});

    Request(owner, "7");
    Request(owner, "");
    Request(owner, "7");
    EXPECT_EQ(*owner.GetImageRequests(), (Keys{"7", "", "7"}));

    owner.CancelRequests();
    EXPECT_EQ(*owner.GetImageRequests(), Keys{});
    // Cancelling again with nothing recorded must leave the list present and empty, not remove it.
    owner.CancelRequests();
    EXPECT_EQ(*owner.GetImageRequests(), Keys{});
}

TEST(BaseBehaviour, DestructionCancelsWhatWasRecorded) {
    const Sandbox sandbox;
    Owner& owner = platform::GameObject::Create("owner").AddComponent<Owner>();
    Request(owner, "a");
    Request(owner, "b");
    platform::Destroy(owner.GetGameObject());
    // Destroy waits for the frame, so without this step the handler would not have run yet.
    platform::Engine::Step(1.0f / 60.0f);

    ASSERT_TRUE(Owner::s_keysAfterDestroy.has_value());
    EXPECT_EQ(*Owner::s_keysAfterDestroy, Keys{});
}

TEST(BaseBehaviour, DestroyingAComponentThatNeverRequestedLeavesNoList) {
    Owner& owner = platform::GameObject::Create("owner").AddComponent<Owner>();
    platform::DestroyImmediate(owner);

    ASSERT_TRUE(Owner::s_keysAfterDestroy.has_value());
    // The handler ran, but destruction must not create a list where no request was made.
    EXPECT_FALSE(Owner::s_keysAfterDestroy->has_value());
}

TEST(BaseBehaviour, ACopyOwnsNoneOfTheOriginalsRequests) {
    const Sandbox sandbox;
    Owner& owner = platform::GameObject::Create("owner").AddComponent<Owner>();
    Request(owner, "a");

    platform::GameObject& copy = platform::Instantiate(owner.GetGameObject());
    Owner* copied = copy.GetComponent<Owner>();
    ASSERT_NE(copied, nullptr);
    // If the clone carried the key "a", destroying the clone would cancel a request that belongs
    // to the original.
    EXPECT_FALSE(copied->GetImageRequests().has_value());
    EXPECT_EQ(*owner.GetImageRequests(), Keys{"a"});
}

}  // namespace
