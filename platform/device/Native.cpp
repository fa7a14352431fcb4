/*
 * Carries calls between the program and its plugins in both directions. Outbound calls meet in
 * Invoke, which records the call, looks the body up by class and method name and runs it. Inbound
 * messages are posted to the main thread, where Deliver finds the named object and offers the
 * message to its receivers. The method table and the call record share one mutex; the inbound path
 * uses neither.
 */
#include "platform/device/Native.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/frame/MainThread.h"
#include "platform/device/NativeStandIns.h"
#include "platform/detail/Immortal.h"

namespace platform {

namespace {

using MethodKey = std::pair<std::string, std::string>;

// The mutex guards both members, so they are touched only while it is held.
struct Bridge {
    std::mutex mutex;
    std::map<MethodKey, Native::StaticMethod> methods;
    std::vector<Native::Call> calls;
};

// Never destroyed, so exit-time code may still call out. The stand-ins go in
// on first use, before anything can replace one of them.
Bridge& GetBridge() {
    static detail::Immortal<Bridge> s_bridge;
    static const bool s_installed = [] {
        // The initialiser of a function-local static runs once, even when threads arrive together,
        // and the others wait for it. No thread can therefore see a half-filled table, and the
        // mutex is not needed here.
        for (NativeStandIns::Method& method : NativeStandIns::All()) {
            s_bridge.Get().methods[{std::move(method.className), std::move(method.method)}] = std::move(method.body);
        }
        return true;
    }();
    (void)s_installed;
    return s_bridge.Get();
}

std::string Describe(std::string_view className, std::string_view method) {
    return std::string(className) + "." + std::string(method);
}

NativeMessageReceiver* FindReceiver(const std::string& objectName) {
    for (NativeMessageReceiver* receiver : FindObjectsOfType<NativeMessageReceiver>()) {
        const auto* component = dynamic_cast<const Component*>(receiver);
        // An object on its way out is passed over, so a live one of the same name can still get
        // the message.
        if (component->IsDestroyPending() || component->GetGameObject().IsDestroyPending()) continue;
        if (component->GetGameObject().GetName() == objectName) return receiver;
    }
    return nullptr;
}

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
    NativeMessageReceiver* first = FindReceiver(objectName);
    if (first == nullptr) {
        Log::Warning("Native: message " + method + " for missing object " + objectName + " dropped");
        return;
    }
    const GameObject& object = dynamic_cast<const Component*>(first)->GetGameObject();
    bool handled = false;
    for (NativeMessageReceiver* receiver : object.GetComponents<NativeMessageReceiver>()) {
        // Asked again for each receiver, since the search vouched only for the first one and an
        // earlier receiver's handler may have destroyed a later one.
        if (dynamic_cast<const Component*>(receiver)->IsDestroyPending()) continue;
        // The call stands left of the || so that it runs even after another receiver has handled
        // the message; the other way round, the first success would silence the rest.
        handled = receiver->ReceiveNativeMessage(method, text) || handled;
    }
    if (!handled) Log::Warning("Native: " + objectName + " has no method " + method + "; message dropped");
}

}  // namespace

void Native::CallStatic(std::string_view className, std::string_view method, Arguments arguments) {
    Invoke(className, method, std::move(arguments));
}

void Native::SetStaticMethod(std::string className, std::string method, StaticMethod body) {
    Bridge& bridge = GetBridge();
    std::lock_guard lock(bridge.mutex);
    bridge.methods[{std::move(className), std::move(method)}] = std::move(body);
}

std::vector<Native::Call> Native::GetCalls() {
    Bridge& bridge = GetBridge();
    std::lock_guard lock(bridge.mutex);
    return bridge.calls;
}

void Native::SendMessage(std::string objectName, std::string method, std::string text) {
    // The lambda owns its strings because it runs after the sender has returned.
    MainThread::Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
        Deliver(objectName, method, text);
    });
}

// The body runs outside the lock, so it may call out or script methods itself.
NativeValue Native::Invoke(std::string_view className, std::string_view method, Arguments arguments) {
    Bridge& bridge = GetBridge();
    StaticMethod body;
    {
        std::lock_guard lock(bridge.mutex);
        // Recorded before the lookup, so calls that find no method are listed too. The arguments
        // are copied because the body still needs them.
        bridge.calls.push_back({std::string(className), std::string(method), arguments});
        const auto found = bridge.methods.find(MethodKey(className, method));
        // A copy, so replacing the method from another thread, or from within the body itself,
        // cannot destroy the function while it runs.
        if (found != bridge.methods.end()) body = found->second;
    }
    if (!body) {
        Log::Error("Native: no static method " + Describe(className, method));
        return {};
    }
    return body(arguments);
}

}  // namespace platform
