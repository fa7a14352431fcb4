/*
 * Holds the amounts in a map that mirrors the player preferences. Reads are answered from the map;
 * a change goes through Store, which updates both, and is announced afterwards. Register an id, or
 * override its value, before reading, adding or purchasing.
 */
#include "gameplay/resources/ResourcesManager.h"

#include <stdexcept>

#include "gameplay/resources/PlayerPrefsExtension.h"

namespace TBGameplay {

namespace {

constinit TBCore::Events::NeverDestroyed<ResourcesManager::StringLongDelegate> s_resourceValueChanged;

std::string PrefsKey(const std::string& id) { return std::string(ResourcesManager::PREFS_RESOURCE) + id; }

// Sums and differences wrap as 64-bit two's complement rather than overflow.
int64_t WrappingSum(int64_t a, int64_t b) {
    // Unsigned arithmetic wraps by definition, whereas signed overflow is undefined. The largest
    // amount plus 1 becomes the smallest.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrappingDifference(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace

ResourcesManager::StringLongDelegate& ResourcesManager::ResourceValueChanged = s_resourceValueChanged.Get();

void ResourcesManager::RegisterResource(const std::string& id) {
    const int64_t amount = PlayerPrefsExtension::GetLong(PrefsKey(id), 0);
    // emplace leaves an existing entry untouched, so a second registration throws with the amount
    // unchanged and nothing announced.
    if (!m_resourcesValues.emplace(id, amount).second) {
        throw std::invalid_argument("resource registered twice: " + id);
    }
    SendResourceValueChanged(id, amount);
}

int64_t ResourcesManager::GetResource(const std::string& id) const {
    const auto found = m_resourcesValues.find(id);
    if (found == m_resourcesValues.end()) throw std::out_of_range("resource not registered: " + id);
    return found->second;
}

void ResourcesManager::Add(const std::string& id, int64_t value) {
    // GetResource throws for an unknown id before anything is written.
    const int64_t amount = WrappingSum(GetResource(id), value);
    Store(id, amount);
    // Raised after storing, so a subscriber that calls GetResource sees the new amount.
    SendResourceValueChanged(id, amount);
}

void ResourcesManager::OverrideValue(const std::string& id, int64_t value) {
    Store(id, value);
    SendResourceValueChanged(id, value);
}

bool ResourcesManager::Purchase(const std::string& id, int64_t cost) {
    const int64_t amount = GetResource(id);
    // An exact match is enough: 100 covers a cost of 100 and leaves 0.
    if (amount < cost) return false;
    const int64_t left = WrappingDifference(amount, cost);
    Store(id, left);
    SendResourceValueChanged(id, left);
    return true;
}

bool ResourcesManager::CanAfford(const std::string& id, int64_t cost) const { return GetResource(id) >= cost; }

void ResourcesManager::SendResourceValueChanged(const std::string& id, int64_t newValue) {
    if (ResourceValueChanged.SubscriberCount() > 0) ResourceValueChanged.Raise(id, newValue);
}

void ResourcesManager::Store(const std::string& id, int64_t amount) {
    PlayerPrefsExtension::SetLong(PrefsKey(id), amount);
    // The index operator creates a missing entry, which is how OverrideValue registers an id. A
    // later RegisterResource for that id throws.
    m_resourcesValues[id] = amount;
}

}  // namespace TBGameplay
