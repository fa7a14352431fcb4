// The peer's side of the protocol, over plain HTTP: answer envelopes, player
// creation, signature checks and the objects of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/utils/hashes/Crypto.h"
#include "tests/integration/PeerAnswers.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/TestStorage.h"

namespace {

using integration::Decode;
using integration::EncodeJson;
using integration::SendAsClient;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using testsupport::BackendPeer;

// Drives a BackendPeer as its client would and checks envelopes, signatures, access to records,
// consent records and objects served from a folder. Most tests create a peer and its players,
// build a payload with BackendPeer::Payload, send it with SendAsClient and read the answer through
// Decode. A successful answer wraps its own code and resources in "response", while a refusal is a
// flat table with a status and a message. Peers are local to their tests, so players and counts do
// not carry over from one test to the next.
TEST(BackendPeerProtocol, CreatingAPlayerAnswersTheEnvelopeWithItsRecordAndCreationKey) {
    BackendPeer peer;
    JsonTable payload = BackendPeer::Payload({}, peer.BaseUrl() + "users", nullptr);
    payload.Set("locale", "fr");
    payload.Set("vendor_id", "vendor-1");

    const auto result = peer.Send("POST", "users", EncodeJson(payload));

    ASSERT_EQ(result.status, 200) << result.body;
    const auto answer = Decode(result);
    ASSERT_TRUE(answer.outer.IsTable());
    EXPECT_EQ(answer.outer.Size(), 1u) << "only \"response\" in the envelope";
    ASSERT_TRUE(answer.inner.IsTable()) << result.body;
    // The creation shows only in this inner code; the HTTP status checked above is a plain 200.
    EXPECT_EQ(answer.InnerCode(), 201);
    EXPECT_TRUE(answer.inner.Find("time")->IsInteger());
    const JsonValue& resources = *answer.Resources();
    for (const char* key : {"hits", "order", "helper_objects", "creation_key", "extra_data"}) {
        EXPECT_NE(resources.Find(key), nullptr) << key;
    }
    // "order" lists the ids and "hits" maps an id to its record, so the new record is found
    // through the single id in "order".
    const JsonList& order = *resources.Find("order")->AsList();
    ASSERT_EQ(order.size(), 1u);
    const JsonValue* record = resources.Find("hits")->Find(*order[0].AsString());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record->Find("object_type"), JsonValue("player"));
    EXPECT_EQ(*record->Find("object_id"), order[0]);
    EXPECT_EQ(*record->Find("vendor_id"), JsonValue("vendor-1"));
    ASSERT_TRUE(resources.Find("creation_key")->IsString());
    EXPECT_FALSE(resources.Find("creation_key")->AsString()->empty());
}

TEST(BackendPeerProtocol, EveryPlayerGetsItsOwnIdAndKey) {
    BackendPeer peer;
    const auto first = peer.CreatePlayer();
    const auto second = peer.CreatePlayer();
    EXPECT_NE(first.id, second.id);
    // The key signs a player's requests, so two players sharing one could sign for each other.
    EXPECT_NE(first.creationKey, second.creationKey);
}

TEST(BackendPeerProtocol, SignedRequestsOfThePlayerAreAnswered) {
    BackendPeer peer;
    const auto player = peer.CreatePlayer();
    const std::string uri = peer.BaseUrl() + "users/" + player.id;
    // Spaces, "+", "&" and non-ASCII text survive the query string's escaping,
    // so the signature still matches the text the client signed.
    const JsonTable args{{"player_ids", JsonList{player.id}}, {"note", "a b+c&d=e \xC3\xA9"}};

    const auto gotResult = SendAsClient(peer, "GET", "users/" + player.id, BackendPeer::Payload(args, uri, &player));
    const auto got = Decode(gotResult);
    EXPECT_EQ(got.InnerCode(), 200) << gotResult.body;
    ASSERT_NE(got.Resources(), nullptr);
    EXPECT_NE(got.Resources()->Find("hits")->Find(player.id), nullptr);

    const JsonTable update{{"country", "DE"}, {"push_notification_token", "token-1"}};
    const auto put = Decode(SendAsClient(peer, "PUT", "users/" + player.id, BackendPeer::Payload(update, uri, &player)));
    // The inner code tells an update (203) from a read (200). ASSERT ends the test here, before
    // the resources are dereferenced.
    ASSERT_EQ(put.InnerCode(), 203);
    const JsonValue* record = put.Resources()->Find("hits")->Find(player.id);
    EXPECT_EQ(*record->Find("country"), JsonValue("DE"));
    EXPECT_EQ(*record->Find("push_notification_token"), JsonValue("token-1"));
    EXPECT_EQ(peer.RefusedCount("users"), 0);
}

