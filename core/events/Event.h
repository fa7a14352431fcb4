// A static event hub: an ordered list of callbacks raised with the event's
// arguments. Lists are copy-on-write and swapped in with a compare-and-swap
// loop, so subscribing and unsubscribing are safe from any thread, and a
// raise calls the list it read when it began: a callback added or removed
// while the event is being raised takes effect from the next raise.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/events/Subscription.h"
#include "platform/detail/Immortal.h"

namespace TBCore::Events {

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    constexpr Event() noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends the callback; the same callback may be subscribed more than
    // once and is then called once per subscription. An empty callback is
    // not subscribed and gives an inactive token.
    [[nodiscard]] Subscription Subscribe(Callback callback);

    // Calls every subscribed callback in subscription order; nothing when
    // there is none.
    void Raise(Args... args) const;

    std::size_t SubscriberCount() const;

private:
    struct Entry {
        uint64_t id;
        Callback callback;
    };
    using List = std::vector<Entry>;

    // The list and the id source; tokens share it with the event.
    class Core final : public detail::SubscriptionTarget {
    public:
        uint64_t Add(Callback callback);
        void Remove(uint64_t id) noexcept override;
        std::shared_ptr<const List> Snapshot() const { return m_list.load(std::memory_order_acquire); }

    private:
        std::atomic<std::shared_ptr<const List>> m_list;
        std::atomic<uint64_t> m_nextId{1};
    };

    std::shared_ptr<Core> GetOrCreateCore();

    // Made on the first subscription, which keeps an event constant-initialised
    // and usable from any static initialiser.
    std::atomic<std::shared_ptr<Core>> m_core;
};

// Storage for an object that is never destroyed: process-wide hubs live in it,
// so code running in exit-time destructors can still raise or leave them.
//     namespace { constinit NeverDestroyed<Event<bool>> s_paused; }
//     Event<bool>& MyEvents::Paused = s_paused.Get();
template <typename T>
using NeverDestroyed = platform::detail::Immortal<T>;

template <typename... Args>
Subscription Event<Args...>::Subscribe(Callback callback) {
    if (!callback) return Subscription();
    std::shared_ptr<Core> core = GetOrCreateCore();
    const uint64_t id = core->Add(std::move(callback));
    return Subscription(std::move(core), id);
}

template <typename... Args>
void Event<Args...>::Raise(Args... args) const {
    const std::shared_ptr<Core> core = m_core.load(std::memory_order_acquire);
    if (core == nullptr) return;
    const std::shared_ptr<const List> list = core->Snapshot();
    if (list == nullptr) return;
    for (const Entry& entry : *list) entry.callback(args...);
}

template <typename... Args>
std::size_t Event<Args...>::SubscriberCount() const {
    const std::shared_ptr<Core> core = m_core.load(std::memory_order_acquire);
    if (core == nullptr) return 0;
    const std::shared_ptr<const List> list = core->Snapshot();
    return list == nullptr ? 0 : list->size();
}

template <typename... Args>
std::shared_ptr<typename Event<Args...>::Core> Event<Args...>::GetOrCreateCore() {
    std::shared_ptr<Core> core = m_core.load(std::memory_order_acquire);
    if (core != nullptr) return core;
    auto fresh = std::make_shared<Core>();
    // Another thread may have installed one first; then its core is used.
    if (m_core.compare_exchange_strong(core, fresh, std::memory_order_acq_rel)) return fresh;
    return core;
}

template <typename... Args>
uint64_t Event<Args...>::Core::Add(Callback callback) {
    const uint64_t id = m_nextId.fetch_add(1, std::memory_order_relaxed);
    Entry entry{id, std::move(callback)};
    std::shared_ptr<const List> current = m_list.load(std::memory_order_acquire);
    for (;;) {
        auto next = current == nullptr ? std::make_shared<List>() : std::make_shared<List>(*current);
        next->push_back(entry);
        if (m_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)),
                                         std::memory_order_acq_rel)) {
            return id;
        }
    }
}

template <typename... Args>
void Event<Args...>::Core::Remove(uint64_t id) noexcept {
    std::shared_ptr<const List> current = m_list.load(std::memory_order_acquire);
    for (;;) {
        if (current == nullptr) return;
        auto match = std::find_if(current->rbegin(), current->rend(),
                                  [id](const Entry& entry) { return entry.id == id; });
        if (match == current->rend()) return;
        auto next = std::make_shared<List>();
        next->reserve(current->size() - 1);
        const auto position = current->begin() + (current->rend() - match - 1);
        next->insert(next->end(), current->begin(), position);
        next->insert(next->end(), position + 1, current->end());
        if (m_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)),
                                         std::memory_order_acq_rel)) {
            return;
        }
    }
}

}  // namespace TBCore::Events
