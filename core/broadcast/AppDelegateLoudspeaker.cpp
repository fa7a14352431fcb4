/*
 * Turns messages that the native side addresses by method name into events the rest of the program
 * can subscribe to. An incoming name is looked up in a table, whose row calls the matching relay
 * method, and that method raises one static event, with the message's text or without it. The
 * readiness event goes the other way: it is raised from this side, just before the native class is
 * told to start. The events are static, so subscribers need no relay object.
 */
#include "core/broadcast/AppDelegateLoudspeaker.h"

#include <array>

namespace TBCore::Utils {

namespace {

using TextEvent = AppDelegateLoudspeaker::TextEvent;
using SignalEvent = AppDelegateLoudspeaker::SignalEvent;

// With constinit the compiler rejects an initialiser that would have to run at start-up, so this
// storage is ready before any dynamic initialisation. An event needs storage here and a public
// reference further down; one raised by a native message also needs a relay method and a row in
// the table.
constinit Events::NeverDestroyed<TextEvent> s_registeredForRemoteNotifications;
constinit Events::NeverDestroyed<SignalEvent> s_failedToRegisterForRemoteNotifications;
constinit Events::NeverDestroyed<TextEvent> s_receivedRemoteNotification;
constinit Events::NeverDestroyed<SignalEvent> s_receivedLocalNotification;
constinit Events::NeverDestroyed<TextEvent> s_openURL;
constinit Events::NeverDestroyed<SignalEvent> s_receivedMemoryWarning;
constinit Events::NeverDestroyed<SignalEvent> s_significantTimeChange;
constinit Events::NeverDestroyed<SignalEvent> s_willChangeStatusBarFrame;
constinit Events::NeverDestroyed<SignalEvent> s_willChangeStatusBarOrientation;
constinit Events::NeverDestroyed<SignalEvent> s_applicationDidFinishLaunching;
constinit Events::NeverDestroyed<SignalEvent> s_applicationDidBecomeActive;
constinit Events::NeverDestroyed<SignalEvent> s_applicationWillResignActive;
constinit Events::NeverDestroyed<SignalEvent> s_applicationWillTerminate;
// The one event without a row in the table, as no native message raises it.
constinit Events::NeverDestroyed<SignalEvent> s_applicationReadyToRecieveMessages;

// An entry point as the native side names it; text entries take the
// message's text, the others ignore it.
struct EntryPoint {
    // Views a string literal, which lives as long as the program, so no copy is needed.
    std::string_view name;
    // A plain function pointer: the lambdas in the table capture nothing and so convert to it. The
    // relay is therefore passed in as an argument, and both kinds of entry share one signature.
    void (*deliver)(AppDelegateLoudspeaker& relay, const std::string& text);
};

using Relay = AppDelegateLoudspeaker;

// The names must match what the native side sends, letter for letter. The size is written out and
// has to follow the rows: with too small a number the table does not compile, while too large a
// number leaves a row with an empty name and a null function. Three rows pass their text on: the
// registration, the remote notification and the opened URL.
const std::array<EntryPoint, 13> kEntryPoints{{
    {"_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification",
     [](Relay& r, const std::string& t) { r._BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(t); }},
    {"_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification",
     [](Relay& r, const std::string&) {
         // Text that arrives with a failed registration is dropped here, so subscribers learn that
         // it failed but not why.
         r._BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification();
     }},
    {"_BroadcastUIApplicationDidReceiveRemoteNotificationNotification",
     [](Relay& r, const std::string& t) { r._BroadcastUIApplicationDidReceiveRemoteNotificationNotification(t); }},
    {"_BroadcastUIApplicationDidReceiveLocalNotificationNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationDidReceiveLocalNotificationNotification(); }},
    {"_BroadcastUIApplicationDidOpenURL",
     [](Relay& r, const std::string& t) { r._BroadcastUIApplicationDidOpenURL(t); }},
    {"_BroadcastUIApplicationDidReceiveMemoryWarningNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationDidReceiveMemoryWarningNotification(); }},
    {"_BroadcastUIApplicationSignificantTimeChangeNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationSignificantTimeChangeNotification(); }},
    {"_BroadcastUIApplicationWillChangeStatusBarFrameNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationWillChangeStatusBarFrameNotification(); }},
    {"_BroadcastUIApplicationWillChangeStatusBarOrientationNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationWillChangeStatusBarOrientationNotification(); }},
    {"_BroadcastUIApplicationDidFinishLaunchingNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationDidFinishLaunchingNotification(); }},
    {"_BroadcastUIApplicationDidBecomeActiveNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationDidBecomeActiveNotification(); }},
    {"_BroadcastUIApplicationWillResignActiveNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationWillResignActiveNotification(); }},
    {"_BroadcastUIApplicationWillTerminateNotification",
     [](Relay& r, const std::string&) { r._BroadcastUIApplicationWillTerminateNotification(); }},
}};

}  // namespace

// Relay is an alias, so these lines define the static members of AppDelegateLoudspeaker itself.
// Each reference is bound to its storage for good, and raising and subscribing therefore meet in
// the same event object.
TextEvent& Relay::RegisteredForRemoteNotifications = s_registeredForRemoteNotifications.Get();
SignalEvent& Relay::FailedToRegisterForRemoteNotifications = s_failedToRegisterForRemoteNotifications.Get();
TextEvent& Relay::ReceivedRemoteNotification = s_receivedRemoteNotification.Get();
SignalEvent& Relay::ReceivedLocalNotification = s_receivedLocalNotification.Get();
TextEvent& Relay::OpenURL = s_openURL.Get();
SignalEvent& Relay::ReceivedMemoryWarning = s_receivedMemoryWarning.Get();
SignalEvent& Relay::SignificantTimeChange = s_significantTimeChange.Get();
SignalEvent& Relay::WillChangeStatusBarFrame = s_willChangeStatusBarFrame.Get();
SignalEvent& Relay::WillChangeStatusBarOrientation = s_willChangeStatusBarOrientation.Get();
SignalEvent& Relay::ApplicationDidFinishLaunching = s_applicationDidFinishLaunching.Get();
SignalEvent& Relay::ApplicationDidBecomeActive = s_applicationDidBecomeActive.Get();
SignalEvent& Relay::ApplicationWillResignActive = s_applicationWillResignActive.Get();
SignalEvent& Relay::ApplicationWillTerminate = s_applicationWillTerminate.Get();
SignalEvent& Relay::ApplicationReadyToRecieveMessages = s_applicationReadyToRecieveMessages.Get();

// The relay methods are public because the table's lambdas call them from outside the class. The
// token is passed on as it came, neither parsed nor checked.
void Relay::_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(const std::string& token) {
    RegisteredForRemoteNotifications.Raise(token);
}
void Relay::_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification() {
    FailedToRegisterForRemoteNotifications.Raise();
}
// The payload also stays raw text, so reading its content is up to the subscribers.
void Relay::_BroadcastUIApplicationDidReceiveRemoteNotificationNotification(const std::string& payload) {
    ReceivedRemoteNotification.Raise(payload);
}
void Relay::_BroadcastUIApplicationDidReceiveLocalNotificationNotification() { ReceivedLocalNotification.Raise(); }
void Relay::_BroadcastUIApplicationDidOpenURL(const std::string& url) { OpenURL.Raise(url); }
void Relay::_BroadcastUIApplicationDidReceiveMemoryWarningNotification() { ReceivedMemoryWarning.Raise(); }
void Relay::_BroadcastUIApplicationSignificantTimeChangeNotification() { SignificantTimeChange.Raise(); }
void Relay::_BroadcastUIApplicationWillChangeStatusBarFrameNotification() { WillChangeStatusBarFrame.Raise(); }
void Relay::_BroadcastUIApplicationWillChangeStatusBarOrientationNotification() {
    WillChangeStatusBarOrientation.Raise();
}
void Relay::_BroadcastUIApplicationDidFinishLaunchingNotification() { ApplicationDidFinishLaunching.Raise(); }
void Relay::_BroadcastUIApplicationDidBecomeActiveNotification() { ApplicationDidBecomeActive.Raise(); }
void Relay::_BroadcastUIApplicationWillResignActiveNotification() { ApplicationWillResignActive.Raise(); }
void Relay::_BroadcastUIApplicationWillTerminateNotification() { ApplicationWillTerminate.Raise(); }

void Relay::SendReadyToRecieveMessagesEvent() { ApplicationReadyToRecieveMessages.Raise(); }

// The order matters: the event is raised before the native Start is called, so subscribers hear of
// it ahead of anything that Start sets off.
void Relay::SetReadyForMessages() {
    SendReadyToRecieveMessagesEvent();
    platform::Native::CallStatic(AndroidCls(), "Start");
}

// Filled with ANDROID_CLASS on first use and kept from then on; a value set before that is left as
// it is. The check and the assignment take no lock, so the first call should not be raced by
// another thread.
const std::string& Relay::AndroidCls() {
    if (!s_androidCls) s_androidCls = ANDROID_CLASS;
    return *s_androidCls;
}

// Compares whole names, case included, and stops at the first match. For
// "_BroadcastUIApplicationDidOpenURL" with the text "abc", the first four rows are passed over,
// the fifth raises OpenURL with "abc", and the result is true. True means that the name was known,
// whether or not anyone had subscribed.
bool Relay::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    for (const EntryPoint& entry : kEntryPoints) {
        if (entry.name != method) continue;
        entry.deliver(*this, text);
        return true;
    }
    // An unknown name raises nothing, and false lets the caller tell it from a delivered message.
    return false;
}

}  // namespace TBCore::Utils
