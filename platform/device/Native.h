// The bridge to the native plugins. Outbound, the program calls a plugin
// class's static method by class and method name; inbound, a plugin reaches
// a scene object by its name and one of its methods by name, with one text.
//
// The headless build answers outbound calls with host stand-ins for the
// plugin classes (NativeStandIns.h); tests replace single methods with
// scripted answers and read back every call made.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A value crossing the bridge; monostate is "nothing" (a method without a
// result, or no answer).
using NativeValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string>;

class Native {
public:
    using Arguments = std::vector<NativeValue>;
    using StaticMethod = std::function<NativeValue(const Arguments& arguments)>;

    struct Call {
        std::string className;
        std::string method;
        Arguments arguments;
    };

    // For the method's effect. A class or method the host does not have is
    // logged and nothing happens.
    static void CallStatic(std::string_view className, std::string_view method, Arguments arguments = {});
    // The method's result; none when there is no such method or its answer
    // is of another kind.
    template <class T>
    static std::optional<T> CallStatic(std::string_view className, std::string_view method,
                                       Arguments arguments = {});

    // Replaces the host's body of one static method; the stand-ins are in
    // place before this or any call, so a replacement is never undone.
    static void SetStaticMethod(std::string className, std::string method, StaticMethod body);
    // Every outbound call so far, in order, answered or not.
    static std::vector<Call> GetCalls();

    // Inbound, from any thread. At the start of the next frame the message
    // goes to the first active object (in creation order) of that name that
    // has a NativeMessageReceiver, and to each of its receivers. An object
    // that is not there, or a method none of its receivers has, is logged.
    static void SendMessage(std::string objectName, std::string method, std::string text);

private:
    static NativeValue Invoke(std::string_view className, std::string_view method, Arguments arguments);
};

// Mixed into a component that native messages can reach.
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    // Runs the method and answers true when the component has it.
    virtual bool ReceiveNativeMessage(std::string_view method, const std::string& text) = 0;
};

template <class T>
std::optional<T> Native::CallStatic(std::string_view className, std::string_view method, Arguments arguments) {
    NativeValue answer = Invoke(className, method, std::move(arguments));
    if (T* value = std::get_if<T>(&answer)) return std::move(*value);
    return std::nullopt;
}

}  // namespace platform
