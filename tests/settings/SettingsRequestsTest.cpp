/*
 * Checks what the consent and settings wrappers hand to the back-end client, and how a consent
 * record is read and written. The wrappers are given no client of their own, so the queue tests
 * start the fixture's server and register it with the facade before they call one. From there an
 * answer becomes a queue item, whose request is inspected directly or sent by a pass over the
 * scripted transport. The record test needs no server, and the last test covers a wrapper used
 * without a client.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/requests/GDPRConsentRecord.h"
#include "server/requests/GDPRServer.h"
#include "server/requests/GameSettingsServer.h"
#include "tests/settings/SettingsFixture.h"

namespace settingstest {
namespace {

using TBServer::Requests::GDPRConsentRecord;
using TBServer::Requests::GDPRServer;

// Pairs the player's answer with the status word expected for it in the upload.
struct ConsentCase {
    const char* name;
    bool agreed;
    const char* status;
};

const ConsentCase kConsentCases[] = {
    {"agreed", true, "consented"},
    {"refused", false, "refused"},
};

TEST_F(SettingsTest, AConsentAnswerQueuesOneUploadOfThatAnswer) {
    Start();
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    GDPRServer consent;
    for (const ConsentCase& c : kConsentCases) {
        const std::string version = std::string("v-") + c.name;
        consent.UpdateGDPRAgreed(version, c.agreed, 1'700'000'123'456);
        // No send pass runs in this test, so the items stay queued and the newest one is at the
        // back.
        const auto items = m_server->GetQueueItems();
        ASSERT_FALSE(items.empty()) << c.name;
        const TBServer::Server::QueueItem& item = *items.back();
        const TBServer::Server::Request& request = *item.request;
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.endpoint, "gdpr");
        EXPECT_EQ(request.action, "consent");
        EXPECT_TRUE(request.uriObject.empty());
        // This flag is what lets the upload out in the frozen test below.
        EXPECT_TRUE(request.ignoreFrozenRequestsFlag);
        EXPECT_TRUE(request.retryRequestFromDisk);
        EXPECT_FALSE(request.cacheToDisk);
        EXPECT_EQ(item.cacheTimeout, 0);
        EXPECT_EQ(item.callbacks.front().group, "");
        // The body is compared as text, so key order and the default limit and sort_by count too.
        // The first case gives consent_id "v-agreed", status "consented" and the time passed in,
        // unchanged.
        EXPECT_EQ(queuetest::Json(*request.requestData.args),
                  std::string(R"({"limit":1000, "sort_by":"new", "consent_list":[{"consent_id":")") + version +
                      R"(", "status":")" + c.status + R"(", "device_time":1700000123456}]})")
            << c.name;
    }
    // Two answers leave two items, so the second neither replaces nor merges with the first.
    EXPECT_EQ(m_server->GetQueueItems().size(), 2u);
}

TEST_F(SettingsTest, AConsentUploadIsSentWhileRequestsAreFrozen) {
    Start();
    TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    // Freezing comes before the upload is queued, so the request is under the freeze for its whole
    // life.
    m_server->GetAuthDetails().freezeRequests = true;
    // The scripted reply must be waiting before the pass that sends the request.
    m_transport->QueueReply(queuetest::Ok(queuetest::JsonTable{}));
    GDPRServer consent;
    consent.UpdateGDPRAgreed("v1", true, 5);
    Pass();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_NE(LastSent().url.find("gdpr/consent"), std::string::npos) << LastSent().url;
}

TEST(GDPRConsentRecordTest, ParsesTheRecordAndUploadsOnlyTheElementKeys) {
    TBCore::Utils::JsonTable data{
        {"object_id", "r1"},
        {"consents", TBCore::Utils::JsonList{
                         TBCore::Utils::JsonTable{{"consent_id", "v2"}, {"status", "admin_revoked"}, {"device_time", 9}},
                         TBCore::Utils::JsonTable{{"consent_id", "device_constent"}, {"status", "consented"}},
                     }}};
    GDPRConsentRecord record;
    record.ParseResponse(data, true);
    ASSERT_TRUE(record.consents.has_value());
    ASSERT_EQ(record.consents->size(), 2u);
    EXPECT_EQ(record.consents->at(0)->status, "admin_revoked");
    EXPECT_EQ(record.consents->at(0)->deviceTime, 9);
    // The second element has no device_time and reads as 0.
    EXPECT_EQ(record.consents->at(1)->deviceTime, 0);
    EXPECT_EQ(queuetest::Json(record.consents->at(0)->GenerateHashTable(true)),
              R"({"consent_id":"v2", "status":"admin_revoked", "device_time":9})");

    // Without a "consents" key the list stays unset instead of becoming empty, and the upload
    // leaves out object_id as well.
    GDPRConsentRecord empty;
    empty.ParseResponse(TBCore::Utils::JsonTable{{"object_id", "r2"}}, true);
    EXPECT_FALSE(empty.consents.has_value());
    EXPECT_EQ(queuetest::Json(empty.GenerateHashTable(true)), "{}");
}

TEST(SettingsWrapperTest, WithoutABackEndClientNothingIsQueued) {
    // The wrapper takes its delegate by reference, so one is needed even though no answer is
    // expected; the check rests on the returned value.
    class Quiet : public TBServer::Requests::GameSettingsServer::IDelegate {
    public:
        void GetGameSettingsSuccess(std::shared_ptr<TBServer::Server::ResponseObjectHandler>) override {}
        void GetGameSettingsCache(std::shared_ptr<TBServer::Server::ResponseObjectHandler>) override {}
        void GetGameSettingsFail() override {}
    } quiet;
    // Without a back-end client nothing is queued and nothing answers.
    TBServer::Requests::GameSettingsServer wrapper(quiet);
    EXPECT_EQ(wrapper.GetGameSettings(0), "");
}

}  // namespace
}  // namespace settingstest
