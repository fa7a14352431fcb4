// The core UI service: the core canvas pop-ups are placed on, and the
// information pop-up. Made once by the start-up and reached through the core
// access.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/objects/Ref.h"

namespace TBCore::UI {

class CoreUI {
public:
    static constexpr const char* kTypeName = "TBCore.UI.CoreUI";

    // The scene's core UI interface. Templates are resource paths; none when
    // not set.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::optional<std::string> GetInfoPopUp() const = 0;
        // Read by the connection gate.
        virtual std::optional<std::string> GetForceConnectionPopUp() const = 0;
        virtual platform::Ref<platform::Canvas> GetCanvas() const = 0;
    };

    // A delegate that is a scene object is no longer used once destroyed.
    void Initialise(IDelegate* del);

    // Shows the information pop-up, with the override as its body text when
    // given; nothing without a delegate or a template.
    void ShowInfoPopUp(std::function<void()> closedCallback, const std::optional<std::string>& overrideBodyText);
    // Null without a delegate.
    platform::Ref<platform::Canvas> GetCanvas() const;

private:
    IDelegate* GetDelegate() const;

    IDelegate* m_delegate = nullptr;
    // Set when the delegate is a scene object, to notice its destruction.
    std::optional<platform::Ref<platform::Object>> m_delegateObject;
};

}  // namespace TBCore::UI
