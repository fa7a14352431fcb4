// The save store at its heaviest: every framework bucket holding 1,000
// values. Serialising (JSON, gzip, Base64 into the preferences) is what each
// pause and quit pays for changed buckets; loading is paid once at start-up;
// the preferences commit (one SQLite transaction) is measured on its own.
// The gzip step alone is also timed against zlib at its default level with a
// fresh stream per bucket, in the same process.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "bench/ScratchFolder.h"
#include "core/savedata/SaveDataManager.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/storage/Gzip.h"
#include "platform/storage/PlayerPrefs.h"

using platform::PlayerPrefs;
using TBCore::SaveData::SaveDataManager;

namespace {

constexpr int VALUES_PER_BUCKET = 1000;

// The first key of each framework bucket, in creation order.
const std::vector<std::string> FIRST_KEYS = {
    "vendor_id", "stats_session_count", "debugger_settings", "ads_watched", "agreed_",
    "upgrade_restore_required", "last_offer_time", "BOOT_POPUP_TIMES_SHOWN", "interstitial_boot_counter",
    "MUSIC_ENABLED", "RATING_SHOWN", "haptic_enabled", "AB_TEST_GROUP", "item_count",
};

// A mix of what the store holds: integers, floats, texts and 64-bit values.
void Fill(SaveDataManager& store) {
    for (const std::string& key : FIRST_KEYS) {
        for (int i = 0; i < VALUES_PER_BUCKET; ++i) {
            const std::string subKey = std::to_string(i);
            switch (i % 4) {
                case 0: store.SetInt(key, subKey, i * 7919); break;
                case 1: store.SetFloat(key, subKey, static_cast<float>(i) / 7.0f); break;
                case 2: store.SetString(key, subKey, "offer_location_" + subKey); break;
                default: store.SetLong(key, subKey, int64_t{1700000000000} + i); break;
            }
        }
    }
}

void MarkEveryBucket(SaveDataManager& store, int round) {
    for (const std::string& key : FIRST_KEYS) store.SetInt(key, "0", round);
}

// A store over the current preferences, every bucket full.
void InitialiseFull(SaveDataManager& store) {
    store.Initialise(nullptr);
    Fill(store);
}

// Each round changes one value in every bucket and runs prepare, neither
// timed, then times measure.
template <typename Prepare, typename Measure>
void TimeChangedRounds(benchmark::State& state, SaveDataManager& store, Prepare prepare, Measure measure) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MarkEveryBucket(store, ++round);
        prepare();
        state.ResumeTiming();
        measure();
    }
}

void BM_SerialiseAllBuckets(benchmark::State& state) {
    PlayerPrefs::UseMemory();
    SaveDataManager store;
    InitialiseFull(store);
    TimeChangedRounds(state, store, [] {}, [&store] { store.SaveToDisk(); });
    state.counters["buckets"] = static_cast<double>(store.GetBuckets().size());
}
BENCHMARK(BM_SerialiseAllBuckets)->Unit(benchmark::kMillisecond);

// A pause after one value changed: only its bucket is written.
void BM_SerialiseOneChangedBucket(benchmark::State& state) {
    PlayerPrefs::UseMemory();
    SaveDataManager store;
    InitialiseFull(store);
    store.SaveToDisk();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.SetInt("ads_watched", "0", ++round);
        state.ResumeTiming();
        store.SaveToDisk();
    }
}
BENCHMARK(BM_SerialiseOneChangedBucket)->Unit(benchmark::kMillisecond);

void BM_LoadAllBucketsAtStartUp(benchmark::State& state) {
    PlayerPrefs::UseMemory();
    {
        SaveDataManager writer;
        InitialiseFull(writer);
        writer.SaveToDisk();
    }
    for (auto _ : state) {
        SaveDataManager store;
        store.Initialise(nullptr);
        benchmark::DoNotOptimize(store.GetInt("stats_session_count", "0", -1));
    }
}
BENCHMARK(BM_LoadAllBucketsAtStartUp)->Unit(benchmark::kMillisecond);

void BM_PreferencesCommitOfAllBuckets(benchmark::State& state) {
    static const scratch::ScratchFolder folder("qh-bench-save");
    if (folder.Path().empty() || !PlayerPrefs::UseFile(folder.Path() + "/" + PlayerPrefs::FILE_NAME)) {
        state.SkipWithError("no preferences file");
        return;
    }
    SaveDataManager store;
    InitialiseFull(store);
    TimeChangedRounds(state, store, [&store] { store.SaveToDisk(); }, [] { PlayerPrefs::Save(); });
}
BENCHMARK(BM_PreferencesCommitOfAllBuckets)->Unit(benchmark::kMillisecond);

// The JSON text of every full bucket, as a save packs it.
const std::vector<std::string>& BucketTexts() {
    static const std::vector<std::string> texts = [] {
        PlayerPrefs::UseMemory();
        SaveDataManager store;
        InitialiseFull(store);
        std::vector<std::string> all;
        for (const auto* bucket : store.GetBuckets()) {
            all.push_back(TBCore::Utils::JsonSerializer::JsonEncode(bucket->GetDataValue()).value_or(""));
        }
        return all;
    }();
    return texts;
}

void BM_GzipAllBuckets(benchmark::State& state) {
    size_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const std::string& text : BucketTexts()) packed += platform::Gzip::Compress(text).size();
        benchmark::DoNotOptimize(packed);
    }
    state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_GzipAllBuckets)->Unit(benchmark::kMillisecond);

// The comparison: zlib's gzip at its default level, a new stream per bucket.
std::string ZlibGzip(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void BM_GzipAllBucketsZlib(benchmark::State& state) {
    size_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const std::string& text : BucketTexts()) packed += ZlibGzip(text).size();
        benchmark::DoNotOptimize(packed);
    }
    state.counters["packed_bytes"] = static_cast<double>(packed);
}
BENCHMARK(BM_GzipAllBucketsZlib)->Unit(benchmark::kMillisecond);

}  // namespace
