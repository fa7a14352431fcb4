// Arbitrary bytes as a cache file: the first byte picks the file it is
// stored as (the current or the previous generation, the older names, the
// JSON form), the rest is its content. The start-up read must never crash,
// whatever it finds; what it restores must survive a write and a second read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/Files.h"
#include "platform/PlayerPrefs.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/objects/ServerObjectFactory.h"

using TBServer::Requests::FieldTable;
using TBServer::Requests::MapField;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerDictionary;
using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Requests::ServerString;
using TBServer::Requests::ServerTable;
using TBServer::Server::CacheSerializer;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

class Node : public ServerObjectBase {
public:
    int32_t value = 0;
    ServerString label;
    std::shared_ptr<Node> next;
    ServerArray<std::shared_ptr<Node>> children;

    static const FieldTable& Fields() {
        static const FieldTable table({
            MapField("value", &Node::value),
            MapField("label", &Node::label),
            MapField("next", &Node::next),
            MapField("children", &Node::children),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

class Everything : public ServerObjectDocument {
public:
    bool flag = false;
    int64_t big = 0;
    float ratio = 0.0f;
    ServerString name;
    ServerTable extra;
    std::shared_ptr<Node> node;
    ServerArray<ServerArray<ServerString>> grid;
    ServerDictionary<ServerDictionary<std::shared_ptr<Node>>> nodes;

    static const FieldTable& Fields() {
        static const FieldTable table(ServerObjectDocument::Fields(), {
            MapField("flag", &Everything::flag),
            MapField("big", &Everything::big),
            MapField("ratio", &Everything::ratio),
            MapField("name", &Everything::name),
            MapField("extra", &Everything::extra),
            MapField("node", &Everything::node),
            MapField("grid", &Everything::grid),
            MapField("nodes", &Everything::nodes),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

constexpr const char* kFiles[] = {
    ServerCache::CACHE_FILE_CURRENT, ServerCache::CACHE_FILE_PREVIOUS, ServerCache::CACHE_FILE_BZIP,
    ServerCache::CACHE_FILE_BINARY,  ServerCache::CACHE_FILE_JSON,
};

std::string DataFile(const char* name) { return platform::Files::PersistentDataPath() + "/" + name; }

void RemoveFiles() {
    for (const char* name : kFiles) platform::Files::Delete(DataFile(name));
}

bool Setup() {
    // Memory-backed when there is such a folder: every run writes files.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string root = (base / "qh-fuzz-cache-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) std::abort();
    platform::Files::SetDataRoot(root);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(platform::Files::DataRoot(), ignored);
    });
    platform::PlayerPrefs::UseMemory();
    ServerObjectFactory::RegisterType<Everything>("everything");
    ServerObjectFactory::RegisterType<ServerObjectDocument>("plain");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    if (size == 0) return 0;
    RemoveFiles();
    const char* name = kFiles[data[0] % std::size(kFiles)];
    platform::Files::WriteAllBytes(DataFile(name), std::span<const uint8_t>(data + 1, size - 1));

    const auto first = ServerCache::Create();
    first->LoadCache();
    for (const std::string& key : first->GetObjectKeys()) {
        if (const auto item = first->GetObject(key)) item->objectData->GenerateHashTable(false);
    }
    first->WriteOutSerializeCache(false);

    const auto second = ServerCache::Create();
    second->LoadCache();
    if (second->GetObjectKeys().size() != first->GetObjectKeys().size()) std::abort();
    RemoveFiles();
    return 0;
}
