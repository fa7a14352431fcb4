// Republishes the operating system's broadcasts about the application (push
// token issued, memory low, app became active, ...) as static events. The
// native broadcast plugin delivers each one as a native message to the
// object "AppDelegateLoudspeaker", naming the entry point; whichever relay
// object receives it, its event is raised once. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/events/Event.h"
#include "platform/objects/Component.h"
#include "platform/device/Native.h"

namespace TBCore::Utils {

class AppDelegateLoudspeaker : public platform::Component, public platform::NativeMessageReceiver {
public:
    static constexpr const char* kTypeName = "TBCore.Utils.AppDelegateLoudspeaker";
    static constexpr const char* OBJECT_NAME = "AppDelegateLoudspeaker";
    static constexpr const char* ANDROID_CLASS = "com.tambleplugins.apploudspeaker.Broadcast";

    using RegisteredForRemoteNotificationsDelegate = std::function<void(const std::string& token)>;
    using FailedToRegisterForRemoteNotificationsDelegate = std::function<void()>;
    using ReceivedRemoteNotificationDelegate = std::function<void(const std::string& payload)>;
    using ReceivedLocalNotificationDelegate = std::function<void()>;
    using OpenedURLDelegate = std::function<void(const std::string& url)>;
    using ReceivedMemoryWarningDelegate = std::function<void()>;
    using SignificantTimeChangeDelegate = std::function<void()>;
    using WillChangeStatusBarFrameDelegate = std::function<void()>;
    using WillChangeStatusBarOrientationDelegate = std::function<void()>;
    using ApplicationDidFinishLaunchingDelegate = std::function<void()>;
    using ApplicationDidBecomeActiveDelegate = std::function<void()>;
    using ApplicationWillResignActiveDelegate = std::function<void()>;
    using ApplicationWillTerminateDelegate = std::function<void()>;
    using ApplicationReadyToRecieveMessagesDelegate = std::function<void()>;

    using TextEvent = Events::Event<const std::string&>;
    using SignalEvent = Events::Event<>;

    static TextEvent& RegisteredForRemoteNotifications;
    static SignalEvent& FailedToRegisterForRemoteNotifications;
    static TextEvent& ReceivedRemoteNotification;
    static SignalEvent& ReceivedLocalNotification;
    static TextEvent& OpenURL;
    static SignalEvent& ReceivedMemoryWarning;
    static SignalEvent& SignificantTimeChange;
    static SignalEvent& WillChangeStatusBarFrame;
    static SignalEvent& WillChangeStatusBarOrientation;
    static SignalEvent& ApplicationDidFinishLaunching;
    static SignalEvent& ApplicationDidBecomeActive;
    static SignalEvent& ApplicationWillResignActive;
    static SignalEvent& ApplicationWillTerminate;
    static SignalEvent& ApplicationReadyToRecieveMessages;

    // The entry points the native side calls by name.
    void _BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(const std::string& token);
    void _BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification();
    void _BroadcastUIApplicationDidReceiveRemoteNotificationNotification(const std::string& payload);
    void _BroadcastUIApplicationDidReceiveLocalNotificationNotification();
    void _BroadcastUIApplicationDidOpenURL(const std::string& url);
    void _BroadcastUIApplicationDidReceiveMemoryWarningNotification();
    void _BroadcastUIApplicationSignificantTimeChangeNotification();
    void _BroadcastUIApplicationWillChangeStatusBarFrameNotification();
    void _BroadcastUIApplicationWillChangeStatusBarOrientationNotification();
    void _BroadcastUIApplicationDidFinishLaunchingNotification();
    void _BroadcastUIApplicationDidBecomeActiveNotification();
    void _BroadcastUIApplicationWillResignActiveNotification();
    void _BroadcastUIApplicationWillTerminateNotification();

    void SendReadyToRecieveMessagesEvent();
    // Tells subscribers, then starts the native side, which may deliver
    // broadcasts from then on.
    void SetReadyForMessages();

    // The native broadcast class, named on first use and kept.
    static const std::string& AndroidCls();

    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

private:
    static inline std::optional<std::string> s_androidCls;
};

}  // namespace TBCore::Utils
