// What every send carries and how: the payload, its signature under the
// player's creation key, the query string of a GET, the JSON body of the
// other methods, and the environment switch.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/PlayerPrefs.h"
#include "platform/web/UrlEscape.h"
#include "server/server/FormUrlEncoding.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/LogCapture.h"

namespace queuetest {
namespace {

using TBServer::Server::FormUrlEncoding;

// Has to turn "+" back into a space as well as undo the percent escapes: the first test below
// sends "a+b%26c" and expects to read "a b&c".
std::string PercentDecode(const std::string& text) {
    return platform::web::PercentUnescape(text).value();
}

// The query's pairs in order, decoded.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& url) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string query = url.substr(url.find('?') + 1);
    size_t start = 0;
    // The bound is inclusive so that an empty last piece still counts: "a=1&" gives the pair for
    // `a` and then an empty pair, which shows up in a count of the pairs. At the last piece `find`
    // returns `npos`, the minimum cuts it to the query's length, and `start` then moves past the
    // end and stops the loop.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        // Only the first "=" separates key and value, so later ones stay in the value. The split
        // comes before the decoding, as an escaped "&" or "=" would otherwise be taken for a
        // separator.
        const size_t equals = pair.find('=');
        pairs.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

// A text that is no table fails the test without ending it; the empty table returned then lets the
// caller's comparisons run on.
JsonTable Decoded(const std::string& text) {
    bool success = false;
    JsonValue value = JSON::JsonDecode(text, success);
    EXPECT_TRUE(success && value.IsTable()) << text;
    return value.IsTable() ? *value.AsTable() : JsonTable{};
}

TEST_F(QueueTest, AGetCarriesTheSignedPayloadAsAQueryString) {
    Start();
    Calls calls;
    // The argument holds a space and an "&", the characters that would damage a query string if
    // they went out unescaped.
    Queue(MakeRequest("bank", JsonTable{{"x", "a b&c"}}), calls);
    ASSERT_TRUE(Until([&] { return Sent() == 1; }));
    const platform::WebRequest sent = LastSent();

    EXPECT_EQ(sent.method, "GET");
    EXPECT_TRUE(sent.body.empty());
    ASSERT_EQ(sent.url.substr(0, sent.url.find('?')), std::string(BASE) + "bank");
    EXPECT_NE(sent.url.back(), '&');
    const auto pairs = QueryPairs(sent.url);
    ASSERT_EQ(pairs.size(), 9u);
    // Building the map loses the order and any repeated key, so the count above and the key list
    // below are checked on the pairs themselves.
    std::map<std::string, std::string> values(pairs.begin(), pairs.end());
    std::vector<std::string> keys;
    for (const auto& [key, value] : pairs) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"install_id", "game_id", "game_edition_id", "game_edition_version",
                                              "auth_resource_variant", "utc_offset", "request_data",
                                              "request_data_hash", "auth_player_id"}));
    EXPECT_EQ(values["install_id"], "install-7");
    EXPECT_EQ(values["game_id"], "quillhaven");
    EXPECT_EQ(values["game_edition_id"], "android");
    EXPECT_EQ(values["game_edition_version"], "1.2.2.1135");
    EXPECT_EQ(values["utc_offset"], "0");
    EXPECT_EQ(values["auth_player_id"], PLAYER_ID);

    // The signature covers exactly this text, so it is kept as received. Encoding the decoded
    // table again could change a byte and with it the hash.
    const std::string requestData = values["request_data"];
    EXPECT_EQ(Decoded(requestData), (JsonTable{{"args", JsonTable{{"x", "a b&c"}}},
                                               {"time", testsupport::TestEngine::EPOCH_MILLIS},
                                               {"uri", std::string(BASE) + "bank"}}));
    EXPECT_EQ(values["request_data_hash"], ExpectedHmac(CREATION_KEY, requestData));
    // Form-URL escaping with lower-case digits.
    EXPECT_NE(sent.url.find("request_data=%7b%22args%22%3a%7b%22x%22%3a%22a+b%26c%22%7d"), std::string::npos);
}

