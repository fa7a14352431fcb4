// The table of endpoint handlers. An endpoint is named by one or more path
// segments ("users", "quillhaven/levels"); a request goes to the endpoint
// whose name is the longest prefix of its path, and the segments after the
// name (object id, action) go to the handler. Paths no endpoint claims go to
// the fallback handler, when one is set, under the whole path as its name.
// Names are what faults and request counts are kept under.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json/JsonValue.h"
#include "tools/quillhaven-backend/Answer.h"
#include "tools/quillhaven-backend/PlayerStore.h"

namespace backend {

struct EndpointCall {
    std::string method;
    std::string endpoint;
    std::vector<std::string> segments;
    TBCore::Utils::JsonTable payload;
    TBCore::Utils::JsonTable args;
    // The verified sender; none for an anonymous call.
    std::optional<Player> caller;
};

struct Endpoint {
    using Handler = std::function<Answer(const EndpointCall&)>;
    // Whether a call may come without a player (only player creation does).
    using AnonymousRule = std::function<bool(const std::string& method, const std::vector<std::string>& segments)>;

    std::string name;
    Handler handler;
    AnonymousRule allowsAnonymous;  // null: every call must be signed
};

struct RoutedPath {
    // Null when nothing claims the path.
    const Endpoint* endpoint = nullptr;
    std::string name;
    std::vector<std::string> segments;
};

class EndpointTable {
public:
    void Add(Endpoint endpoint);
    void SetFallback(Endpoint::Handler handler);
    // None when the path is malformed (empty, or an empty segment inside).
    std::optional<RoutedPath> Route(const std::string& path) const;

private:
    std::vector<Endpoint> m_endpoints;
    Endpoint m_fallback;
};

// The non-empty segments of a path between "/"; none when a segment is empty
// inside the path (as in "a//b").
std::optional<std::vector<std::string>> SplitPath(const std::string& path);

}  // namespace backend
