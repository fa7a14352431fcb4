// The listeners of a widget's event (a button's click, a toggle's change).
// Persistent listeners are set up by the template that builds the widget and
// name the component they act on; a copy of the widget keeps them, pointed at
// the copied component. Listeners added at run time belong to the code that
// added them and are not copied.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {

template <class... Args>
class WidgetEvent {
public:
    using Callback = std::function<void(Args...)>;

    WidgetEvent() = default;
    WidgetEvent(const WidgetEvent& other) : m_persistent(other.m_persistent) {}
    WidgetEvent& operator=(const WidgetEvent& other) {
        m_persistent = other.m_persistent;
        m_runtime.clear();
        return *this;
    }

    // The id removes the listener again. An empty callback is not added.
    int AddListener(Callback callback) {
        if (!callback) return 0;
        const int id = ++m_lastId;
        m_runtime.push_back({id, std::move(callback)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(m_runtime, [id](const Runtime& listener) { return listener.id == id; });
    }
    // The run-time listeners only; persistent ones stay.
    void RemoveAllListeners() { m_runtime.clear(); }

    // Calls call with target while target lives; skipped once it is destroyed.
    template <class T>
        requires std::is_base_of_v<Component, T>
    void AddPersistentListener(T& target, std::function<void(T&, Args...)> call) {
        if (!call) return;
        m_persistent.push_back({Ref<Component>(&target), [call = std::move(call)](Component& component, Args... args) {
                                    if (auto* typed = dynamic_cast<T*>(&component)) call(*typed, args...);
                                }});
    }
    int GetPersistentEventCount() const { return static_cast<int>(m_persistent.size()); }
    int GetRuntimeListenerCount() const { return static_cast<int>(m_runtime.size()); }

    // Persistent listeners first, then run-time ones, each in the order
    // added. Listeners added or removed meanwhile count from the next call.
    void Invoke(Args... args) {
        const std::vector<Persistent> persistent = m_persistent;
        const std::vector<Runtime> runtime = m_runtime;
        for (const Persistent& listener : persistent) {
            if (Component* target = listener.target.Get()) listener.call(*target, args...);
        }
        for (const Runtime& listener : runtime) listener.call(args...);
    }

    // The persistent listeners' targets: a widget that declares its event
    // among its references has them pointed into its copied tree.
    static constexpr auto References() { return ReferenceList(&WidgetEvent::m_persistent); }

private:
    struct Persistent {
        Ref<Component> target;
        std::function<void(Component&, Args...)> call;

        static constexpr auto References() { return ReferenceList(&Persistent::target); }
    };
    struct Runtime {
        int id;
        Callback call;
    };

    std::vector<Persistent> m_persistent;
    std::vector<Runtime> m_runtime;
    int m_lastId = 0;
};

}  // namespace platform
