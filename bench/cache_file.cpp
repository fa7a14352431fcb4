// The cache file with 20,000 objects of a typical shape (texts, numbers, a
// nested record, an array and a dictionary), all kept by one answer marked
// for disk: writing it (snapshot, encoding, gzip, file) and reading it back
// at start-up (file, inflating, decoding, restoring the tables). Counters
// give the encoded and the file's size in bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/ScratchFolder.h"
#include "platform/storage/Files.h"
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
using TBServer::Server::CacheSerializer;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

// Every level gets its own id from this count, so the same number is what ReadCacheFile expects to
// find after a load; repeated ids would make that check fail.
constexpr int kObjects = 20'000;

class Reward : public ServerObjectBase {
public:
    ServerString item;
    int32_t amount = 0;

    // The table is built on the first call and then shared by every Reward, so mapping the members
    // costs nothing per object. The texts given to MapField are the keys, separate from the C++
    // names.
    static const FieldTable& Fields() {
        static const FieldTable table({MapField("item", &Reward::item), MapField("amount", &Reward::amount)});
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

class Level : public ServerObjectDocument {
public:
    ServerString name;
    int32_t index = 0;
    float fuelFactor = 1.0f;
    bool unlocked = false;
    std::shared_ptr<Reward> reward;
    ServerArray<float> distances;
    ServerDictionary<int32_t> scores;

    static const FieldTable& Fields() {
        // The parent's table goes in first and the level's own fields are added to it, so a level
        // carries the document fields as well as these seven.
        static const FieldTable table(ServerObjectDocument::Fields(), {
            MapField("name", &Level::name),
            MapField("index", &Level::index),
            MapField("fuel_factor", &Level::fuelFactor),
            MapField("unlocked", &Level::unlocked),
            MapField("reward", &Level::reward),
            MapField("distances", &Level::distances),
            MapField("scores", &Level::scores),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

// Builds the same cache on every call, since each value follows from the loop index alone; the
// file therefore holds the same data from run to run.
std::shared_ptr<ServerCache> MakeCache() {
    auto cache = ServerCache::Create();
    std::vector<ResponseObjectHandler::Document> hits;
    hits.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        auto level = std::make_shared<Level>();
        level->objectID = "level-" + std::to_string(i);
        level->objectType = "level";
        level->updatedOn = 1'700'000'000'000 + i;
        level->name = "Level " + std::to_string(i);
        level->index = i;
        // Cycles through seven values from 1.0 to 1.6: level 9 gives 9 % 7 = 2, hence 1.2.
        level->fuelFactor = 1.0f + static_cast<float>(i % 7) / 10.0f;
        level->unlocked = i % 3 == 0;
        level->reward = std::make_shared<Reward>();
        level->reward->item = "coins";
        level->reward->amount = 100 + i;
        level->distances = std::vector<float>{10.0f, 250.5f, static_cast<float>(i)};
        // Level 10 gets best 30 and last 10, so the values differ between objects while the two
        // keys repeat.
        level->scores = std::map<std::string, int32_t>{{"best", i * 3}, {"last", i}};
        // Must come before the move below, which leaves `level` null; the cache and the answer
        // then refer to the same object.
        cache->SetObject(*level->objectID, level);
        hits.push_back(std::move(level));
    }
    auto answer = std::make_shared<ResponseObjectHandler>(hits, std::vector<ResponseObjectHandler::Document>{}, cache,
                                                          1'700'000'000'000);
    answer->SetWriteToDisk(true);
    cache->AddRequest("levels", answer);
    return cache;
}

void Setup() {
    // The harness may call each benchmark several times, and this static makes the set-up run just
    // once. The type name has to match the objectType given in MakeCache, so that reading the file
    // can create Level objects again.
    static const bool ready = [] {
        scratch::UseScratchDataRoot("qh-bench-cache");
        ServerObjectFactory::RegisterType<Level>("level");
        return true;
    }();
    (void)ready;
}

std::string FileBytes() {
    const auto bytes =
        platform::Files::ReadAllBytes(platform::Files::PersistentDataPath() + "/" + ServerCache::CACHE_FILE_CURRENT);
    // A file that cannot be read gives an empty text, which shows up as a size of 0 in the
    // counters.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void WriteCacheFile(benchmark::State& state) {
    Setup();
    const auto cache = MakeCache();
    // The cache is built before the loop, so only the writing is timed, and each pass writes the
    // same content again. The sizes below are read from the file the last pass left.
    for (auto _ : state) cache->WriteOutSerializeCache(false);
    const std::string file = FileBytes();
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["encoded_bytes"] = static_cast<double>(CacheSerializer::Unframe(file).value_or("").size());
    state.counters["objects"] = kObjects;
}

void ReadCacheFile(benchmark::State& state) {
    Setup();
    // One write before the timing starts provides the file that all passes read.
    MakeCache()->WriteOutSerializeCache(false);
    for (auto _ : state) {
        auto cache = ServerCache::Create();
        cache->LoadCache();
        // A load that restored nothing would look like a very quick one, so the number of keys is
        // compared with what was written. This check is inside the timed part.
        if (cache->GetObjectKeys().size() != static_cast<size_t>(kObjects)) state.SkipWithError("objects were lost");
        state.PauseTiming();
        // Freeing 20,000 objects is not part of reading the file, so the cache is dropped while
        // the clock is stopped.
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(FileBytes().size());
    state.counters["objects"] = kObjects;
}

}  // namespace

BENCHMARK(WriteCacheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCacheFile)->Unit(benchmark::kMillisecond);
