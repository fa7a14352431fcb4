// The native-plugin bridge: outbound static calls answered by the host
// stand-ins or by scripted methods, and inbound messages to named objects.
#include "platform/device/Native.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/NativeStandIns.h"
#include "platform/device/Permissions.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::Native;
using platform::NativeStandIns;
using platform::NativeValue;

constexpr const char* LOCATION = NativeStandIns::DEVICE_LOCATION;

TEST(Native, DeviceLocationStandInAnswersFromTheDevice) {
    platform::Device::SetLocale({"de", "AT"});
    platform::Device::SetKeyboardLanguages({"de_AT", "en_GB"});

    EXPECT_EQ(Native::CallStatic<std::string>(LOCATION, "GetLanguageCode"), "de-AT");
    EXPECT_EQ(Native::CallStatic<std::string>(LOCATION, "GetCountry"), "AT");
    EXPECT_EQ(Native::CallStatic<int32_t>(LOCATION, "GetNumKeyboards"), 2);
    EXPECT_EQ(Native::CallStatic<std::string>(LOCATION, "GetKeyboardLanguage", {int32_t{1}}), "en_GB");
    // With two keyboards the valid indexes are 0 and 1. One past the end, a negative one, a
    // missing one and one of the wrong type all give an empty text and not a missing answer.
    for (const Native::Arguments& badIndex : {Native::Arguments{int32_t{2}}, Native::Arguments{int32_t{-1}},
                                               Native::Arguments{}, Native::Arguments{std::string("0")}}) {
        EXPECT_EQ(Native::CallStatic<std::string>(LOCATION, "GetKeyboardLanguage", badIndex), "");
    }
}

TEST(Native, DeviceLocationStandInChecksAndRequestsTheStoragePermission) {
    const char* permission = platform::Permissions::WRITE_EXTERNAL_STORAGE;
    // Relies on the permission not being granted when the test starts.
    EXPECT_EQ(Native::CallStatic<bool>(LOCATION, "CheckWriteExternalPermission"), false);
    platform::Permissions::SetGranted(permission, true);
    EXPECT_EQ(Native::CallStatic<bool>(LOCATION, "CheckWriteExternalPermission"), true);

    // The request is recorded by permission name only; the three dialog texts do not appear in the
    // list.
    Native::CallStatic(LOCATION, "RequestWriteExternalStoragePermission", {"Title", "Body", "OK"});
    EXPECT_EQ(platform::Permissions::GetRequests(), std::vector<std::string>{permission});
}

TEST(Native, UnknownMethodsAndOtherKindsOfAnswerGiveNothing) {
    testsupport::LogCapture log;
    // No value at all, unlike the empty text for a bad keyboard index, so callers can tell an
    // unanswered call from an empty answer.
    EXPECT_EQ(Native::CallStatic<std::string>("com.example.Missing", "GetLanguageCode"), std::nullopt);
    EXPECT_TRUE(log.Contains("com.example.Missing.GetLanguageCode"));
    // This form returns nothing to the caller, so the log is the only sign of the failure.
    Native::CallStatic(LOCATION, "NoSuchMethod");
    EXPECT_TRUE(log.Contains(std::string(LOCATION) + ".NoSuchMethod"));
    // The method exists but answers with text. Asking for a number gives no value and no
    // conversion takes place.
    EXPECT_EQ(Native::CallStatic<int32_t>(LOCATION, "GetLanguageCode"), std::nullopt);
}

TEST(Native, ScriptedMethodsReplaceStandInsAndEveryCallIsRecorded) {
    // The scripted method below writes here by reference, so the vector must outlive the calls to
    // it.
    std::vector<Native::Arguments> seen;
    Native::SetStaticMethod(LOCATION, "GetCountry", [&seen](const Native::Arguments& arguments) -> NativeValue {
        seen.push_back(arguments);
        return std::string("NZ");
    });
    // A default NativeValue serves as the answer of a method that returns nothing.
    Native::SetStaticMethod("com.example.Plugin", "Start", [](const Native::Arguments&) { return NativeValue(); });

    EXPECT_EQ(Native::CallStatic<std::string>(LOCATION, "GetCountry", {int32_t{4}, true}), "NZ");
    Native::CallStatic("com.example.Plugin", "Start");

    // The outer braces hold the calls and the inner ones the arguments: one call with two
    // arguments.
    EXPECT_EQ(seen, (std::vector<Native::Arguments>{{int32_t{4}, true}}));
    const std::vector<Native::Call> calls = Native::GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, LOCATION);
    EXPECT_EQ(calls[0].method, "GetCountry");
    EXPECT_EQ(calls[0].arguments, (Native::Arguments{int32_t{4}, true}));
    EXPECT_EQ(calls[1].className, "com.example.Plugin");
}