// One way to spoil a request. The payload is correctly signed before `spoil` runs, so the change
// made there is the only ground for the refusal.
struct RefusalCase {
    const char* name;
    const char* method;
    // Turns a correctly signed payload into the one sent.
    void (*spoil)(JsonTable& payload, const BackendPeer::Player& other);
    // Expected both as the HTTP status and as "status" in the body.
    int expectStatus;
};

// Rows with 401 fail on who is asking or on the signature; rows with 400 fail on the request's own
// content.
const RefusalCase kRefusals[] = {
    {"signed with another player's key", "GET",
     [](JsonTable& p, const BackendPeer::Player& other) {
         // The hash is an HMAC of the request data text, keyed with the creation key. The text
         // stays the same here; only the key belongs to the other player.
         p.Set("request_data_hash", TBCore::Utils::Crypto::GetHMAC(other.creationKey, *p.Find("request_data")->AsString()));
     },
     401},
    {"signature missing", "GET", [](JsonTable& p, const BackendPeer::Player&) { p.Erase("request_data_hash"); }, 401},
    {"request data changed after signing", "PUT",
     [](JsonTable& p, const BackendPeer::Player&) {
         // The hash still belongs to the old text, so it no longer matches.
         p.Set("request_data", "{\"args\":{\"country\":\"XX\"},\"time\":1,\"uri\":\"x\"}");
     },
     401},
    {"unknown player", "GET", [](JsonTable& p, const BackendPeer::Player&) { p.Set("auth_player_id", "nobody"); }, 401},
    {"no player at all", "GET",
     [](JsonTable& p, const BackendPeer::Player&) {
         // Without both fields the request makes no claim to be any player, unlike the row that
         // only lacks the signature.
         p.Erase("auth_player_id");
         p.Erase("request_data_hash");
     },
     401},
    {"another game", "GET", [](JsonTable& p, const BackendPeer::Player&) { p.Set("game_id", "other"); }, 400},
    {"request data missing", "PUT", [](JsonTable& p, const BackendPeer::Player&) { p.Erase("request_data"); }, 400},
};

TEST(BackendPeerProtocol, BadOrMissingSignaturesAreRefusedWithTheFailureForm) {
    BackendPeer peer;
    const auto player = peer.CreatePlayer();
    const auto other = peer.CreatePlayer();
    // Counts the 401 rows, five of the seven. RefusedCount must give the same number, so a request
    // turned away with 400 is not counted as refused.
    int refusedIdentities = 0;
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        JsonTable payload = BackendPeer::Payload({{"country", "DE"}}, peer.BaseUrl() + "users/" + player.id, &player);
        c.spoil(payload, other);
        const auto result = SendAsClient(peer, c.method, "users/" + player.id, payload);
        EXPECT_EQ(result.status, c.expectStatus);
        const auto answer = Decode(result);
        EXPECT_EQ(answer.outer.Size(), 2u) << result.body;
        EXPECT_TRUE(answer.outer.Find("message")->IsString());
        EXPECT_EQ(*answer.outer.Find("status"), JsonValue(c.expectStatus));
        if (c.expectStatus == 401) ++refusedIdentities;
    }
    EXPECT_EQ(peer.RefusedCount("users"), refusedIdentities);
    // The refused update changed nothing.
    const auto got = Decode(SendAsClient(peer, "GET", "users/" + player.id,
                                         BackendPeer::Payload({}, peer.BaseUrl() + "users", &player)));
    // A new player's country is empty. Had the PUT with altered request data been applied, it
    // would read "XX".
    EXPECT_EQ(*got.Resources()->Find("hits")->Find(player.id)->Find("country"), JsonValue(""));
}

TEST(BackendPeerProtocol, TheIdsInTheAddressAndTheBodyMustAgree) {
    BackendPeer peer;
    const auto player = peer.CreatePlayer();
    const auto other = peer.CreatePlayer();
    const JsonTable payload = BackendPeer::Payload({}, peer.BaseUrl() + "users/" + player.id, &player);
    // The body is validly signed for one player while the query string names another; the mismatch
    // alone must bring the 401.
    const auto result = peer.Send("PUT", "users/" + player.id, EncodeJson(payload), "auth_player_id=" + other.id);
    EXPECT_EQ(result.status, 401);
}

TEST(BackendPeerProtocol, APlayerReadsAndWritesOnlyItsOwnRecord) {
    BackendPeer peer;
    const auto player = peer.CreatePlayer();
    const auto other = peer.CreatePlayer();
    // Signed correctly with the player's own key, so the identity holds and the refusal is 403,
    // not 401: the record in the address belongs to someone else.
    const JsonTable payload = BackendPeer::Payload({{"country", "DE"}}, peer.BaseUrl() + "users/" + other.id, &player);
    EXPECT_EQ(SendAsClient(peer, "GET", "users/" + other.id, payload).status, 403);
    EXPECT_EQ(SendAsClient(peer, "PUT", "users/" + other.id, payload).status, 403);
}

