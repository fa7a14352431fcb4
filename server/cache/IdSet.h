// Object ids in the order they were added, each once: an answer's hits or
// its helpers. The membership test is a flat table of positions in the list,
// so adding an id allocates nothing beyond the list's own growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TBServer::Server {

class IdSet {
public:
    const std::vector<std::string>& Ids() const { return m_ids; }
    size_t Size() const { return m_ids.size(); }
    bool Contains(std::string_view id) const;

    // False, leaving the set as it was, when the id is in it already.
    bool Add(std::string id);
    // Room for this many ids in all.
    void Reserve(size_t count);

private:
    // An empty slot has index 0; a filled one the id's position plus one
    // and the high half of its hash, which rules out most other ids
    // before their texts are compared.
    struct Slot {
        uint32_t index = 0;
        uint32_t check = 0;
    };

    static size_t Hash(std::string_view id);
    // The slot holding the id, else the empty slot where it would go.
    size_t Find(std::string_view id, size_t hash) const;
    void Rehash(size_t slots);

    std::vector<std::string> m_ids;
    std::vector<Slot> m_slots;
};

}  // namespace TBServer::Server
