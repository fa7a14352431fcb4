/*
 * Checks what the cache writes to disk and what it reads back, using real files under a temporary
 * data root. A typical test fills a cache, writes it, then loads a second cache from the same root
 * and compares the two. Loading tries the current generation, then the previous one, then older
 * file names, the JSON form and last the shipped cache, and the tests damage or remove files to
 * force each step. Others check which objects are kept, in what order, and that the signing key
 * stays out of the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "platform/frame/Clock.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "server/cache/CacheSerializer.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "tests/server/ServerTestJson.h"
#include "tests/server/ServerTestObjects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

using TBServer::Server::CacheSerializer;
using TBServer::Server::ResponseObjectHandler;
using TBServer::Server::ServerCache;
using namespace servertest;

namespace {

// The text is distinctive so that a search through a whole file cannot match anything else.
constexpr const char* kSigningKey = "the-per-player-signing-key";

// The id and name are pasted into the JSON without escaping, so callers pass plain text without
// quotes or backslashes.
std::string SampleTable(const std::string& id, const std::string& name) {
    return R"({"object_type": "sample", "object_id": ")" + id + R"(", "updated_on": 5, "name": ")" + name + R"("})";
}

// One answer with one hit, and the signing key that a player's creation carries.
std::string Resources(const std::string& id, const std::string& name) {
    return R"({"hits": {")" + id + R"(": )" + SampleTable(id, name) + R"(}, "order": [")" + id +
           R"("], "creation_key": ")" + kSigningKey + R"("})";
}

class ServerCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the types come first, because both parsing an answer and loading a file
        // build objects through the registered types.
        platform::Clock::SetFake(1'700'000'000'000);
        RegisterTestTypes();
    }

    std::string Path(const char* name) const { return m_root.DataFile(name); }
    bool Exists(const char* name) const { return platform::Files::Exists(Path(name)); }
    // A missing file reads as an empty string, the same as an empty file; tests that care about
    // the difference ask Exists.
    std::string Read(const char* name) const {
        const auto bytes = platform::Files::ReadAllBytes(Path(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // The return type must be void, since a fatal assertion returns from the function it stands
    // in.
    void Write(const char* name, const std::string& bytes) const {
        ASSERT_TRUE(platform::Files::WriteAllText(Path(name), bytes));
    }

    // A cache with one answer marked for disk holding a sample named `name`.
    static std::shared_ptr<ServerCache> CacheWith(const std::string& name) {
        auto cache = ServerCache::Create();
        // The final true marks the answer for disk. The sample itself carries no mark and is kept
        // because this answer names it.
        cache->CreateObjectHandler(Table(Resources("s1", name)), "answer-key", true);
        return cache;
    }

    // A file's snapshot holding one sample "s1" named `name`.
    static CacheSerializer SnapshotWith(const std::string& name) {
        // Unlike CacheWith this skips the cache and holds no answers, so a test can encode it and
        // place it under any file name.
        CacheSerializer snapshot;
        auto sample = std::make_shared<Sample>();
        sample->objectID = "s1";
        sample->name = name;
        snapshot.cacheObjects.emplace_back("s1", sample);
        return snapshot;
    }

    // The result is empty both when "s1" is not in the table and when it has no name. The object
    // must be a Sample, as the cast is not checked.
    static std::optional<std::string> NameIn(ServerCache& cache) {
        const auto item = cache.GetObject("s1");
        if (item == nullptr) return std::nullopt;
        return std::dynamic_pointer_cast<Sample>(item->objectData)->name;
    }

    // An answer's resources: samples named after their ids, hits in the
    // order given, then helpers.
    static std::string AnswerOf(const std::vector<std::string>& hits, const std::vector<std::string>& helpers = {}) {
        const auto tables = [](const std::vector<std::string>& ids) {
            std::string text;
            // The separator goes in front of each id except the first, so {"a", "b"} gives "a":
            // {...}, "b": {...} with no trailing comma.
            for (const std::string& id : ids) text += (text.empty() ? "\"" : ", \"") + id + "\": " + SampleTable(id, id);
            return "{" + text + "}";
        };
        std::string order;
        // The same scheme builds the order, here with the bare ids: "a", "b".
        for (const std::string& id : hits) order += (order.empty() ? "\"" : ", \"") + id + "\"";
        return R"({"hits": )" + tables(hits) + R"(, "order": [)" + order + R"(], "helper_objects": )" +
               tables(helpers) + "}";
    }

    // The cache is a new one that shares nothing with the writer except the files, so whatever it
    // holds came from loading.
    static std::shared_ptr<ServerCache> Loaded() {
        auto cache = ServerCache::Create();
        cache->LoadCache();
        return cache;
    }

    // The files live as long as the fixture, so no test sees files from another.
    testsupport::TempDataRoot m_root;
};

}  // namespace

TEST_F(ServerCacheFileTest, WhatIsMarkedForDiskComesBackAndNothingElse) {
    auto cache = CacheWith("kept");
    // The second answer is in the same cache but not marked for disk, so neither it nor its sample
    // may come back.
    cache->CreateObjectHandler(Table(Resources("s2", "memory only")), "other-key", false);
    cache->WriteOutSerializeCache(false);
    ASSERT_TRUE(Exists(ServerCache::CACHE_FILE_CURRENT));

    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("kept"));
    EXPECT_EQ(read->GetObject("s2"), nullptr);
    ASSERT_TRUE(read->GetObject("s1")->isImportant);

    const auto answer = read->GetCachedObjectHandler({"answer-key"});
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->ShouldWriteToDisk());
    EXPECT_EQ(answer->GetNumHitIDs(), 1);
    // After loading, the answer and the table share one object; they do not hold two equal copies.
    EXPECT_EQ(answer->GetHit<Sample>("s1"), read->GetObject("s1")->objectData);
    EXPECT_EQ(read->GetCachedObjectHandler({"other-key"}), nullptr);
}

TEST_F(ServerCacheFileTest, TheSigningKeyNeverReachesTheFile) {
    auto cache = CacheWith("x");
    // The key must be there in memory first, otherwise finding none in the file would prove
    // nothing.
    ASSERT_EQ(cache->GetCachedObjectHandler({"answer-key"})->GetCreationKey(), std::optional<std::string>(kSigningKey));
    cache->WriteOutSerializeCache(false);

    // The search runs on the unframed content, because the raw file could hide the key in encoded
    // form.
    const std::optional<std::string> content = CacheSerializer::Unframe(Read(ServerCache::CACHE_FILE_CURRENT));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->find(kSigningKey), std::string::npos);
    EXPECT_EQ(Loaded()->GetCachedObjectHandler({"answer-key"})->GetCreationKey(), std::nullopt);
}

TEST_F(ServerCacheFileTest, AnObjectThatLeftTheTableIsPutBackFromItsAnswer) {
    auto cache = CacheWith("fallback");
    // The table no longer has the sample, but the answer still holds its own copy, and the write
    // takes it from there.
    cache->RemoveObject("s1");
    cache->WriteOutSerializeCache(false);
    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("fallback"));
    EXPECT_NE(read->GetCachedObjectHandler({"answer-key"})->GetHit("s1"), nullptr);
}

TEST_F(ServerCacheFileTest, EveryWriteKeepsThePreviousGeneration) {
    CacheWith("first")->WriteOutSerializeCache(false);
    // The first write had nothing to move aside. The second moves the first file to the previous
    // name unchanged, byte for byte.
    EXPECT_FALSE(Exists(ServerCache::CACHE_FILE_PREVIOUS));
    const std::string first = Read(ServerCache::CACHE_FILE_CURRENT);
    CacheWith("second")->WriteOutSerializeCache(false);
    EXPECT_EQ(Read(ServerCache::CACHE_FILE_PREVIOUS), first);
    EXPECT_EQ(NameIn(*Loaded()), std::optional<std::string>("second"));
}

TEST_F(ServerCacheFileTest, ADamagedCurrentGenerationFallsBackAndIsReplacedNotRotated) {
    CacheWith("good")->WriteOutSerializeCache(false);
    // Moving the only good file to the previous name leaves the current one free for the damaged
    // versions below.
    ASSERT_TRUE(platform::Files::Rename(Path(ServerCache::CACHE_FILE_CURRENT), Path(ServerCache::CACHE_FILE_PREVIOUS)));
    const std::string good = Read(ServerCache::CACHE_FILE_PREVIOUS);

    // The cases are an empty file, a malformed frame and a good file cut off after 20 bytes. The
    // length 11 is four leading bytes plus the seven of "garbage"; without it the string would end
    // at the first zero byte.
    for (const std::string& damaged : {std::string(), std::string("\x10\0\0\0garbage", 11), good.substr(0, 20)}) {
        Write(ServerCache::CACHE_FILE_CURRENT, damaged);
        auto read = Loaded();
        EXPECT_EQ(NameIn(*read), std::optional<std::string>("good"));
        // The number 2 says that the previous generation was the one read.
        EXPECT_EQ(read->GetFileToLoadNumber(), 2);

        read->WriteOutSerializeCache(false);
        // The damaged file must not be rotated, as it would push out the only good copy. Since
        // "good" stays in place, the next case starts from the same state.
        EXPECT_EQ(Read(ServerCache::CACHE_FILE_PREVIOUS), good);
        EXPECT_TRUE(CacheSerializer::Unframe(Read(ServerCache::CACHE_FILE_CURRENT)).has_value());
    }
}

TEST_F(ServerCacheFileTest, FileToLoadChoosesTheGenerationOnceAndIsReset) {
    CacheWith("older")->WriteOutSerializeCache(false);
    CacheWith("newer")->WriteOutSerializeCache(false);
    // The value 2 picks the previous generation although the current one is readable.
    platform::PlayerPrefs::SetInt(ServerCache::FILE_TO_LOAD_KEY, 2);
    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("older"));
    // The choice is reset to -1, so it holds for one load only. The default of 0 tells a stored -1
    // from a missing entry.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(ServerCache::FILE_TO_LOAD_KEY, 0), -1);
}

TEST_F(ServerCacheFileTest, OlderFileNamesAreStillRead) {
    CacheSerializer snapshot = SnapshotWith("old");

    // This older name holds the framed form, while the one further down holds the bare encoding
    // without a frame.
    Write(ServerCache::CACHE_FILE_BZIP, CacheSerializer::Frame(snapshot.Encode()));
    EXPECT_EQ(NameIn(*Loaded()), std::optional<std::string>("old"));
    // The first file has to go, or the second load could be answered by it again.
    ASSERT_TRUE(platform::Files::Delete(Path(ServerCache::CACHE_FILE_BZIP)));

    Write(ServerCache::CACHE_FILE_BINARY, snapshot.Encode());
    EXPECT_EQ(NameIn(*Loaded()), std::optional<std::string>("old"));
}

TEST_F(ServerCacheFileTest, AFreshInstallationStartsFromTheShippedCache) {
    // The shipped text also has an object without a type and one of an unknown type. Both are
    // skipped and must not spoil the rest.
    platform::Resources::RegisterText(
        ServerCache::SHIPPED_JSON,
        R"({"cached_objects": {"s1": )" + SampleTable("s1", "shipped") +
            R"(, "no-type": {"name": "x"}, "unknown": {"object_type": "nope"}},
            "cached_requests": {"levels-key": {"creation_time": 9, "order": ["s1", 3], "hit_ids": ["s1"]}}})");
    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("shipped"));
    // Shipped objects are marked for disk, so they move into the cache's own file at the next
    // write.
    EXPECT_TRUE(read->GetObject("s1")->objectData->ShouldWriteToDisk());
    EXPECT_EQ(read->GetObjectKeys(), std::vector<std::string>{"s1"});
    const auto answer = read->GetCachedObjectHandler({"levels-key"});
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetCreationTime(), 9);
    // The 3 in the order is not text and becomes an empty entry, just as in an answer from the
    // server.
    EXPECT_EQ(answer->GetOrder(), (std::vector<std::optional<std::string>>{"s1", std::nullopt}));
    EXPECT_NE(answer->GetHit<Sample>("s1"), nullptr);

    // A shipped snapshot in the binary form comes first.
    CacheSerializer snapshot;
    auto sample = std::make_shared<Sample>();
    // The sample has no id of its own here; the name it is stored under comes from the pair.
    sample->name = "binary";
    snapshot.cacheObjects.emplace_back("s1", sample);
    // The JSON text stays registered, so finding "binary" shows that the snapshot wins when both
    // are there.
    platform::Resources::RegisterText(ServerCache::SHIPPED_SNAPSHOT, CacheSerializer::Frame(snapshot.Encode()));
    EXPECT_EQ(NameIn(*Loaded()), std::optional<std::string>("binary"));
}

TEST_F(ServerCacheFileTest, AFileThatDoesNotDecodeIsRemovedAndTheJsonFormRead) {
    platform::Resources::RegisterText(ServerCache::SHIPPED_JSON,
                                      R"({"cached_objects": {"s1": )" + SampleTable("s1", "shipped") + "}}");
    // The frame is valid and only its content is not, so the failure comes at decoding, a step
    // later than for a damaged frame.
    Write(ServerCache::CACHE_FILE_CURRENT, CacheSerializer::Frame("not a snapshot"));
    Write(ServerCache::CACHE_FILE_BZIP, CacheSerializer::Frame("nor this"));
    // The names differ from the shipped one, which shows that a JSON file on disk is preferred to
    // the shipped cache.
    Write(ServerCache::CACHE_FILE_JSON, R"({"cached_objects": {"s1": )" + SampleTable("s1", "from text") + "}}");

    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("from text"));
    for (const char* name : {ServerCache::CACHE_FILE_CURRENT, ServerCache::CACHE_FILE_PREVIOUS,
                             ServerCache::CACHE_FILE_BZIP, ServerCache::CACHE_FILE_BINARY}) {
        EXPECT_FALSE(Exists(name)) << name;
    }
    // The JSON file was readable, so it stays while the undecodable ones are removed.
    EXPECT_TRUE(Exists(ServerCache::CACHE_FILE_JSON));
}

TEST_F(ServerCacheFileTest, WithBothGenerationsUnreadableTheShippedCacheStillFillsIt) {
    platform::Resources::RegisterText(ServerCache::SHIPPED_JSON,
                                      R"({"cached_objects": {"s1": )" + SampleTable("s1", "shipped") + "}}");
    Write(ServerCache::CACHE_FILE_CURRENT, "");
    Write(ServerCache::CACHE_FILE_PREVIOUS, "broken");
    auto read = Loaded();
    EXPECT_EQ(NameIn(*read), std::optional<std::string>("shipped"));
    // The number 3 lies past both generations, 1 and 2, and shows that neither could be read.
    EXPECT_EQ(read->GetFileToLoadNumber(), 3);
}

TEST_F(ServerCacheFileTest, AFailedWriteIsLoggedAndLeavesThePreviousGeneration) {
    CacheWith("first")->WriteOutSerializeCache(false);
    const std::string first = Read(ServerCache::CACHE_FILE_CURRENT);
    CacheSerializer snapshot;
    testsupport::LogCapture log;
    // The target folder does not exist, so the write fails at the file system, whatever the
    // snapshot holds.
    EXPECT_FALSE(CacheWith("second")->ProcessFileCacheWrite(m_root.Path() + "/no-such-folder", snapshot));
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason: "));
    EXPECT_EQ(Read(ServerCache::CACHE_FILE_CURRENT), first);
}

TEST_F(ServerCacheFileTest, TheGameShipsItsCacheInTheJsonForm) {
    RegisterContent();
    const std::optional<std::string> text = platform::Resources::LoadText(ServerCache::SHIPPED_JSON);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(Table(*text).Find("cached_objects")->IsTable());
    // A shipped snapshot would be read before the JSON, so it must be absent for the JSON to be
    // used.
    EXPECT_FALSE(platform::Resources::HasAsset(ServerCache::SHIPPED_SNAPSHOT));
}

// The read finds an answer's ids at the objects read just before, which is
// where they usually are; ids listed in another order, shared by answers or
// left by an earlier answer are looked up, with the same outcome.
TEST_F(ServerCacheFileTest, EveryAnswerFindsItsObjectsWhateverOrderItListsThem) {
    auto cache = ServerCache::Create();
    // This answer is not saved, but it puts m2 and m1 at the front of the table, in another order
    // than the later answers list them.
    cache->CreateObjectHandler(Table(AnswerOf({"m2", "m1"})), "memory-key", false);
    cache->CreateObjectHandler(Table(AnswerOf({"m1", "a1", "m2", "a2"}, {"h1"})), "first-key", true);
    cache->CreateObjectHandler(Table(AnswerOf({"a2", "b1", "a1"}, {"h1", "m1"})), "second-key", true);
    cache->WriteOutSerializeCache(false);

    auto read = Loaded();
    // Each id keeps the place of its first arrival: m2 and m1 from the memory answer, then a1, a2
    // and helper h1 from the first saved one, then b1 from the second. The memory answer's objects
    // are in the file because the saved answers name them too.
    EXPECT_EQ(read->GetObjectKeys(), (std::vector<std::string>{"m2", "m1", "a1", "a2", "h1", "b1"}));
    const std::pair<const char*, std::vector<std::string>> hits[] = {{"first-key", {"m1", "a1", "m2", "a2"}},
                                                                     {"second-key", {"a2", "b1", "a1"}}};
    for (const auto& [key, ids] : hits) {
        const auto answer = read->GetCachedObjectHandler({key});
        ASSERT_NE(answer, nullptr) << key;
        EXPECT_EQ(answer->GetNumHitIDs(), static_cast<int>(ids.size())) << key;
        for (const std::string& id : ids) {
            EXPECT_EQ(answer->GetHit<Sample>(id), read->GetObject(id)->objectData) << key << " " << id;
            // The fallback is the table's own object, so a load does not build a second copy for
            // every answer that names it.
            EXPECT_EQ(answer->GetCacheFallbackObject(id), read->GetObject(id)->objectData) << key << " " << id;
        }
        // Both answers list h1 as a helper, and each must find the same shared object.
        EXPECT_EQ(answer->GetHelperObject<Sample>("h1"), read->GetObject("h1")->objectData) << key;
    }
    for (const std::string& id : read->GetObjectKeys()) EXPECT_TRUE(read->GetObject(id)->isImportant) << id;
}

// The write marks for disk what the table holds under an answer's ids: a
// newer copy that replaced the answer's own object, and an object stored
// under an id the answer had no object for when it was read.
TEST_F(ServerCacheFileTest, TheWriteKeepsWhatTheTableHoldsUnderAnAnswersIds) {
    CacheSerializer snapshot = SnapshotWith("from the file");
    // The saved answer names three ids, but the snapshot holds an object only for s1. That leaves
    // s2 and s3 open after the load.
    snapshot.cacheRequests.emplace_back(
        "answer-key", ResponseObjectHandler::SavedForm{7, {"s1", "s2", "s3"}, {"s1", "s2", "s3"}, {}});
    Write(ServerCache::CACHE_FILE_CURRENT, CacheSerializer::Frame(snapshot.Encode()));

    auto read = Loaded();
    ASSERT_EQ(read->GetObjectKeys(), std::vector<std::string>{"s1"});
    auto newer = std::make_shared<Sample>();
    newer->objectID = "s1";
    // The higher stamp is what lets this copy replace the one read from the file.
    newer->updatedOn = 9;
    newer->name = "newer";
    read->SetObject("s1", newer);
    auto late = std::make_shared<Sample>();
    late->objectID = "s2";
    late->name = "late";
    read->SetObject("s2", late);
    // No answer names this object and it is not marked for disk, so it must be missing from the
    // next file.
    read->SetObject("other", std::make_shared<Sample>());
    read->WriteOutSerializeCache(false);

    auto again = Loaded();
    // The newer s1 and the late s2 are written because the answer names their ids, even though the
    // answer never held either object itself.
    EXPECT_EQ(again->GetObjectKeys(), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(NameIn(*again), std::optional<std::string>("newer"));
    const auto answer = again->GetCachedObjectHandler({"answer-key"});
    ASSERT_NE(answer, nullptr);
    const auto s2 = answer->GetHit<Sample>("s2");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->name, std::optional<std::string>("late"));
    // Nothing was stored under s3, so its id survives in the answer without an object.
    EXPECT_EQ(answer->GetHit("s3"), nullptr);
}

// Removing and clearing rebuild the table; the write still walks it in its
// order, with what an answer put back at the end.
TEST_F(ServerCacheFileTest, TheFileKeepsTheTablesOrderAfterRemovalsAndAClear) {
    auto cache = ServerCache::Create();
    cache->CreateObjectHandler(Table(AnswerOf({"a", "x1", "b"})), "memory-key", false);
    cache->CreateObjectHandler(Table(AnswerOf({"a", "b", "c", "d"})), "disk-key", true);
    cache->RemoveObject("b");
    // Clearing drops x1, which only the memory answer names, and keeps what the disk answer needs:
    // a, c and d. The removed b does not return at this point.
    cache->Clear();
    EXPECT_EQ(cache->GetObjectKeys(), (std::vector<std::string>{"a", "c", "d"}));
    // This object belongs to no saved answer, so it must not take a place in the file.
    cache->SetObject("x2", std::make_shared<Sample>());
    cache->WriteOutSerializeCache(false);

    auto read = Loaded();
    // The write puts b back from the disk answer's own copy. It comes last, after the objects the
    // table still held, although it once stood before c and d.
    EXPECT_EQ(read->GetObjectKeys(), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(read->GetCachedObjectHandler({"disk-key"})->GetNumHitIDs(), 4);
}
