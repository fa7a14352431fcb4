// Arbitrary bytes as a cache file: the first byte picks the file it is
// stored as (the current or the previous generation, the older names, the
// JSON form), the rest is its content. The start-up read must never crash,
// whatever it finds; what it restores must survive a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "bench/ScratchFolder.h"
#include "fuzz/FuzzServerObjects.h"
#include "platform/storage/Files.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/ServerObjectFactory.h"

using fuzzsupport::Everything;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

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
    scratch::UseScratchDataRoot("qh-fuzz-cache", scratch::Place::MemoryWhenPossible);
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
