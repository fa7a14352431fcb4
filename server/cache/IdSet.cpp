/*
 * Keeps ids in the order they came, each once, with an open-addressed hash table beside the list
 * for the membership test. The slots hold positions rather than texts, so they stay valid while
 * the list grows and can be rebuilt from it. Find is the shared probe; it stops only at a match or
 * an empty slot, so Add and Reserve enlarge the table before it crowds.
 */
#include "server/cache/IdSet.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace TBServer::Server {

namespace {

constexpr size_t MIN_SLOTS = 8;

// Filled to at most three quarters, so a probe soon meets an empty slot.
bool Crowded(size_t ids, size_t slots) { return ids * 4 > slots * 3; }

uint32_t CheckOf(size_t hash) { return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32); }

}  // namespace

bool IdSet::Contains(std::string_view id) const {
    if (m_slots.empty()) return false;
    return m_slots[Find(id, Hash(id))].index != 0;
}

bool IdSet::Add(std::string id) {
    // Grows before the probe, since a rehash would make a slot found earlier meaningless. The
    // seventh id gives 28 > 24, so 8 slots become 16.
    if (Crowded(m_ids.size() + 1, m_slots.size())) Rehash(std::max(MIN_SLOTS, 2 * m_slots.size()));
    const size_t hash = Hash(id);
    Slot& slot = m_slots[Find(id, hash)];
    if (slot.index != 0) return false;
    if (m_ids.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many ids in one answer");
    m_ids.push_back(std::move(id));
    slot = Slot{static_cast<uint32_t>(m_ids.size()), CheckOf(hash)};
    return true;
}

void IdSet::Reserve(size_t count) {
    m_ids.reserve(count);
    size_t slots = std::max(MIN_SLOTS, m_slots.size());
    while (Crowded(count, slots)) slots *= 2;
    if (slots != m_slots.size()) Rehash(slots);
}

size_t IdSet::Hash(std::string_view id) { return std::hash<std::string_view>{}(id); }

size_t IdSet::Find(std::string_view id, size_t hash) const {
    // The size is a power of two, so the mask wraps the probe from the last slot to the first.
    const size_t mask = m_slots.size() - 1;
    const uint32_t check = CheckOf(hash);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.index == 0) return at;
        if (slot.check == check && m_ids[slot.index - 1] == id) return at;
    }
}

void IdSet::Rehash(size_t slots) {
    m_slots.assign(slots, Slot{});
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const size_t hash = Hash(m_ids[i]);
        size_t at = hash & mask;
        while (m_slots[at].index != 0) at = (at + 1) & mask;
        m_slots[at] = Slot{static_cast<uint32_t>(i + 1), CheckOf(hash)};
    }
}

}  // namespace TBServer::Server
