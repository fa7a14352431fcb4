/*
 * Answers a request with the content of a JSON file whose place under the root folder follows the
 * request path. Handle splits the path, lets IsSafeSegment judge every segment before the file is
 * opened, then reads and decodes the file. It keeps no state besides the root and does not look at
 * the method.
 */
#include "tools/quillhaven-backend/DataFolderEndpoint.h"

#include <fstream>
#include <sstream>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonValue;

namespace {

constexpr size_t MAX_SEGMENTS = 8;

}  // namespace

Answer DataFolderEndpoint::Handle(const EndpointCall& call) const {
    const auto segments = SplitPath(call.endpoint);
    if (!segments || segments->empty() || segments->size() > MAX_SEGMENTS) {
        return Answer::Failure(404, "Unknown endpoint");
    }
    std::filesystem::path file = m_root;
    for (const std::string& segment : *segments) {
        if (!IsSafeSegment(segment)) return Answer::Failure(404, "Unknown endpoint");
        file /= segment;
    }
    // Appends to the name and does not replace an extension: "a/b.v2" reads "a/b.v2.json".
    file += ".json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return Answer::Failure(404, "Unknown endpoint");
    std::ostringstream text;
    text << in.rdbuf();
    bool success = false;
    JsonValue resources = JsonSerializer::JsonDecode(text.str(), success);
    if (!success || !resources.IsTable()) return Answer::Failure(500, "The data file is not a JSON object");
    return Answer::Success(200, "OK", std::move(*resources.AsTable()));
}

bool DataFolderEndpoint::IsSafeSegment(const std::string& segment) {
    // Names of dots alone are refused because ".." would climb out of the root; "a..b" passes, as
    // it is an ordinary name.
    if (segment.empty() || segment.find_first_not_of('.') == std::string::npos) return false;
    for (unsigned char c : segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace backend
