/*
 * Hands one token's claim on an event entry from owner to owner and gives it up at most once.
 */
#include "core/events/Subscription.h"

#include <utility>

namespace TBCore::Events {

Subscription::Subscription(std::shared_ptr<detail::SubscriptionTarget> target, uint64_t id) noexcept
    : m_target(std::move(target)), m_id(id) {}

Subscription::Subscription(Subscription&& other) noexcept
    : m_target(std::move(other.m_target)), m_id(std::exchange(other.m_id, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Must come before the fields change: they alone name the old entry, whose callback would
        // otherwise stay subscribed.
        Unsubscribe();
        m_target = std::move(other.m_target);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Subscription::~Subscription() { Unsubscribe(); }

void Subscription::Unsubscribe() noexcept {
    if (m_target == nullptr) return;
    m_target->Remove(m_id);
    Release();
}

void Subscription::Release() noexcept {
    // An empty target makes later Unsubscribe calls return early.
    m_target.reset();
    m_id = 0;
}

}  // namespace TBCore::Events