TEST(BackendPeerProtocol, ABodyThatIsNoJsonObjectIsRefused) {
    BackendPeer peer;
    // "[1,2]" is valid JSON, but an array and not an object, so it is refused like the texts that
    // do not parse.
    for (const char* body : {"", "not json", "[1,2]"}) {
        SCOPED_TRACE(body);
        const auto result = peer.Send("POST", "users", body);
        EXPECT_EQ(result.status, 400);
        EXPECT_EQ(*Decode(result).outer.Find("status"), JsonValue(400));
    }
}

// The consent record among an answer's helper objects; null when there is none.
const JsonValue* ConsentRecordOf(const integration::DecodedAnswer& answer) {
    // An answer in the failure form has no resources, so this must cope with a null pointer.
    const JsonValue* helpers = answer.Resources() != nullptr ? answer.Resources()->Find("helper_objects") : nullptr;
    if (helpers == nullptr || !helpers->IsTable()) return nullptr;
    // Helper objects are keyed by id, which the caller does not know, so the record is picked by
    // its type.
    for (const auto& [id, helper] : *helpers->AsTable()) {
        const JsonValue* type = helper.Find("object_type");
        // The pointer leads into the answer's own data and is valid only as long as that answer
        // lives.
        if (type != nullptr && *type == JsonValue("gdpr_consent_record")) return &helper;
    }
    return nullptr;
}

// Small times, as the answer's JSON text reads them back.
JsonTable Consent(const char* id, const char* status, int deviceTime) {
    return JsonTable{{"consent_id", id}, {"status", status}, {"device_time", deviceTime}};
}

TEST(BackendPeerProtocol, PlayerAnswersCarryTheConsentRecordThatUploadsAndTheControlWrite) {
    BackendPeer peer;
    const auto player = peer.CreatePlayer();
    const auto other = peer.CreatePlayer();
    // Signs the request as `who` for the same path it is sent to, so none of the refusals below
    // can stem from a bad signature.
    const auto send = [&peer](const BackendPeer::Player& who, const char* method, const std::string& path,
                              const JsonTable& args) {
        return SendAsClient(peer, method, path, BackendPeer::Payload(args, peer.BaseUrl() + path, &who));
    };
    const auto consentsOf = [&](const BackendPeer::Player& who) {
        const auto answer = Decode(send(who, "GET", "users/" + who.id, {}));
        const JsonValue* record = ConsentRecordOf(answer);
        // Copies the list out, since the decoded answer ends with this call. The text stands in
        // for a missing record: it equals no list, so the comparison fails with a readable value
        // instead of a null dereference.
        return record != nullptr ? *record->Find("consents") : JsonValue("no consent record");
    };
    const auto upload = [&](const JsonList& consents) {
        return send(player, "PUT", "gdpr/consent", {{"consent_list", consents}}).status;
    };

    // Kept in a variable because `record` points into it.
    const auto fetched = Decode(send(player, "GET", "users/" + player.id, {}));
    const JsonValue* record = ConsentRecordOf(fetched);
    ASSERT_NE(record, nullptr) << "a new player's answer carries an empty record";
    EXPECT_EQ(*record->Find("consents"), JsonValue(JsonList{}));
    EXPECT_TRUE(record->Find("object_id")->IsString());
    EXPECT_EQ(record->Find("deleted_on")->ToInt64(), 0);

    ASSERT_EQ(upload({Consent("v1", "refused", 10), Consent("device_constent", "consented", 11)}), 200);
    // Replaces the answer for "v1" without moving it behind "device_constent".
    ASSERT_EQ(upload({Consent("v1", "consented", 20)}), 200);
    // "v2" is acceptable by itself, but "maybe" is no known status, and one bad entry refuses the
    // whole upload: neither "v2" nor the time 31 may appear afterwards.
    EXPECT_EQ(upload({Consent("v2", "consented", 30), Consent("v1", "maybe", 31)}), 400);
    const JsonValue answered(JsonList{Consent("v1", "consented", 20), Consent("device_constent", "consented", 11)});
    EXPECT_EQ(consentsOf(player), answered) << "the newest answer per id, in first-seen order; a refused upload "
                                               "writes nothing";
    // The uploads were signed by `player`, so the other player's list must still be empty.
    EXPECT_EQ(consentsOf(other), JsonValue(JsonList{}));

    // The control call is not signed; it names the player in its body, which is why an unknown id
    // gives 404 here and not 401.
    const auto revoke = [&peer](const std::string& playerId) {
        return peer.Send("POST", "__control/consent",
                         EncodeJson(JsonTable{{"player", playerId}, {"consent_id", "v1"}, {"status", "admin_revoked"},
                                              {"device_time", 40}}))
            .status;
    };
    ASSERT_EQ(revoke(player.id), 200);
    EXPECT_EQ(revoke("nobody"), 404);
    // The control's entry replaces "v1" in its place, as an upload would: status and time change,
    // the order does not.
    const JsonValue revoked(JsonList{Consent("v1", "admin_revoked", 40), Consent("device_constent", "consented", 11)});
    EXPECT_EQ(consentsOf(player), revoked);
    const auto updated = Decode(send(player, "PUT", "users/" + player.id, {{"country", "AT"}}));
    ASSERT_NE(ConsentRecordOf(updated), nullptr) << "an update's answer carries it too";
    EXPECT_EQ(*ConsentRecordOf(updated)->Find("consents"), revoked);
}

