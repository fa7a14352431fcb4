// The data-stream client over real HTTP against the local peer's stream
// endpoint: describing the stream from the peer's data folder, puts and the
// ingestion post kept once per record however often they are re-sent, and
// the refusals of calls the peer cannot take.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/HttpDataStream.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using platform::cloud::AnonymousCredentials;
using platform::cloud::HttpDataStreamService;
using platform::cloud::PutBatchResult;
using platform::cloud::StreamDescription;
using platform::cloud::StreamEntry;

constexpr const char* STREAM = "loopback-events";
constexpr const char* POOL = "test-region:00000000-0000-4000-8000-000000000002";

// Fixture that runs a peer and a client in one process. Members are destroyed in reverse order of
// declaration, so the service goes first, then the peer, and the temporary folder goes last, after
// the peer that works in it.
class DataStreamOverLoopback : public ::testing::Test {
protected:
    // The shards file must be complete before the peer starts on the folder. The unnamed stream is
    // destroyed at the end of its statement, which closes the file, and only then is the peer
    // made.
    DataStreamOverLoopback() {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() + "/stream-shards.json") << R"({"loopback-events": ["100", "200", "300"]})";
        m_peer.emplace(Folder());
    }

    std::string Folder() const { return m_root.Path() + "/peer"; }
    std::string StreamAddress() const { return m_peer->BaseUrl() + "stream"; }
    // A file that does not exist reads as no lines, so a test can expect an empty list when the
    // peer kept nothing.
    std::vector<std::string> StoredLines() const {
        std::ifstream in(Folder() + "/stream-records.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Steps the engine for up to 15 seconds of real time. The condition is asked once more at the
    // end, which tells success from a timeout, so it must be free of side effects.
    bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            m_engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The answer comes only through the callback, while the engine is stepped. On a timeout the
    // check fails here and the caller gets a description with an error, not an empty optional.
    StreamDescription Describe(const std::string& pool, const std::string& stream) {
        std::optional<StreamDescription> answer;
        m_service.MakeStreamClient(AnonymousCredentials{pool, "test-region"}, StreamAddress())
            ->DescribeStream(stream, [&answer](StreamDescription description) { answer = std::move(description); });
        EXPECT_TRUE(StepUntil([&answer] { return answer.has_value(); })) << "no description came";
        return answer.value_or(StreamDescription{"none came", {}});
    }

    // A timeout gives a result without entries, which is why tests check the number of entries
    // before they index them.
    PutBatchResult Put(std::vector<StreamEntry> entries) {
        std::optional<PutBatchResult> answer;
        m_service.MakeStreamClient(AnonymousCredentials{POOL, "test-region"}, StreamAddress())
            ->PutRecordBatch(STREAM, std::move(entries), [&answer](PutBatchResult result) { answer = std::move(result); });
        EXPECT_TRUE(StepUntil([&answer] { return answer.has_value(); })) << "no put answer came";
        return answer.value_or(PutBatchResult{"none came", {}});
    }

    // Returns an optional so that no answer stays distinct from a refusal: an empty optional
    // equals neither true nor false.
    std::optional<bool> Post(const std::string& text) {
        std::optional<bool> answer;
        m_service.PostForm(m_peer->BaseUrl() + "stream/post/" + STREAM, text, [&answer](bool answered) { answer = answered; });
        EXPECT_TRUE(StepUntil([&answer] { return answer.has_value(); })) << "no post answer came";
        return answer;
    }

    // The line break belongs to the data sent, yet the stored lines are compared without it. "200"
    // is one of the keys in the shards file.
    static StreamEntry Entry(const std::string& json) { return StreamEntry{json + "\n", "partitionKey", "200"}; }

    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine;
    // Optional so that it can start after the shards file is written, and be stopped and started
    // again within a test.
    std::optional<testsupport::BackendPeer> m_peer;
    HttpDataStreamService m_service;
};

TEST_F(DataStreamOverLoopback, TheStreamIsDescribedFromThePeersDataFolder) {
    struct Case {
        const char* name;
        std::string pool;
        std::string stream;
        std::vector<std::string> keys;
        bool fails;
    };
    const Case cases[] = {
        {"a known stream lists its shards in order", POOL, STREAM, {"100", "200", "300"}, false},
        {"an unknown stream fails", POOL, "elsewhere", {}, true},
        {"no identity pool fails", "", STREAM, {}, true},
    };
    for (const Case& c : cases) {
        const StreamDescription description = Describe(c.pool, c.stream);
        EXPECT_EQ(description.shardEndingHashKeys, c.keys) << c.name;
        EXPECT_EQ(!description.error.empty(), c.fails) << c.name << ": " << description.error;
    }
}

// Records re-sent by a put or by the post, in any form of their JSON, are
// kept once; a malformed record fails alone.
TEST_F(DataStreamOverLoopback, APutAndThePostKeepEachRecordOnce) {
    // The malformed record is built directly, without the helper. Results come back one per entry
    // and in the order sent, so index 2 is the refused one.
    const PutBatchResult first = Put({Entry(R"({"a":1})"), Entry(R"({"b":"x y"})"), StreamEntry{"not json", "k", "1"}});
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_EQ(first.entries.size(), 3u);
    EXPECT_TRUE(first.entries[0].stored);
    EXPECT_TRUE(first.entries[1].stored);
    EXPECT_FALSE(first.entries[2].stored);
    EXPECT_EQ(first.entries[2].error, "not one JSON record");

    // The first record differs from the kept one only by a space. It is still answered as stored,
    // although no second line is written for it.
    const PutBatchResult again = Put({Entry(R"({"a": 1})"), Entry(R"({"c":true})")});
    ASSERT_EQ(again.entries.size(), 2u);
    EXPECT_TRUE(again.entries[0].stored && again.entries[1].stored);

    // The records stand back to back without a separator. "b" and "c" are already kept, so only
    // "d" is new and the file grows from three lines to four.
    EXPECT_EQ(Post(R"({"b":"x y"}{"d":2.5}{"c":true})"), true);
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{R"({"a":1})", R"({"b":"x y"})", R"({"c":true})", R"({"d":2.5})"}));
}

TEST_F(DataStreamOverLoopback, APostWithAnythingButRecordsKeepsNone) {
    // One bad part refuses the whole text: the valid {"a":1} at the front of the first two is not
    // kept either. An empty object does not count as a record.
    for (const char* text : {R"({"a":1}garbage)", R"({"a":1}{"b":)", R"([1,2])", R"({})"}) {
        EXPECT_EQ(Post(text), false) << text;
    }
    EXPECT_TRUE(StoredLines().empty());
}

// A peer that restarts on the same data folder still knows what it kept.
TEST_F(DataStreamOverLoopback, ARestartedPeerStillKnowsTheRecordsItKept) {
    ASSERT_TRUE(Put({Entry(R"({"a":1})")}).error.empty());
    m_peer.reset();
    // Later calls ask the new peer for its address, so it need not be the one used before. Of the
    // two records posted next, "a" is known and "b" adds the second line.
    m_peer.emplace(Folder());
    ASSERT_EQ(Post(R"({"a":1}{"b":2})"), true);
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{R"({"a":1})", R"({"b":2})"}));
}

}  // namespace
