// The token of one event subscription: dropping it unsubscribes.
#pragma once

#include <cstdint>
#include <memory>

namespace TBCore::Events {

namespace detail {

// What a token needs of its event: removing one entry by id. Tokens share
// ownership of it, so a token may outlive the event it came from.
class SubscriptionTarget {
public:
    virtual void Remove(uint64_t id) noexcept = 0;

protected:
    ~SubscriptionTarget() = default;
};

}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() noexcept = default;
    Subscription(Subscription&& other) noexcept;
    // Leaves the subscription this token held before taking the other's.
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    // Removes exactly the entry this token stands for; later calls do nothing.
    void Unsubscribe() noexcept;
    // Keeps the subscription for the rest of the process and empties the token.
    void Release() noexcept;
    bool IsActive() const noexcept { return m_target != nullptr; }

private:
    template <typename... Args>
    friend class Event;

    Subscription(std::shared_ptr<detail::SubscriptionTarget> target, uint64_t id) noexcept;

    std::shared_ptr<detail::SubscriptionTarget> m_target;
    uint64_t m_id = 0;
};

}  // namespace TBCore::Events
