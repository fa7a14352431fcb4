/*
 * Finds the handler for a request path by comparing whole segments, not characters. SplitPath cuts
 * the path and the endpoint names in the same way, and Route picks the longest matching name or
 * else the fallback. A routed path points into the table, so all endpoints must be added before
 * the first Route call: a later Add may move them.
 */
#include "tools/quillhaven-backend/EndpointTable.h"

#include <utility>

namespace backend {

namespace {

bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (prefix.size() > path.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (path[i] != prefix[i]) return false;
    }
    return true;
}

std::string Join(const std::vector<std::string>& segments) {
    std::string text;
    for (const std::string& segment : segments) {
        if (!text.empty()) text += '/';
        text += segment;
    }
    return text;
}

}  // namespace

void EndpointTable::Add(Endpoint endpoint) { m_endpoints.push_back(std::move(endpoint)); }

void EndpointTable::SetFallback(Endpoint::Handler handler) {
    m_fallback.handler = std::move(handler);
}

std::optional<RoutedPath> EndpointTable::Route(const std::string& path) const {
    std::optional<std::vector<std::string>> segments = SplitPath(path);
    if (!segments || segments->empty()) return std::nullopt;
    const Endpoint* best = nullptr;
    size_t bestLength = 0;
    for (const Endpoint& endpoint : m_endpoints) {
        const auto nameSegments = SplitPath(endpoint.name).value_or(std::vector<std::string>{});
        // The strict comparison lets the endpoint added first win between equal names, and keeps a
        // name without valid segments from matching. "quillhaven/levels/7" matches
        // "quillhaven/levels" and leaves "7"; "users2" does not match "users".
        if (nameSegments.size() > bestLength && StartsWith(*segments, nameSegments)) {
            best = &endpoint;
            bestLength = nameSegments.size();
        }
    }
    if (best != nullptr) {
        return RoutedPath{best, best->name, {segments->begin() + static_cast<ptrdiff_t>(bestLength), segments->end()}};
    }
    // Joining the segments again drops outer slashes, so "/a/b/" and "a/b" get the same name.
    return RoutedPath{m_fallback.handler ? &m_fallback : nullptr, Join(*segments), {}};
}

std::optional<std::vector<std::string>> SplitPath(const std::string& path) {
    size_t begin = path.find_first_not_of('/');
    size_t end = path.find_last_not_of('/');
    std::vector<std::string> segments;
    // A path of nothing but slashes gives an empty list, not none; Route refuses both.
    if (begin == std::string::npos) return segments;
    const std::string inner = path.substr(begin, end - begin + 1);
    size_t start = 0;
    while (true) {
        const size_t slash = inner.find('/', start);
        std::string segment = inner.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The outer slashes are gone, so an empty segment can only come from two slashes in a row
        // inside.
        if (segment.empty()) return std::nullopt;
        segments.push_back(std::move(segment));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

}  // namespace backend
