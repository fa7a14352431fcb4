// A back-end answer of about 1 MB carrying 2,000 objects, turned into typed
// server objects as answer processing does it: the envelope's outer text
// undone (on the worker thread), then the inner text read straight into
// objects that enter the cache (on the main thread). Each step is also timed
// alone, and the road through decoded tables, which answers of another
// shape take, for comparison; dropping the cache and its objects afterwards
// is not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/utils/json/JSON.h"
#include "server/cache/AnswerTextReader.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"
#include "server/objects/ServerObjectFactory.h"
#include "server/server/AnswerEnvelope.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Requests::FieldTable;
using TBServer::Requests::MapField;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerDictionary;
using TBServer::Requests::ServerObjectBase;
using TBServer::Requests::ServerObjectDocument;
using TBServer::Requests::ServerString;
using TBServer::Server::AnswerEnvelope;
using TBServer::Server::AnswerTextReader;
using TBServer::Server::InnerAnswerText;
using TBServer::Server::ServerCache;
using TBServer::Server::ServerObjectFactory;

namespace {

// CheckAnswer compares the parsed hit count with this number and looks up item_7, so it must stay
// above 7.
constexpr int kObjects = 2000;

// Held by pointer, both singly in Item's price and in its offers list, so reading one item also
// builds nested objects.
class Price : public ServerObjectBase {
public:
    ServerString currency;
    int32_t amount = 0;
    float discount = 0.0f;

    static const FieldTable& Fields() {
        // A function-local static, so the table is built on the first call and then shared by
        // every Price. The keys must match those MakePrice writes.
        static const FieldTable table({
            MapField("currency", &Price::currency),
            MapField("amount", &Price::amount),
            MapField("discount", &Price::discount),
        });
        return table;
    }
    // Code that holds only the base type reaches this class's own table through this override.
    const FieldTable& GetFields() const override { return Fields(); }
};

// Shaped like a catalogue entry.
class Item : public ServerObjectDocument {
public:
    ServerString name;
    ServerString description;
    ServerString category;
    int32_t rank = 0;
    // Needs 64 bits: MakeItem starts the stock at 5,000,000,000, above the 32-bit limit of
    // 2,147,483,647.
    int64_t stock = 0;
    float weight = 0.0f;
    bool enabled = false;
    std::shared_ptr<Price> price;
    ServerArray<ServerString> tags;
    ServerArray<int32_t> levels;
    ServerArray<std::shared_ptr<Price>> offers;
    ServerDictionary<int32_t> limits;

