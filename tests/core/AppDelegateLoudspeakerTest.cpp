// The application broadcast relay: native broadcasts become static events,
// whichever relay object receives them; start-up's memory-warning handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/broadcast/AppDelegateLoudspeaker.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Native.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using Relay = TBCore::Utils::AppDelegateLoudspeaker;

// Each test gets a fresh fixture and engine, but the relay's events are static and belong to no
// fixture. The tests therefore keep their subscriptions in locals, declared after the data the
// callbacks write to, so they are destroyed before that data.
class Loudspeaker : public ::testing::Test {
protected:
    Loudspeaker() { testsupport::UseMemoryStorage(); }

    // A relay object as start-up places it.
    static Relay& MakeRelay() { return platform::GameObject::Create(Relay::OBJECT_NAME).AddComponent<Relay>(); }

    // What the native side does: one message to the relay's object, handled next frame.
    void Broadcast(const std::string& entryPoint, const std::string& text = {}) {
        // The message is addressed by object name, so a relay made by MakeRelay or by start-up
        // must exist first. The step that follows delivers it, which lets callers assert straight
        // after Broadcast returns.
        platform::Native::SendMessage(Relay::OBJECT_NAME, entryPoint, text);
        m_engine.Step();
    }

    testsupport::TestEngine m_engine;
};

// Pairs an entry point with the event it should raise. The event is held by reference, so
// subscribing through the table reaches the relay's own static event, even when the row itself is
// const.
struct TextCase {
    const char* entryPoint;
    Relay::TextEvent& event;
};

// The same pairing for events without a payload, whose callbacks take no arguments.
struct SignalCase {
    const char* entryPoint;
    Relay::SignalEvent& event;
};

// Subscribes to all thirteen events before the first broadcast, then sends the entry points one at
// a time. Listening to everything at once is what exposes a broadcast that is wired to a
// neighbouring event.
TEST_F(Loudspeaker, EachEntryPointRaisesItsOwnEventOnceWithItsText) {
    MakeRelay();
    const TextCase textCases[] = {
        {"_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification",
         Relay::RegisteredForRemoteNotifications},
        {"_BroadcastUIApplicationDidReceiveRemoteNotificationNotification", Relay::ReceivedRemoteNotification},
        {"_BroadcastUIApplicationDidOpenURL", Relay::OpenURL},
    };
    const SignalCase signalCases[] = {
        {"_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification",
         Relay::FailedToRegisterForRemoteNotifications},
        {"_BroadcastUIApplicationDidReceiveLocalNotificationNotification", Relay::ReceivedLocalNotification},
        {"_BroadcastUIApplicationDidReceiveMemoryWarningNotification", Relay::ReceivedMemoryWarning},
        {"_BroadcastUIApplicationSignificantTimeChangeNotification", Relay::SignificantTimeChange},
        {"_BroadcastUIApplicationWillChangeStatusBarFrameNotification", Relay::WillChangeStatusBarFrame},
        {"_BroadcastUIApplicationWillChangeStatusBarOrientationNotification", Relay::WillChangeStatusBarOrientation},
        {"_BroadcastUIApplicationDidFinishLaunchingNotification", Relay::ApplicationDidFinishLaunching},
        {"_BroadcastUIApplicationDidBecomeActiveNotification", Relay::ApplicationDidBecomeActive},
        {"_BroadcastUIApplicationWillResignActiveNotification", Relay::ApplicationWillResignActive},
        {"_BroadcastUIApplicationWillTerminateNotification", Relay::ApplicationWillTerminate},
    };

    // Every event records under its entry point, so a broadcast raising the
    // wrong event, or two, shows.
    std::vector<std::string> heard;
    std::vector<TBCore::Events::Subscription> subscriptions;
    for (const TextCase& c : textCases) {
        // The entry point is copied into the closure as its own string, while the record is shared
        // by reference, so callbacks from all rows write to one list.
        subscriptions.push_back(c.event.Subscribe([&heard, name = std::string(c.entryPoint)](const std::string& text) {
            heard.push_back(name + ":" + text);
        }));
    }
    for (const SignalCase& c : signalCases) {
        subscriptions.push_back(
            c.event.Subscribe([&heard, name = std::string(c.entryPoint)] { heard.push_back(name); }));
    }

    for (const TextCase& c : textCases) {
        // Clearing before each broadcast makes the comparison below exact: one entry means one
        // event raised once.
        heard.clear();
        Broadcast(c.entryPoint, "text of " + std::string(c.entryPoint));
        // For the URL row the single entry is "_BroadcastUIApplicationDidOpenURL:text of
        // _BroadcastUIApplicationDidOpenURL", which proves both the event and the unchanged text.
        EXPECT_EQ(heard, std::vector<std::string>{std::string(c.entryPoint) + ":text of " + c.entryPoint});
    }
    for (const SignalCase& c : signalCases) {
        heard.clear();
        // A signal entry point is still sent a text, to show that it raises its event regardless
        // and passes nothing on.
        Broadcast(c.entryPoint, "ignored");
        EXPECT_EQ(heard, std::vector<std::string>{c.entryPoint});
    }
}

