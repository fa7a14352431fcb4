/*
 * Keeps the players in a map behind one mutex and makes their random ids and keys. Create and Find
 * hand out copies, so a caller's change to a Player reaches the store only through Replace or
 * SetConsent. Each public method holds the lock for its whole lookup and change, so none of them
 * may call another.
 */
#include "tools/quillhaven-backend/PlayerStore.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/storage/Base64.h"

namespace backend {

namespace {

constexpr size_t PLAYER_ID_BYTES = 12;
constexpr size_t CREATION_KEY_BYTES = 32;

std::vector<uint8_t> RandomBytes(size_t byteCount) {
    std::vector<uint8_t> bytes(byteCount);
    // A failed draw throws rather than returning weak bytes. Create draws before it inserts, so
    // the map is then unchanged.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no secure random bytes available");
    }
    return bytes;
}

}  // namespace

Player PlayerStore::Create(TBCore::Utils::JsonTable record, ConsentRecord consents) {
    std::lock_guard lock(m_mutex);
    std::string id;
    // Draws again if the id is taken; 12 bytes give 24 hex digits.
    do {
        id = RandomHex(PLAYER_ID_BYTES);
    } while (m_players.contains(id));
    record.Set("object_id", id);
    Player player{id, RandomBase64(CREATION_KEY_BYTES), std::move(record), std::move(consents)};
    m_players.emplace(id, player);
    return player;
}

std::optional<Player> PlayerStore::Find(const std::string& id) const {
    std::lock_guard lock(m_mutex);
    auto found = m_players.find(id);
    if (found == m_players.end()) return std::nullopt;
    return found->second;
}

bool PlayerStore::Replace(const std::string& id, TBCore::Utils::JsonTable record) {
    std::lock_guard lock(m_mutex);
    auto found = m_players.find(id);
    if (found == m_players.end()) return false;
    // Overwrites whatever id the new record carries, so it matches the map key. The creation key
    // and consents stay as they were.
    record.Set("object_id", id);
    found->second.record = std::move(record);
    return true;
}

bool PlayerStore::SetConsent(const std::string& id, ConsentAnswer answer, int64_t now) {
    std::lock_guard lock(m_mutex);
    auto found = m_players.find(id);
    if (found == m_players.end()) return false;
    found->second.consents.Set(std::move(answer), now);
    return true;
}

std::string RandomHex(size_t byteCount) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : RandomBytes(byteCount)) {
        // High half first: 0xAF becomes "af".
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text;
}

std::string RandomBase64(size_t byteCount) {
    const std::vector<uint8_t> bytes = RandomBytes(byteCount);
    return platform::Base64::Encode(std::span<const uint8_t>(bytes));
}

}  // namespace backend