    static const FieldTable& Fields() {
        // The base class's table goes in first, so the document's own fields are mapped along with
        // the twelve added here.
        static const FieldTable table(ServerObjectDocument::Fields(), {
            MapField("name", &Item::name),
            MapField("description", &Item::description),
            MapField("category", &Item::category),
            MapField("rank", &Item::rank),
            MapField("stock", &Item::stock),
            MapField("weight", &Item::weight),
            MapField("enabled", &Item::enabled),
            MapField("price", &Item::price),
            MapField("tags", &Item::tags),
            MapField("levels", &Item::levels),
            MapField("offers", &Item::offers),
            MapField("limits", &Item::limits),
        });
        return table;
    }
    const FieldTable& GetFields() const override { return Fields(); }
};

// Even indexes cost coins and odd ones gems. Index 7 gives gems and an amount of 107, the value
// CheckAnswer looks for, so a change to this formula must be repeated there.
JsonValue MakePrice(int index) {
    return JsonTable{{"currency", index % 2 == 0 ? "coins" : "gems"}, {"amount", 100 + index}, {"discount", 0.25f}};
}

// Every value follows from the index, so each run measures the same text. Item 7, for example,
// gets rank 7, weight 0.875, tags tag7 to tag9, levels 7 to 10 and one offer with an amount of
// 108.
JsonValue MakeItem(int index) {
    const std::string id = "item_" + std::to_string(index);
    JsonList tags;
    // The remainder keeps the texts to 40 different tags shared among the items: item 39 gets
    // tag39, tag0 and tag1.
    for (int t = 0; t < 3; ++t) tags.emplace_back("tag" + std::to_string((index + t) % 40));
    JsonList levels;
    // Levels start again every 50 items: item 53 gets 3, 4, 5 and 6.
    for (int l = 0; l < 4; ++l) levels.emplace_back(index % 50 + l);
    JsonList offers{MakePrice(index + 1)};
    JsonTable limits{{"daily", 3}, {"weekly", 10}, {"total", index}};
    // The object_type must be the name under which RegisterOnce registers Item. The description
    // carries a two-byte UTF-8 character and quotation marks, so the readers meet escapes and not
    // only plain ASCII. The weights are eighths, which a float holds exactly in this range.
    return JsonTable{{"object_id", id},
                     {"object_type", "item"},
                     {"deleted_on", 0},
                     {"created_on", int64_t{1690000000000} + index},
                     {"updated_on", int64_t{1700000000000} + index},
                     {"name", "Item number " + std::to_string(index)},
                     {"description", "Caf\xC3\xA9 \"quoted\" " +
                                         std::to_string(index * 7919 % 10007)},
                     {"category", "c" + std::to_string(index % 12)},
                     {"rank", index},
                     {"stock", int64_t{5000000000} + index},
                     {"weight", static_cast<float>(index) / 8.0f},
                     {"enabled", index % 3 != 0},
                     {"price", MakePrice(index)},
                     {"tags", std::move(tags)},
                     {"levels", std::move(levels)},
                     {"offers", std::move(offers)},
                     {"limits", std::move(limits)}};
}

// Encodes twice: the inner answer becomes a text, and that text becomes the string value of
// "response". A quotation mark in a description is therefore written as \" in the inner text and
// as \\\" in the outer one, which is why decoding has two separate steps.
std::string MakeEnvelope() {
    JsonTable hits;
    JsonList order;
    for (int i = 0; i < kObjects; ++i) {
        // The same id serves as the key in hits, as the item's object_id and as its entry in
        // order, so the three must be built alike.
        const std::string id = "item_" + std::to_string(i);
        hits.Set(id, MakeItem(i));
        order.emplace_back(id);
    }
    JsonTable resources{{"hits", std::move(hits)}, {"order", std::move(order)}, {"helper_objects", JsonTable{}}};
    JsonTable inner{{"status", JsonTable{{"code", 200}, {"message", "OK"}}},
                    {"resources", std::move(resources)},
                    {"time", int64_t{1700000000000}}};
    return *JSON::JsonEncode(JsonTable{{"response", *JSON::JsonEncode(JsonValue(std::move(inner)))}});
}

// Built on the first call and kept for the whole process. The benchmarks call it before their
// loops, so building the text is never timed.
const std::string& Envelope() {
    static const std::string envelope = MakeEnvelope();
    return envelope;
}

JsonTable DecodeResources(const std::string& envelope) {
    TBServer::Server::AnswerEnvelope decoded = TBServer::Server::AnswerEnvelope::Decode(envelope);
    // Moves the table out of the local result instead of copying 2,000 items. The unchecked
    // dereferences rely on MakeEnvelope having written "resources" as a table.
    return std::move(*decoded.inner.Find("resources")->AsTable());
}

void RegisterOnce() {
    // The initialiser of a static runs once, so the type is registered a single time although four
    // benchmarks call this. The comma expression only supplies a value to store.
    static const bool registered = (ServerObjectFactory::RegisterType<Item>("item"), true);
    (void)registered;
}

void CheckAnswer(benchmark::State& state, const TBServer::Server::ResponseObjectHandler& answer) {
    // Checks the count first, then one nested value: item_7's price must be 100 + 7 = 107. This
    // shows that nested objects were filled too, not just that the ids were counted.
    if (answer.GetNumHitIDs() != kObjects || answer.GetHit<Item>("item_7")->price->amount != 107) {
        state.SkipWithError("the answer did not parse");
    }
}

// Returns null when the reader declines the text, so callers test the result before using it.
// Otherwise the resources are moved into the cache, which returns the handler for them.
std::shared_ptr<TBServer::Server::ResponseObjectHandler> ReadIntoCache(const std::string& innerText,
                                                                      const std::shared_ptr<ServerCache>& cache) {
    std::optional<InnerAnswerText> read = AnswerTextReader::ReadInner(innerText);
    if (!read) return nullptr;
    return cache->CreatePreparedObjectHandler(std::move(read->resources), "key", false);
}

void DecodeAnswerIntoObjects(benchmark::State& state) {
    RegisterOnce();
    const std::string& envelope = Envelope();
    for (auto _ : state) {
        // Each round gets a new cache, so no objects from an earlier round are found in it.
        // Creating it is part of the time here, unlike in ReadInnerTextIntoObjects.
        auto cache = ServerCache::Create();
        const AnswerEnvelope outer = AnswerEnvelope::DecodeOuter(envelope);
        auto answer = ReadIntoCache(outer.innerText, cache);
        // Returning straight after SkipWithError ends the run, and the counters below stay unset.
        if (answer == nullptr) return state.SkipWithError("the text reader declined the answer");
        benchmark::DoNotOptimize(answer.get());
        // Checking the answer and releasing the objects happen with the clock stopped. Both resets
        // must come before ResumeTiming, or tearing down 2,000 items would be added to the result.
        // The outer text still lives until the end of the round and is freed on the clock.
        state.PauseTiming();
        CheckAnswer(state, *answer);
        answer.reset();
        cache.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * envelope.size()));
    state.counters["envelope_bytes"] = static_cast<double>(envelope.size());
    // Decodes the envelope once more, outside the loop, only to report the inner text's size. It
    // is smaller than the envelope because the outer escapes are gone.
    state.counters["inner_bytes"] = static_cast<double>(JSON::JsonDecode(envelope).Find("response")->AsString()->size());
}