// Gives a test a temporary folder whose "objects" subfolder is what the peer serves, so a file
// written beside "objects" lies outside the served tree.
class BackendPeerDataFolder : public ::testing::Test {
protected:
    // Creates missing parent folders and replaces a file that already exists. The stream is a
    // temporary, so the text is flushed and the file closed before a test sends its next request.
    void Write(const std::string& relative, const std::string& text) {
        const auto path = std::filesystem::path(m_folder.Path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::string Folder() const { return m_folder.Path() + "/objects"; }

    testsupport::TempDataRoot m_folder;
};

TEST_F(BackendPeerDataFolder, FilesAreServedAsResourcesWithTheMissingKeysFilledIn) {
    // The file has no "order" and lists "l2" before "l1" on purpose: the order filled in must
    // follow the file, where sorting the ids would give "l1" first.
    Write("objects/quillhaven/levels.json",
          R"({"hits": {"l2": {"object_id": "l2", "object_type": "quillhaven_level"},
                       "l1": {"object_id": "l1", "object_type": "quillhaven_level"}}})");
    BackendPeer peer(Folder());
    const auto player = peer.CreatePlayer();
    const JsonTable payload = BackendPeer::Payload({}, peer.BaseUrl() + "quillhaven/levels", &player);

    const auto answer = Decode(SendAsClient(peer, "GET", "quillhaven/levels", payload));

    ASSERT_EQ(answer.InnerCode(), 200);
    const JsonValue& resources = *answer.Resources();
    EXPECT_EQ(*resources.Find("order"), JsonValue(JsonList{"l2", "l1"}));
    EXPECT_EQ(*resources.Find("helper_objects"), JsonValue(JsonTable{}));
    // A missing creation key is filled in as null, whereas the helper objects and extra data
    // become empty tables.
    EXPECT_TRUE(resources.Find("creation_key")->IsNull());
    EXPECT_EQ(*resources.Find("extra_data"), JsonValue(JsonTable{}));
    // The whole path is the endpoint's name in the counts, not just its first part.
    EXPECT_EQ(peer.RequestCount("quillhaven/levels"), 1);

    // Read again at every request.
    Write("objects/quillhaven/levels.json", R"({"hits": {}, "order": [], "extra_data": {"freeze_requests": true}})");
    const auto changed = Decode(SendAsClient(peer, "GET", "quillhaven/levels", payload));
    EXPECT_NE(changed.Resources()->Find("extra_data")->Find("freeze_requests"), nullptr);
}

TEST_F(BackendPeerDataFolder, MissingFilesUnsafePathsAndUnsignedCallsAreRefused) {
    Write("objects/bank.json", R"({"hits": {}})");
    // Lies next to the served folder, exactly where "../secret" would lead.
    Write("secret.json", R"({"hits": {"leak": {}}})");
    Write("objects/broken.json", "{\"hits\": ");
    BackendPeer peer(Folder());
    const auto player = peer.CreatePlayer();
    const auto signedFor = [&](const std::string& path) {
        return BackendPeer::Payload({}, peer.BaseUrl() + path, &player);
    };

    EXPECT_EQ(SendAsClient(peer, "GET", "no-such-objects", signedFor("no-such-objects")).status, 404);
    // "%2e%2e" decodes to "..". The request is signed, so the 404 is about the path, and it is the
    // same status as for a file that does not exist.
    EXPECT_EQ(SendAsClient(peer, "GET", "%2e%2e/secret", signedFor("../secret")).status, 404);
    // The file is there but its JSON is cut off, which is told apart from a missing one by 500
    // instead of 404.
    EXPECT_EQ(SendAsClient(peer, "GET", "broken", signedFor("broken")).status, 500);
    // The same object as in the next line, but without a player: the missing signature is the only
    // difference between 401 and an answer.
    EXPECT_EQ(SendAsClient(peer, "GET", "bank", BackendPeer::Payload({}, peer.BaseUrl() + "bank", nullptr)).status, 401);
    EXPECT_EQ(Decode(SendAsClient(peer, "GET", "bank", signedFor("bank"))).InnerCode(), 200);
}

}  // namespace
