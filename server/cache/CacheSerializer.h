// The cache file's snapshot: the objects and answers marked for disk and the
// queued requests that must reach the back end after a restart.
//
// Encoded in a tagged, versioned binary form of our own:
//     "QHCF", format version (u16), then three sections, each a count (u32)
//     and its entries: objects (key, registered type name, fields by name as
//     tagged values), answers (key, creation time, order, hit and helper
//     ids), requests (key, address parts, signature, clock offset, request
//     data, flags). Integers are little-endian; texts are a length (u32) and
//     their bytes; an optional text is a presence byte first, so null and
//     empty stay apart. Values carry one tag byte per JSON kind. Table keys
//     are written once and then referred to by number.
// Decoding creates only types the registry names (objects of other types
// are skipped), checks every count and length against the bytes left,
// bounds nesting, and refuses trailing bytes, so a damaged or hostile file
// gives none instead of a partial snapshot.
//
// Files frame the encoding: N, the encoded length as a signed 32-bit
// little-endian value, then a gzip stream of the N bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/cache/ResponseObjectHandler.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/server/Request.h"

namespace TBServer::Server {

class CacheSerializer {
public:
    static constexpr uint16_t FORMAT_VERSION = 1;
    // Deeper values are refused: the decoder recurses once per level.
    static constexpr int MAX_VALUE_DEPTH = 64;

    // In the order they are written and restored.
    std::vector<std::pair<std::string, std::shared_ptr<Requests::ServerObjectDocument>>> cacheObjects;
    std::vector<std::pair<std::string, ResponseObjectHandler::SavedForm>> cacheRequests;
    std::vector<std::pair<std::string, std::shared_ptr<Request>>> localCache;

    // Objects whose exact class the registry does not name are left out;
    // the others are populated first, so every field they hold is written.
    // `expectedSize`, the length of an earlier encoding when known, sizes
    // the output once.
    std::string Encode(size_t expectedSize = 0) const;
    static std::optional<CacheSerializer> Decode(std::string_view bytes);

    static std::string Frame(std::string_view encoded);
    // The N bytes inside a frame; none when N is negative, the stream is
    // damaged or it inflates to any other length.
    static std::optional<std::string> Unframe(std::string_view framed);

private:
    // `direct` reads each object's record straight into its fields, else
    // through a decoded table.
    static std::optional<CacheSerializer> DecodeSnapshot(std::string_view bytes, bool direct);
};

}  // namespace TBServer::Server