// The worker thread's part: the outer text undone.
void DecodeEnvelopeOnly(benchmark::State& state) {
    const std::string& envelope = Envelope();
    // The decoded result is a temporary, so freeing it is timed together with the decoding.
    for (auto _ : state) benchmark::DoNotOptimize(AnswerEnvelope::DecodeOuter(envelope));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * envelope.size()));
}

// The main thread's part: the inner text read into objects in the cache.
void ReadInnerTextIntoObjects(benchmark::State& state) {
    RegisterOnce();
    // Undone once before the loop, so that only reading the inner text is measured.
    const std::string innerText = AnswerEnvelope::DecodeOuter(Envelope()).innerText;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = ServerCache::Create();
        state.ResumeTiming();
        auto answer = ReadIntoCache(innerText, cache);
        if (answer == nullptr) return state.SkipWithError("the text reader declined the answer");
        benchmark::DoNotOptimize(answer.get());
        state.PauseTiming();
        CheckAnswer(state, *answer);
        answer.reset();
        cache.reset();
        state.ResumeTiming();
    }
}

// The road through decoded tables, whole, then its main-thread part (the
// tables already decoded on the worker).
void DecodeAnswerThroughTables(benchmark::State& state) {
    RegisterOnce();
    const std::string& envelope = Envelope();
    for (auto _ : state) {
        auto cache = ServerCache::Create();
        // DecodeResources runs inside the timed part, so both layers of JSON are decoded here
        // before any object is made.
        auto answer = cache->CreateObjectHandler(DecodeResources(envelope), "key", false);
        benchmark::DoNotOptimize(answer.get());
        state.PauseTiming();
        CheckAnswer(state, *answer);
        answer.reset();
        cache.reset();
        state.ResumeTiming();
    }
}

void ParseResourcesIntoObjects(benchmark::State& state) {
    RegisterOnce();
    const JsonTable resources = DecodeResources(Envelope());
    for (auto _ : state) {
        state.PauseTiming();
        // The handler takes the table by move, so each round needs its own copy of the decoded
        // one. It is copied while the clock is stopped.
        JsonTable copy = resources;
        auto cache = ServerCache::Create();
        state.ResumeTiming();
        auto answer = cache->CreateObjectHandler(std::move(copy), "key", false);
        benchmark::DoNotOptimize(answer.get());
        state.PauseTiming();
        CheckAnswer(state, *answer);
        answer.reset();
        cache.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(DecodeAnswerIntoObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeEnvelopeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadInnerTextIntoObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAnswerThroughTables)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseResourcesIntoObjects)->Unit(benchmark::kMillisecond);
