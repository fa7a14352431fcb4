// Reads an inner answer's text straight into server objects through their
// field tables, in one pass and with no decoded tables in between, for the
// usual answer: plain JSON whose "resources" has the standard shape ("hits"
// and "order", at most one more key, no settings helper). Any other text is
// left to the codec and the table road of ResponseObjectHandler, which
// gives the same objects; this one declines wherever the two could differ.
//
// The objects are built but not stored: nothing outside the result changes
// until a handler takes it. Main thread only, like the type registry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Server {

// What ResponseObjectHandler takes from a standard "resources" table.
struct PreparedResources {
    using Document = std::shared_ptr<Requests::ServerObjectDocument>;

    std::optional<std::string> creationKey;
    std::vector<std::optional<std::string>> order;
    // The objects to store, each under its id, in the order they are stored.
    std::vector<std::pair<std::string, Document>> hits;
    std::vector<std::pair<std::string, Document>> helpers;
    // "extra_data" when it is a table.
    std::optional<TBCore::Utils::JsonTable> extraData;
};

// An inner answer read from its text.
struct InnerAnswerText {
    // Every key but "resources", decoded.
    TBCore::Utils::JsonTable inner;
    PreparedResources resources;
    // The text of the "resources" table, a view into the text read.
    std::string_view resourcesText;
};

class AnswerTextReader {
public:
    // None where the codec must read the text.
    static std::optional<InnerAnswerText> ReadInner(std::string_view text);
    // The same for the text of a "resources" table alone.
    static std::optional<PreparedResources> ReadResources(std::string_view text);
};

}  // namespace TBServer::Server
