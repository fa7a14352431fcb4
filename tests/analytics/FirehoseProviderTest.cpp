// The data-stream provider over the recording stream service: when a flush
// puts, posts, parks or drops; how parked records are sent and when they
// leave the parking bucket; the request limits; the parking cap.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "content/configs/DataStreamConfig.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "tests/analytics/DataStreamWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using streamtest::DataStreamWorld;
using streamtest::FirehoseProvider;
using streamtest::NumberOf;
using streamtest::WorldSetup;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonValue;

// Reads the records back from the bytes of a put, in entry order, so a test can check order as
// well as content. An entry without a number shows up as -1.
std::vector<int> NumbersOf(const platform::cloud::FakeDataStream::Put& put) {
    std::vector<int> numbers;
    for (const auto& entry : put.entries) numbers.push_back(NumberOf(entry.data));
    return numbers;
}

// Takes a count and not an end: Range(3, 3) is 3, 4, 5.
std::vector<int> Range(int first, int count) {
    std::vector<int> numbers(static_cast<size_t>(count));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// ---- the flush decision ----

struct FlushCase {
    const char* name;
    bool online;
    bool player;
    // False makes the stream's description fail, which leaves the provider without the hash keys a
    // put needs.
    bool described;
    bool suspended;
    bool live;
    // Requests, not records: three records in one put count as 1.
    size_t puts;
    size_t posts;
    int parkedAfterAnswers;
};

// Each row logs three records, the world's countToSend. Read together, the rows give an order of
// decisions: outside the live environment records are dropped whatever else holds; offline or
// without a player they are parked; while suspending they are posted, described stream or not;
// otherwise they are put if the stream is described and parked if it is not.
const FlushCase kFlushCases[] = {
    {"OnlineAndReadyPutsAndUnparks", true, true, true, false, true, 1, 0, 0},
    {"OnlineWhileSuspendingPostsAndUnparks", true, true, true, true, true, 0, 1, 0},
    {"UndescribedWhileSuspendingPostsAndUnparks", true, true, false, true, true, 0, 1, 0},
    {"OfflineParks", false, true, true, false, true, 0, 0, 3},
    {"OfflineWhileSuspendingParksInsteadOfPosting", false, true, true, true, true, 0, 0, 3},
    {"NoPlayerYetParks", true, false, true, false, true, 0, 0, 3},
    {"UndescribedStreamParks", true, true, false, false, true, 0, 0, 3},
    {"TestEnvironmentDrops", true, true, true, false, false, 0, 0, 0},
    {"TestEnvironmentWhileSuspendingDrops", true, true, true, true, false, 0, 0, 0},
    {"TestEnvironmentOfflineDrops", false, true, true, false, false, 0, 0, 0},
};

class FlushDecision : public ::testing::TestWithParam<FlushCase> {};

TEST_P(FlushDecision, SendsParksOrDrops) {
    const FlushCase& c = GetParam();
    DataStreamWorld world(WorldSetup{c.live, c.player, c.online});
    // Has to come before MakeProvider, which asks for the description and lets its answer come
    // back.
    if (!c.described) world.Stream().FailDescriptions("no such stream");
    world.MakeProvider();

    if (c.suspended) {
        world.Pause(3);
    } else {
        // The third record reaches countToSend and sets off the flush by itself.
        world.Log(3);
    }
    // Checked before Settle, so the request must already have gone out within the logging call or
    // the pause.
    EXPECT_EQ(world.Stream().Puts().size(), c.puts);
    EXPECT_EQ(world.Stream().Posts().size(), c.posts);
    // Sent records stay parked until their delivery is answered.
    EXPECT_EQ(world.ParkedCount(), c.live ? 3 : 0);
    // Lets the answers in; only then may the parked count fall from 3 to 0 for the rows that sent
    // something.
    world.Settle();
    EXPECT_EQ(world.ParkedCount(), c.parkedAfterAnswers);
    if (c.puts > 0) {
        EXPECT_EQ(world.PutSizes(), std::vector<size_t>{3});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlushDecision, ::testing::ValuesIn(kFlushCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nine records stay in the cache; the tenth, numbered 9, takes the other nine with it in a single
// put.
TEST(FlushDecision, BelowTheCountNothingIsFlushedAndTheCountthRecordFlushesAll) {
    DataStreamWorld world;
    world.Group().countToSend = 10;
    world.MakeProvider();
    world.Log(9);
    EXPECT_EQ(world.Provider().GetCachedCount(), 9u);
    EXPECT_TRUE(world.Stream().Puts().empty());
    world.Log(1, 9);
    EXPECT_EQ(world.PutSizes(), std::vector<size_t>{10});
}

// ---- parked records ----

// Parked before the player existed; the one record that starts the flush
// goes first, then the parked ones in the order they were parked.
TEST(ParkedRecords, TwelveHundredGoInRequestsOfAtMostFiveHundredWithThePlayerFilledIn) {
    DataStreamWorld world(WorldSetup{.player = false});
    // With a count of 1 each record is a flush of its own, so the bucket is filled by 1200
    // separate parkings and not by one large one.
    world.Group().countToSend = 1;
    world.MakeProvider();
    world.Log(1200);
    ASSERT_EQ(world.ParkedCount(), 1200);
    ASSERT_TRUE(world.Stream().Puts().empty());

    // Setting the id sends nothing; the next logged record starts the flush.
    world.SetPlayerId(queuetest::PLAYER_ID);
    world.Log(1, 1200);
    // One new record and 1200 parked ones make 1201, which splits into 500, 500 and 201. No Settle
    // comes before this check, so the later requests do not wait for the answer to the first.
    ASSERT_EQ(world.PutSizes(), (std::vector<size_t>{500, 500, 201}));
    std::vector<int> sent;
    for (const auto& put : world.Stream().Puts()) {
        const std::vector<int> numbers = NumbersOf(put);
        sent.insert(sent.end(), numbers.begin(), numbers.end());
        for (const auto& entry : put.entries) {
            EXPECT_EQ(entry.partitionKey, "partitionKey");
            EXPECT_TRUE(std::ranges::count(streamtest::kShards, entry.explicitHashKey) == 1) << entry.explicitHashKey;
            ASSERT_TRUE(entry.data.ends_with("\n"));
            // These records were logged while there was no player, so the id must have been filled
            // in after they were parked.
            const JsonValue record = JsonSerializer::JsonDecode(entry.data);
            ASSERT_NE(record.Find("game_player_id"), nullptr);
            EXPECT_EQ(*record.Find("game_player_id")->AsString(), queuetest::PLAYER_ID);
        }
    }
    std::vector<int> expected{1200};
    const std::vector<int> parked = Range(0, 1200);
    expected.insert(expected.end(), parked.begin(), parked.end());
    EXPECT_EQ(sent, expected);
    world.Settle();
    EXPECT_EQ(world.ParkedCount(), 0);
}

// What becomes of a delivery: Unanswered means the answer is held back, so the provider hears
// neither success nor failure.
enum class Outcome { Answered, Failed, Unanswered };

struct AnswerCase {
    const char* name;
    bool suspended;
    Outcome outcome;
    int parkedAfter;
};

// Puts and posts follow the same rule: only a successful answer empties the bucket, while a
// failure or silence leaves the three records parked.
const AnswerCase kAnswerCases[] = {
    {"AnsweredPutUnparks", false, Outcome::Answered, 0},
    {"FailedPutKeepsThemParked", false, Outcome::Failed, 3},
    {"UnansweredPutKeepsThemParked", false, Outcome::Unanswered, 3},
    {"AnsweredPostUnparks", true, Outcome::Answered, 0},
    {"FailedPostKeepsThemParked", true, Outcome::Failed, 3},
    {"UnansweredPostKeepsThemParked", true, Outcome::Unanswered, 3},
};

class DeliveryAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DeliveryAnswer, RecordsLeaveTheBucketOnlyOnceTheirDeliveryIsAnswered) {
    const AnswerCase& c = GetParam();
    DataStreamWorld world;
    world.MakeProvider();
    // Set after MakeProvider, when the stream's description has already come back, so that only
    // the delivery is affected. Puts and posts are both set, as the row decides which of the two
    // is used.
    world.Stream().FailPuts(c.outcome == Outcome::Failed);
    world.Stream().FailPosts(c.outcome == Outcome::Failed);
    world.Stream().HoldAnswers(c.outcome == Outcome::Unanswered);
    if (c.suspended) {
        world.Pause(3);
    } else {
        world.Log(3);
    }
    world.Settle();
    EXPECT_EQ(world.ParkedCount(), c.parkedAfter);
    EXPECT_EQ(world.ParkedNumbers().size(), static_cast<size_t>(c.parkedAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A put still waiting is not sent again by the next one; a failed one is.
TEST(ParkedRecords, RecordsOfAnUnansweredPutAreNotPutAgainUntilItFails) {
    DataStreamWorld world;
    world.MakeProvider();
    world.Stream().HoldAnswers(true);
    // These three are put and stay parked as well, since their answer is held. The next three must
    // go out alone, as 3, 4, 5, or the stream would get 0 to 2 twice.
    world.Log(3);
    world.Log(3, 3);
    ASSERT_EQ(world.Stream().Puts().size(), 2u);
    EXPECT_EQ(NumbersOf(world.Stream().Puts()[1]), Range(3, 3));

    world.Stream().FailPuts(true);
    world.Stream().HoldAnswers(false);
    world.Stream().ReleaseAnswers();
    world.Settle();
    EXPECT_EQ(world.ParkedCount(), 0);
}

// A post cannot be waited for, so it carries what a put still waits for.
TEST(ParkedRecords, APauseWhileAPutIsUnansweredPostsItsRecordsToo) {
    DataStreamWorld world;
    world.MakeProvider();
    world.Stream().HoldAnswers(true);
    world.Log(3);
    world.Pause(1, 3);
    ASSERT_EQ(world.Stream().Posts().size(), 1u);
    std::vector<int> posted;
    size_t at = 0;
    const std::string& text = world.Stream().Posts()[0].text;
    // The records of a post stand one after another with no separator, so the text is cut between
    // "}" and "{". In "{a}{b}" the pair is found at 2, the first record ends at 3 and the next
    // starts there. The last record has no pair after it and takes the rest.
    while (at < text.size()) {
        const size_t end = text.find("}{", at);
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        posted.push_back(NumberOf(text.substr(at, stop - at)));
        at = stop;
    }
    // The new record 3 leads and the parked ones follow in parking order, as in a put.
    EXPECT_EQ(posted, (std::vector<int>{3, 0, 1, 2}));
}

// ---- limits ----

size_t BytesOf(const platform::cloud::StreamEntry& entry) { return entry.data.size() + entry.partitionKey.size(); }

struct SplitCase {
    const char* name;
    int32_t maxRequestBytes;  // 0: the default limit
    int records;
    std::vector<size_t> requests;  // empty: only the rules below
};

// A record is some 350 bytes; its 64-bit values are written in a form
// whose length varies, so the byte cases check the rules, not the sizes.
const SplitCase kSplitCases[] = {
    {"ThreeOrSoFitInALimit", 1200, 10, {}},
    {"OneFitsInALimit", 400, 3, {1, 1, 1}},
    {"TheEntryCountBindsBeforeTheBytes", 0, 501, {500, 1}},
};

class RequestLimits : public ::testing::TestWithParam<SplitCase> {};

// Checks the packing by rule: no request exceeds either limit, none ends early, and the records
// arrive once each and in order.
TEST_P(RequestLimits, NoRequestIsOverTheByteLimitOrFiveHundredEntriesAndEachIsFilled) {
    const SplitCase& c = GetParam();
    DataStreamWorld world;
    if (c.maxRequestBytes > 0) world.Group().maxRequestBytes = c.maxRequestBytes;
    // Read back from the group, so the rows that keep the default limit are measured against it
    // too.
    const size_t limit = static_cast<size_t>(world.Group().maxRequestBytes);
    // The last record sets off one flush of the whole batch, so the splitting is done within that
    // flush.
    world.Group().countToSend = c.records;
    world.MakeProvider();
    // Numbers from 100 stay three digits long, up to 600 for 501 records, so they add no variation
    // to the record sizes.
    world.Log(c.records, 100);

    const auto& puts = world.Stream().Puts();
    if (!c.requests.empty()) {
        EXPECT_EQ(world.PutSizes(), c.requests);
    }
    std::vector<int> sent;
    for (size_t i = 0; i < puts.size(); ++i) {
        size_t bytes = 0;
        for (const auto& entry : puts[i].entries) bytes += BytesOf(entry);
        EXPECT_LE(bytes, limit) << "request " << i;
        EXPECT_LE(puts[i].entries.size(), FirehoseProvider::MAX_ENTRIES_PER_REQUEST);
        // A request ends only when the next record would not fit.
        if (i + 1 < puts.size() && puts[i].entries.size() < FirehoseProvider::MAX_ENTRIES_PER_REQUEST) {
            // At about 350 bytes and a 12-byte partition key, three entries take some 1086 of 1200
            // bytes and a fourth would make about 1448, so the request may end there. One that
            // ended after two would fail here.
            EXPECT_GT(bytes + BytesOf(puts[i + 1].entries.front()), limit) << "request " << i << " was not full";
        }
        const std::vector<int> numbers = NumbersOf(puts[i]);
        sent.insert(sent.end(), numbers.begin(), numbers.end());
    }
    EXPECT_EQ(sent, Range(100, c.records));
    // With a single request the check for fullness would not run at all.
    EXPECT_GT(puts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestLimits, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestLimits, ARecordOverTheLimitAloneIsDroppedAndLogged) {
    testsupport::LogCapture log;
    DataStreamWorld world;
    // Less than one record takes, so no split can make it fit. Left parked, such records would be
    // tried again at later flushes without ever going out.
    world.Group().maxRequestBytes = 100;
    world.MakeProvider();
    world.Log(3, 100);
    EXPECT_TRUE(world.Stream().Puts().empty());
    EXPECT_EQ(world.ParkedCount(), 0);
    EXPECT_TRUE(log.Contains("3 parked records dropped, each over the request limit")) << "no drop logged";
}

struct CapCase {
    const char* name;
    // The number of records in each pause, one pause after another.
    std::vector<int> parkings;
    std::vector<int> kept;
    const char* logged;  // null: nothing
};

// The cap is 5. Eight at once lose 8 - 5 = 3, the numbers 0 to 2. Four and four lose the same
// three, but at the second pause, when the four already parked count too. The row of eight expects
// one drop of 3, so its records must reach the bucket together at the flush, although countToSend
// is 3.
const CapCase kCapCases[] = {
    {"UnderTheCapEverythingStays", {3}, {0, 1, 2}, nullptr},
    {"OverTheCapTheOldestGo", {8}, {3, 4, 5, 6, 7}, "3 parked records dropped, the oldest, to keep at most 5"},
    {"TheCapCountsWhatWasParkedBefore", {4, 4}, {3, 4, 5, 6, 7}, "3 parked records dropped, the oldest"},
};

class ParkingCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(ParkingCap, KeepsTheNewestAndLogsTheDrop) {
    const CapCase& c = GetParam();
    testsupport::LogCapture log;
    // Offline, so each pause parks its records and none leave by a post.
    DataStreamWorld world(WorldSetup{.online = false});
    world.Group().maxParkedRecords = 5;
    world.MakeProvider();
    int next = 0;
    for (const int count : c.parkings) {
        world.Pause(count, next);
        // Ends the suspension, so the next round is a pause of its own.
        world.Provider().AppSuspendHasBegun(false);
        // Numbering runs on across pauses, which lets the kept numbers show that the oldest went.
        next += count;
    }
    EXPECT_EQ(world.ParkedNumbers(), c.kept);
    if (c.logged != nullptr) {
        EXPECT_TRUE(log.Contains(c.logged)) << "no drop logged";
    } else {
        EXPECT_FALSE(log.Contains("dropped"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParkingCap, ::testing::ValuesIn(kCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- coordinates ----

struct PostTargetCase {
    const char* name;
    enum { GroupEndpoint, EmptyEndpoint, NoGroup } settings;
    bool posted;
};

// The fallback stands in for a missing group, not for a single value of a group that is there: the
// EmptyEndpoint row still has its group, so it parks.
const PostTargetCase kPostTargetCases[] = {
    {"TheGroupsEndpoint", PostTargetCase::GroupEndpoint, true},
    {"AnEmptyEndpointParksInsteadOfUsingTheFallback", PostTargetCase::EmptyEndpoint, false},
    {"NoGroupUsesTheFallback", PostTargetCase::NoGroup, true},
};

class PostTarget : public ::testing::TestWithParam<PostTargetCase> {};

TEST_P(PostTarget, WhereASuspendingFlushPosts) {
    const PostTargetCase& c = GetParam();
    // The NoGroup row needs this configuration twice, for the provider's fallback and for the
    // expected address below.
    Content::DataStreamConfig::Register();
    DataStreamWorld world;
    world.MakeProvider();
    // Changed after the provider was made, so the endpoint has to be looked up at the flush and
    // not kept from the start.
    if (c.settings == PostTargetCase::EmptyEndpoint) world.Group().apiEndPoint = "";
    if (c.settings == PostTargetCase::NoGroup) world.Document().firehoseSettings = nullptr;
    world.Pause(3);
    world.Settle();
    ASSERT_EQ(world.Stream().Posts().size(), c.posted ? 1u : 0u);
    EXPECT_EQ(world.ParkedCount(), c.posted ? 0 : 3);
    if (!c.posted) return;
    // The expected address is taken from the configuration itself, so changing it there does not
    // break the test.
    const JsonValue fallback = JsonSerializer::JsonDecode(Content::DataStreamConfig::Text());
    const std::string expected = c.settings == PostTargetCase::NoGroup ? *fallback.Find("apiEndPoint")->AsString()
                                                                       : DataStreamWorld::INGEST_ENDPOINT;
    EXPECT_EQ(world.Stream().Posts()[0].url, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostTarget, ::testing::ValuesIn(kPostTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamCoordinates, AnEmptyStreamNameIsLoggedOnceAndTheRecordsStayParked) {
    testsupport::LogCapture log;
    DataStreamWorld world;
    world.Group().streamName = "";
    world.MakeProvider();
    world.Log(3);
    // A second flush that meets the same obstacle: its records join the three already parked,
    // which makes six, but the message is not logged again.
    world.Log(3);
    world.Settle();
    EXPECT_TRUE(world.Stream().Puts().empty());
    EXPECT_EQ(world.ParkedCount(), 6);
    int told = 0;
    for (const auto& line : log.Lines()) told += line.message.find("has no name") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);
}

// The document at start may lack the stream's address; the fetched one
// brings it, and the stream is described then.
TEST(StreamCoordinates, ASettingsUpdateThatBringsTheStreamsAddressDescribesIt) {
    DataStreamWorld world;
    world.Group().streamEndPoint = "";
    world.MakeProvider();
    // Without an address the stream is not even asked about, so this is no failed description and
    // a later attempt stays open.
    EXPECT_TRUE(world.Stream().Descriptions().empty());
    world.Log(3);
    EXPECT_TRUE(world.Stream().Puts().empty());

    world.Group().streamEndPoint = DataStreamWorld::STREAM_ENDPOINT;
    // The group was changed in place; this event is what makes the provider look at it again and
    // ask for the description, whose answer Settle then lets in.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    world.Settle();
    ASSERT_EQ(world.Stream().Descriptions(), std::vector<std::string>{"quillhaven-events"});
    ASSERT_EQ(world.Stream().Clients().size(), 1u);
    EXPECT_EQ(world.Stream().Clients()[0].endpoint, DataStreamWorld::STREAM_ENDPOINT);
    EXPECT_EQ(world.Stream().Clients()[0].credentials.region, "test-region");
    world.Log(3, 3);
    // The three new records and the three parked before the description go out together.
    EXPECT_EQ(world.PutSizes(), std::vector<size_t>{6});
}

TEST(StreamCoordinates, AFailedDescriptionIsNotAskedAgain) {
    DataStreamWorld world;
    world.Stream().FailDescriptions("no such stream");
    world.MakeProvider();
    // The same event starts a description in the test above. Here one was already asked for and
    // failed, so the count must stay at 1 and the records, with no hash keys to put them under,
    // stay parked.
    TBGameSettings::GameSettings::GameSettingsEvents::SendGameSettingsUpdatedEvent();
    world.Log(3);
    world.Settle();
    EXPECT_EQ(world.Stream().Descriptions().size(), 1u);
    EXPECT_FALSE(world.Provider().GetHasPartitionKeyHashes());
    EXPECT_EQ(world.ParkedCount(), 3);
}

}  // namespace