// Notes every message it has a method for ("Ping"), prefixed with its tag.
struct Receiver : platform::Component, platform::NativeMessageReceiver {
    std::string tag;
    // Points to a list owned by the fixture. It has to be set before a "Ping" arrives, which
    // AddReceiver takes care of.
    std::vector<std::string>* log = nullptr;

    // Returning false reports that the method is unknown here. When no receiver on the object
    // accepts a message, it is logged and dropped.
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override {
        if (method != "Ping") return false;
        log->push_back(tag + ":" + text);
        return true;
    }
};

// Placed between two receivers to show that a component without the message interface is passed
// over.
struct NotAReceiver : platform::Component {};

// Gives each test its own engine and one shared list, so the order of deliveries across objects
// can be compared.
class NativeMessages : public ::testing::Test {
protected:
    // Adds the component first and fills in tag and list afterwards, which works because messages
    // are delivered only in a later step.
    Receiver& AddReceiver(platform::GameObject& object, std::string tag) {
        auto& receiver = object.AddComponent<Receiver>();
        receiver.tag = std::move(tag);
        receiver.log = &m_received;
        return receiver;
    }

    testsupport::TestEngine m_engine;
    std::vector<std::string> m_received;
};

TEST_F(NativeMessages, ReachEveryReceiverOfTheFirstObjectOfThatNameAtTheNextFrame) {
    platform::GameObject& target = platform::GameObject::Create("Target");
    AddReceiver(target, "first");
    target.AddComponent<NotAReceiver>();
    AddReceiver(target, "second");
    // Has the same name but was created later, so it must get nothing.
    AddReceiver(platform::GameObject::Create("Target"), "later object");
    AddReceiver(platform::GameObject::Create("Other"), "other");

    // Sent from another thread, as native code may do. The join makes sure the message is queued
    // before the test checks that nothing has been delivered.
    std::thread native([] { Native::SendMessage("Target", "Ping", "hello"); });
    native.join();
    EXPECT_TRUE(m_received.empty()) << "nothing before the frame";

    m_engine.Step();
    // Receivers on one object are called in the order they were added.
    EXPECT_EQ(m_received, (std::vector<std::string>{"first:hello", "second:hello"}));
}

TEST_F(NativeMessages, InactiveOrDestroyedObjectsAreSkipped) {
    platform::GameObject& inactive = platform::GameObject::Create("Target");
    AddReceiver(inactive, "inactive");
    inactive.SetActive(false);
    platform::GameObject& destroyed = platform::GameObject::Create("Target");
    AddReceiver(destroyed, "destroyed");
    AddReceiver(platform::GameObject::Create("Target"), "live");

    Native::SendMessage("Target", "Ping", "a");
    // Destroyed after the message was sent but before the frame, so the name must be looked up at
    // delivery. The inactive object and this one are skipped in favour of the third.
    platform::Destroy(destroyed);
    m_engine.Step();

    EXPECT_EQ(m_received, std::vector<std::string>{"live:a"});
}

TEST_F(NativeMessages, MissingObjectsAndUnknownMethodsAreLoggedAndDropped) {
    AddReceiver(platform::GameObject::Create("Target"), "target");
    testsupport::LogCapture log;

    Native::SendMessage("Nobody", "Ping", "x");
    // The object is found here, but its receiver refuses "Pong", so this fails at a later point
    // than the message to "Nobody".
    Native::SendMessage("Target", "Pong", "y");
    m_engine.Step();

    // Neither message may reach the list, and each failure must be logged under the name that
    // could not be matched.
    EXPECT_TRUE(m_received.empty());
    EXPECT_TRUE(log.Contains("Nobody"));
    EXPECT_TRUE(log.Contains("Pong"));
}

}  // namespace