TEST_F(QueueTest, TheFirstPostCarriesAnUnsignedJsonBodyAndNoPlayer) {
    Start(false);
    auto create = MakeRequest("users", {}, "POST");
    create->forceDoRequest = true;
    // `game_id` is also a standard payload entry, normally "quillhaven". The checks below show
    // that the request's own value replaces it, while `game_edition_id`, which is not overridden,
    // keeps its usual value.
    create->unAuthPayload = JsonTable{{"device", JsonTable{{"model", "pixel"}}}, {"game_id", "override"}};
    Calls calls;
    Queue(create, calls);
    ASSERT_TRUE(Until([&] { return Sent() == 1; }));
    const platform::WebRequest sent = LastSent();

    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, std::string(BASE) + "users");
    EXPECT_EQ(sent.headers, (std::vector<std::pair<std::string, std::string>>{{"content-type", "application/json"}}));
    const JsonTable body = Decoded(sent.body);
    EXPECT_FALSE(body.Contains("request_data_hash"));
    EXPECT_FALSE(body.Contains("auth_player_id"));
    EXPECT_EQ(*body.Find("game_id"), JsonValue("override"));
    EXPECT_EQ(*body.Find("game_edition_id"), JsonValue("android"));
    EXPECT_EQ(*body.Find("device"), JsonValue(JsonTable{{"model", "pixel"}}));
    // `request_data` is JSON text inside the JSON body, not a nested table, so it has to be
    // decoded a second time to reach `uri`.
    ASSERT_TRUE(body.Find("request_data")->IsString());
    EXPECT_EQ(*Decoded(*body.Find("request_data")->AsString()).Find("uri"), JsonValue(std::string(BASE) + "users"));
    // A fresh installation made its own install id.
    EXPECT_EQ(body.Find("install_id")->AsString()->size(), 44u);
}

TEST_F(QueueTest, ThePlayerIdIsEscapedWhereverItJoinsAnAddress) {
    // The id mixes a space, a slash, the two UTF-8 bytes of an accented letter, "&" and "=", each
    // of which would break an address somewhere if left as it is.
    StorePlayer("p 1/\xc3\xa9&x=y");
    Start(false);
    Calls calls;
    auto post = MakeRequest("users", {}, "PUT");
    post->uriObject = "p 1/\xc3\xa9&x=y";
    post->action = "profile";
    Queue(post, calls);
    Queue(MakeRequest("bank"), calls);
    ASSERT_TRUE(Until([&] { return Sent() == 2; }));
    const auto sent = m_transport->GetSentRequests();

    // The same id is escaped in two ways within one address: its space becomes "%20" in the path
    // but "+" in the query, and its slash becomes "%2f" so that it does not start a new path
    // segment. The PUT carries the id in the query as well as in its body.
    EXPECT_EQ(sent[0].url,
              std::string(BASE) + "users/p%201%2f%c3%a9%26x%3dy/profile?auth_player_id=p+1%2f%c3%a9%26x%3dy");
    EXPECT_NE(sent[1].url.find("&auth_player_id=p+1%2f%c3%a9%26x%3dy"), std::string::npos);
    // Inside the JSON body the id is plain text; percent escapes here would make it a different
    // id.
    EXPECT_EQ(*Decoded(sent[0].body).Find("auth_player_id"), JsonValue("p 1/\xc3\xa9&x=y"));
}

TEST_F(QueueTest, WithoutACreationKeyTheRequestGoesUnsigned) {
    StorePlayer(PLAYER_ID, "");
    Start(false);
    Calls calls;
    Queue(MakeRequest("bank"), calls);
    ASSERT_TRUE(Until([&] { return Sent() == 1; }));
    // Only the hash is left out; the player's id is still sent, so the server can tell who is
    // asking even though nothing is signed.
    EXPECT_EQ(LastSent().url.find("request_data_hash"), std::string::npos);
    EXPECT_NE(LastSent().url.find("auth_player_id"), std::string::npos);
}

TEST_F(QueueTest, ARetriedRequestKeepsItsFirstSignature) {
    Start();
    // Replies are used up in the order they are queued: the first send loses its connection and
    // the second one succeeds.
    m_transport->QueueReply(Reply::LostConnection());
    m_transport->QueueReply(Ok());
    Calls calls;
    auto request = MakeRequest("bank");
    Queue(request, calls);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));
    const auto sent = m_transport->GetSentRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Equal addresses mean that the whole query was reused, including the time inside
    // `request_data` and the hash over it. A payload built anew at a later time would differ in
    // both.
    EXPECT_EQ(sent[0].url, sent[1].url);
    EXPECT_FALSE(request->requestHash.empty());
}

