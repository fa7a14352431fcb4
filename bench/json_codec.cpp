// Reading and writing a back-end-like answer of about 1 MB with the
// system's codec, against two well-known libraries on the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "core/utils/json/JsonSerializer.h"

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// A fixed pseudo-random sequence, so every run measures the same text.
uint32_t NextRandom(uint32_t& state) {
    // Unsigned arithmetic wraps at 32 bits, which is well defined, so the sequence is the same on
    // every platform. The state is the caller's and moves on with each call.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped; results run from 0 to 16,777,215.
    return state >> 8;
}

// Items share one random state, so the order of the draws is part of the text: adding or moving
// one changes every value drawn after it.
JsonValue MakeItem(int index, uint32_t& random) {
    JsonTable item;
    item.Set("id", index);
    // Too large for 32 bits, so the codecs have to handle 64-bit integers too; item 7 gets
    // 100000000007.
    item.Set("uid", int64_t{100000000000} + index);
    item.Set("name", "Item number " + std::to_string(index));
    // Mixes characters that must be escaped (line break, quotes, backslash) with multi-byte UTF-8,
    // so the string code cannot just copy plain ASCII.
    item.Set("description", "Line one\nLine \"two\" with a back\\slash and caf\xC3\xA9 \xE2\x82\xAC" +
                                std::to_string(NextRandom(random) % 1000));
    item.Set("price", static_cast<int32_t>(NextRandom(random) % 100000));
    item.Set("ratio", static_cast<float>(NextRandom(random) % 10000) / 100.0f);
    item.Set("enabled", index % 3 != 0);
    item.Set("owner", nullptr);
    JsonList tags;
    for (int t = 0; t < 4; ++t) tags.emplace_back("tag" + std::to_string(NextRandom(random) % 50));
    item.Set("tags", std::move(tags));
    JsonTable stats;
    stats.Set("plays", static_cast<int32_t>(NextRandom(random) % 5000));
    // Dividing by 7 mostly gives long fractions, such as 100 / 7 = 14.2857..., which cost more to
    // print and parse than the two decimals of `ratio`.
    stats.Set("best", static_cast<float>(NextRandom(random) % 100000) / 7.0f);
    stats.Set("history", JsonList{1, 2, 3, 5, 8, 13});
    item.Set("stats", std::move(stats));
    return JsonValue(std::move(item));
}

std::string MakeAnswer() {
    uint32_t random = 12345;
    JsonList items;
    // At about 1 MB in total, each of the 3,200 items comes to a little over 300 bytes.
    for (int i = 0; i < 3200; ++i) items.push_back(MakeItem(i, random));
    JsonTable player{{"id", int64_t{987654321012}}, {"name", "Pl\xC3\xA4yer \"one\""}, {"coins", 125000}};
    JsonTable response{{"player", std::move(player)}, {"items", std::move(items)}, {"version", 42}};
    JsonTable answer{{"status", "ok"}, {"response", std::move(response)}, {"time", int64_t{1700000000123}}};
    // The system's own encoder writes the text that all three parsers read, so a change in its
    // output changes the input of every benchmark here.
    return *JsonSerializer::JsonEncode(JsonValue(std::move(answer)));
}

const std::string& Answer() {
    // Built at the first call and kept. The benchmarks call this before their loops, so making the
    // text is never timed.
    static const std::string answer = MakeAnswer();
    return answer;
}

void ParseOurs(benchmark::State& state) {
    const std::string& text = Answer();
    // The decoded value is a temporary, so destroying it is timed along with the parsing.
    for (auto _ : state) benchmark::DoNotOptimize(JsonSerializer::JsonDecode(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ParseNlohmann(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ParseRapidJson(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) {
        // A new document each pass keeps memory from being reused between passes, and its release
        // counts as it does for the other parsers.
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void WriteOurs(benchmark::State& state) {
    const JsonValue value = JsonSerializer::JsonDecode(Answer());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::string> text = JsonSerializer::JsonEncode(value);
        // Counts the bytes really written, because the libraries may format the same numbers or
        // escapes with different lengths.
        bytes += text->size();
        benchmark::DoNotOptimize(text->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void WriteNlohmann(benchmark::State& state) {
    const nlohmann::json value = nlohmann::json::parse(Answer());
    size_t bytes = 0;
    for (auto _ : state) {
        // Without arguments dump writes compact text, with no indentation.
        const std::string text = value.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void WriteRapidJson(benchmark::State& state) {
    rapidjson::Document document;
    document.Parse(Answer().c_str(), Answer().size());
    size_t bytes = 0;
    for (auto _ : state) {
        // Starts empty on each pass, so growing the buffer is timed, just as the other two writers
        // make a new string each time.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        bytes += buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

// Parsers first, then writers, so that rivals stand next to each other in the results, all in the
// same unit.
BENCHMARK(ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJson)->Unit(benchmark::kMillisecond);
