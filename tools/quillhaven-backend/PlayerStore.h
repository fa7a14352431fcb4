// The players the peer created, kept in memory for the life of the process.
// Thread-safe: every HTTP worker reads and writes it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"
#include "tools/quillhaven-backend/ConsentRecord.h"

namespace backend {

struct Player {
    std::string id;
    // The per-player signing key; a secret, never logged.
    std::string creationKey;
    // The record as the "users" endpoint answers it.
    TBCore::Utils::JsonTable record;
    ConsentRecord consents;
};

class PlayerStore {
public:
    // A new player with a fresh random id and creation key; the id goes into
    // the record's "object_id".
    Player Create(TBCore::Utils::JsonTable record, ConsentRecord consents);
    std::optional<Player> Find(const std::string& id) const;
    // Replaces the record of a known player; false when there is none.
    bool Replace(const std::string& id, TBCore::Utils::JsonTable record);
    // Writes one answer into a known player's consent record; false when
    // there is no such player.
    bool SetConsent(const std::string& id, ConsentAnswer answer, int64_t now);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Player> m_players;
};

// Hex text of `byteCount` bytes from the system's secure random source.
std::string RandomHex(size_t byteCount);
// Base64 text of `byteCount` such bytes.
std::string RandomBase64(size_t byteCount);

}  // namespace backend
