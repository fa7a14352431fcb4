// Serves objects from the data folder: a request for the path "a/b" answers
// the resources held in the file "a/b.json" (a JSON object with any of "hits",
// "order", "helper_objects", "creation_key" and "extra_data"; missing ones
// are filled in, "order" from the hit ids). The file is read at every
// request, so a test may change it while the peer runs.
#pragma once

#include <filesystem>

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class DataFolderEndpoint {
public:
    explicit DataFolderEndpoint(std::filesystem::path root) : m_root(std::move(root)) {}

    Answer Handle(const EndpointCall& call) const;

    // Only plain names reach the file system: letters, digits, "_", "-" and
    // "." (never a name made of dots alone).
    static bool IsSafeSegment(const std::string& segment);

private:
    std::filesystem::path m_root;
};

}  // namespace backend