// Subscriptions are not merged when their callbacks are the same. Each one counts as a separate
// listener and is removed on its own.
TEST_F(Loudspeaker, ACallbackSubscribedTwiceRunsTwiceUntilOneSubscriptionGoes) {
    MakeRelay();
    std::vector<std::string> tokens;
    auto record = [&tokens](const std::string& token) { tokens.push_back(token); };
    auto first = Relay::RegisteredForRemoteNotifications.Subscribe(record);
    auto second = Relay::RegisteredForRemoteNotifications.Subscribe(record);

    Broadcast("_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification", "t1");
    EXPECT_EQ(tokens, (std::vector<std::string>{"t1", "t1"}));

    // Only this handle's registration goes. The first stays, so "t2" is recorded once and the list
    // grows from two entries to three.
    second.Unsubscribe();
    Broadcast("_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification", "t2");
    EXPECT_EQ(tokens, (std::vector<std::string>{"t1", "t1", "t2"}));
}

// Covers a broadcast with no listener, two relays raising one shared event, and an entry point the
// relay does not know.
TEST_F(Loudspeaker, EventsAreSharedByEveryRelayAndUnheardBroadcastsAreDropped) {
    Relay& relay = MakeRelay();
    // Nobody listens yet: nothing happens, nothing is logged as an error.
    testsupport::LogCapture log;
    Broadcast("_BroadcastUIApplicationDidOpenURL", "https://example.test");
    EXPECT_FALSE(log.Any(platform::LogLevel::Error));

    int warnings = 0;
    auto subscription = Relay::ReceivedMemoryWarning.Subscribe([&warnings] { ++warnings; });
    // Called directly rather than through a native message, so the event is raised within the call
    // and no frame step is needed.
    relay._BroadcastUIApplicationDidReceiveMemoryWarningNotification();
    // This relay is a plain local without a game object. It still reaches the same subscriber,
    // hence two warnings in total.
    Relay other;
    other._BroadcastUIApplicationDidReceiveMemoryWarningNotification();
    EXPECT_EQ(warnings, 2);
    // An unknown entry point is reported by returning false.
    EXPECT_FALSE(relay.ReceiveNativeMessage("_BroadcastSomethingElse", ""));
}

TEST_F(Loudspeaker, ReadyForMessagesTellsSubscribersThenStartsTheNativeSide) {
    Relay& relay = MakeRelay();
    size_t callsWhenTold = 0;
    // Needed beside the count: if no native call had been made before, a callback that never ran
    // would leave zero and still match callsBefore.
    bool told = false;
    auto subscription = Relay::ApplicationReadyToRecieveMessages.Subscribe([&] {
        told = true;
        callsWhenTold = platform::Native::GetCalls().size();
    });
    const size_t callsBefore = platform::Native::GetCalls().size();

    relay.SetReadyForMessages();

    ASSERT_TRUE(told);
    EXPECT_EQ(callsWhenTold, callsBefore) << "subscribers hear before the native side starts";
    const std::vector<platform::Native::Call> calls = platform::Native::GetCalls();
    // Stops the test here if the call is absent, because the checks below read the last element.
    ASSERT_EQ(calls.size(), callsBefore + 1);
    EXPECT_EQ(calls.back().className, "com.tambleplugins.apploudspeaker.Broadcast");
    EXPECT_EQ(calls.back().method, "Start");
    EXPECT_TRUE(calls.back().arguments.empty());
    // Compares addresses, so repeated calls must return a reference to the same object.
    EXPECT_EQ(&Relay::AndroidCls(), &Relay::AndroidCls());
}

// Content has to be registered before the boot scene can be loaded by name. The relay must then be
// a root object in the scene that survives loads, so broadcasts still find it after a scene
// change.
TEST_F(Loudspeaker, StartUpMakesOneRelayAndAMemoryWarningUnloadsAssetsOnce) {
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    m_engine.Step();
    const std::vector<Relay*> relays = platform::FindObjectsOfType<Relay>();
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(relays[0]->GetGameObject().GetName(), Relay::OBJECT_NAME);
    EXPECT_EQ(relays[0]->GetGameObject().GetParent(), nullptr);
    EXPECT_EQ(&relays[0]->GetGameObject().GetScene(), &platform::SceneManager::GetDontDestroyOnLoadScene());

    // The counter is compared with its earlier value, since start-up may already have unloaded
    // assets.
    const int before = platform::Resources::UnloadUnusedAssetsCount();
    Broadcast("_BroadcastUIApplicationDidReceiveMemoryWarningNotification");
    EXPECT_EQ(platform::Resources::UnloadUnusedAssetsCount(), before + 1);
}

}  // namespace