TEST_F(QueueTest, ARedirectMovesToTheNextEnvironmentForGoodAndResendsUnderTheFirstSignature) {
    // Set before `Start` so that the first request already uses these hosts. The second address is
    // given without its final slash, and the end of the test expects `GetBaseURI` to return it
    // with one.
    Server::SetBaseAddresses("https://live.test/", "https://uat.test");
    Start();
    EXPECT_TRUE(m_server->IsCurrentEnvironmentLive());
    // The stored number follows the environment: 3 while live is current, and 2 once the 421
    // answer has moved the client to UAT.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("currentServerEnviroment"), 3);
    m_transport->QueueReply(Reply::Answer(421, ""));
    m_transport->QueueReply(Ok());
    Calls calls;
    auto request = MakeRequest("bank");
    Queue(request, calls);
    ASSERT_TRUE(Until([&] { return calls.finished == 1; }));

    const auto sent = m_transport->GetSentRequests();
    ASSERT_EQ(sent.size(), 2u);
    // `rfind` with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(sent[0].url.rfind("https://live.test/bank?", 0), 0u);
    EXPECT_EQ(sent[1].url.rfind("https://uat.test/bank?", 0), 0u);
    std::map<std::string, std::string> first;
    std::map<std::string, std::string> second;
    for (const auto& pair : QueryPairs(sent[0].url)) first.insert(pair);
    for (const auto& pair : QueryPairs(sent[1].url)) second.insert(pair);
    // The signed text includes the request's `uri`, so an equal hash shows that the text was not
    // rebuilt for the new host. Only the address it is sent to has changed.
    EXPECT_EQ(first["request_data_hash"], second["request_data_hash"]);
    EXPECT_FALSE(m_server->IsCurrentEnvironmentLive());
    EXPECT_FALSE(m_server->IsQueuePaused());
    EXPECT_EQ(platform::PlayerPrefs::GetInt("currentServerEnviroment"), 2);

    // A second client stands in for the next start of the game. It receives no redirect, so it can
    // know about UAT only from the stored preference.
    auto restarted = std::make_shared<Server>();
    restarted->Initialise(nullptr);
    EXPECT_EQ(restarted->GetCurrentEnvironment(), Server::ServerEnviromentID::UAT);
    EXPECT_EQ(restarted->GetBaseURI(), "https://uat.test/");
}

TEST_F(QueueTest, TheCreationKeyNeverLeavesTheSecretStore) {
    // Created before `Start` so that lines logged during start-up are captured too.
    testsupport::LogCapture log;
    Start();
    // Both replies are failures, a body that is not JSON and a send that was never attempted,
    // because error paths are where request details tend to be logged.
    m_transport->QueueReply(Reply::Answer(200, "broken"));
    m_transport->QueueReply(Reply::NotAttempted());
    Calls calls;
    Queue(MakeRequest("bank"), calls);
    Queue(MakeRequest("wallet"), calls);
    // Two requests are queued, so a third send means that at least one was repeated, and the loop
    // below checks the repeated sends as well.
    ASSERT_TRUE(Until([&] { return Sent() >= 3; }));

    EXPECT_FALSE(log.Contains(CREATION_KEY));
    for (const platform::WebRequest& sent : m_transport->GetSentRequests()) {
        EXPECT_EQ(sent.url.find(CREATION_KEY), std::string::npos);
        EXPECT_EQ(sent.body.find(CREATION_KEY), std::string::npos);
    }
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("authCreationKey"));
}

TEST(SerializePayload, JoinsEscapedPairsInTableOrder) {
    // One value of each simple kind: null is written as the word "null", and a boolean as "true".
    // Keys are escaped like values, so "d&" becomes "d%26" and cannot end its pair early.
    const JsonTable payload{{"a", "x y"}, {"b", nullptr}, {"c", int64_t{-5}}, {"d&", 7}, {"e", true}};
    EXPECT_EQ(Server::SerializePayload(payload), "a=x+y&b=null&c=-5&d%26=7&e=true");
    EXPECT_EQ(Server::SerializePayload(JsonTable{}), "");
}

TEST(FormUrlEncoding, EscapesReservedAndOutsideBytesInLowerCase) {
    // The rows separate what passes unchanged, letters, digits and "-._~*()", from what is
    // escaped. A character outside ASCII is escaped byte by byte, so the two bytes C3 A9 give
    // "%c3%a9".
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09", "AZaz09"},
        {"-._~*()", "-._~*()"},
        {" ", "+"},
        {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {"\n\x1f\x7f", "%0a%1f%7f"},
        {"\xc3\xa9", "%c3%a9"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(FormUrlEncoding::Escape(text), escaped) << text;
    // In a path "+" is a literal plus sign, so a space has to become "%20" there; the slash is
    // escaped to keep the text in one segment.
    EXPECT_EQ(FormUrlEncoding::EscapePathSegment("a b/c~"), "a%20b%2fc~");
}

}  // namespace
}  // namespace queuetest
