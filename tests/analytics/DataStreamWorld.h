// A small world for the data-stream provider: memory storage with the
// framework's save buckets, a back-end client (live or not, with a player
// or not) whose own requests never get an answer, a settings document with
// the data-stream group that the test changes in place, and the recording
// data-stream service. The provider is made when the test says, as the
// schema hub makes it at start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/FirehoseProvider.h"
#include "analytics/schemas/BaseSchema.h"
#include "core/facade/Brolvane.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/cloud/DataStream.h"
#include "platform/cloud/FakeDataStream.h"
#include "platform/device/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "tests/gameplay/ToolkitSettings.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace streamtest {

using TBAnalytics::Analytics::FirehoseProvider;
using TBCore::SaveData::BucketAnalyticsProviderLocalStorage;
using TBGameSettings::GameSettings::FirehoseSettings;
using TBGameSettings::GameSettings::GameSettings;

inline const std::vector<std::string> kShards{"113427455640312821154458202477256070484",
                                              "340282366920938463463374607431768211455"};

// A record with a number of its own, so tests can tell records apart.
class NumberedRecord final : public TBAnalytics::Analytics::ClosedSchema {
public:
    explicit NumberedRecord(int32_t number) : ClosedSchema("numbered_record") {
        SetDictValue<TBAnalytics::Analytics::AnalyticParameterTypes::GameStageCount>(number);
    }
};

// The number of a record's text or data; -1 when it has none.
inline int NumberOf(std::string_view text) {
    const TBCore::Utils::JsonValue record = TBCore::Utils::JsonSerializer::JsonDecode(text);
    const TBCore::Utils::JsonValue* number = record.Find("game_stage_count");
    return number != nullptr && number->IsInt32() ? *number->AsInt32() : -1;
}

struct WorldSetup {
    bool live = true;
    bool player = true;
    bool online = true;
};

class DataStreamWorld {
public:
    static constexpr const char* STREAM_ENDPOINT = "https://stream.test";
    static constexpr const char* INGEST_ENDPOINT = "https://ingest.test/events";

    explicit DataStreamWorld(WorldSetup setup = {}) {
        testsupport::UseMemoryStorage();
        platform::Web::SetTransport(m_web);
        platform::Reachability::SetInternetReachability(setup.online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                                     : platform::NetworkReachability::NotReachable);
        TBServer::Server::Server::SetBaseAddresses(queuetest::BASE, queuetest::BASE);
        constexpr int UAT = 2;
        if (!setup.live) platform::PlayerPrefs::SetInt(TBServer::Server::Server::ENVIRONMENT_KEY, UAT);
        if (setup.player) StorePlayer();

        m_store->Initialise(&m_noGameBuckets);
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, nullptr, nullptr, {});
        platform::GameObject& scene = platform::GameObject::Create("ServerInterface");
        m_server->Initialise(&scene.AddComponent<queuetest::TestServerInterface>());
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);

        m_group->enabled = true;
        m_group->countToSend = 3;
        m_group->streamName = "quillhaven-events";
        m_group->cognitoIdentityPoolID = "test-region:00000000-0000-4000-8000-000000000001";
        m_group->cognitoRegion = "test-region";
        m_group->streamEndPoint = STREAM_ENDPOINT;
        m_group->apiEndPoint = INGEST_ENDPOINT;
        m_document->firehoseSettings = m_group;
        toolkittest::UseSettings(m_document);

        m_stream->SetShards(kShards);
        platform::cloud::DataStream::SetService(m_stream);
    }
    ~DataStreamWorld() {
        platform::cloud::DataStream::SetService(nullptr);
        platform::Web::SetTransport(nullptr);
    }

    FirehoseProvider& MakeProvider() {
        m_provider = std::make_unique<FirehoseProvider>();
        Settle();
        return *m_provider;
    }
    FirehoseProvider& Provider() { return *m_provider; }

    // Hands the provider records numbered from `first`.
    void Log(int count, int first = 0) {
        for (int i = 0; i < count; ++i) {
            NumberedRecord record(first + i);
            m_provider->LogEventInternal(record);
        }
    }
    // The pause sequence as the schema hub drives it: suspension first,
    // then the records of the pause, then the flush.
    void Pause(int records, int first = 0) {
        m_provider->AppSuspendHasBegun(true);
        Log(records, first);
        m_provider->FlushSession();
    }
    // Lets every answer that is not held come back.
    void Settle() { m_engine.Step(2); }

    // The identity a created player left in storage.
    static void StorePlayer() {
        platform::PlayerPrefs::SetString("authPlayerId", queuetest::PLAYER_ID);
        platform::PlayerPrefs::SetString("authInstallId", "install-7");
        platform::PlayerPrefs::SetString("authGameEditionId", "android");
        platform::PlayerPrefs::SetString("authGameEditionVersion", TBCore::Utils::Application::GetApplicationVersion());
        platform::SecretStore::Set("authCreationKey", queuetest::CREATION_KEY);
    }
    void SetPlayerId(const std::string& id) { m_server->GetAuthDetails().authPlayerId = id; }

    int ParkedCount() const { return m_store->GetInt(BucketAnalyticsProviderLocalStorage::ITEM_COUNT, "", 0); }
    // The numbers of the parked records, in parking order.
    std::vector<int> ParkedNumbers() const {
        std::vector<int> numbers;
        for (int i = 0; i < ParkedCount(); ++i) {
            numbers.push_back(NumberOf(
                m_store->GetString(BucketAnalyticsProviderLocalStorage::ITEM_JSON, std::to_string(i), "").value_or("")));
        }
        return numbers;
    }
    std::vector<size_t> PutSizes() const {
        std::vector<size_t> sizes;
        for (const auto& put : m_stream->Puts()) sizes.push_back(put.entries.size());
        return sizes;
    }

    FirehoseSettings& Group() { return *m_group; }
    GameSettings& Document() { return *m_document; }
    platform::cloud::FakeDataStream& Stream() { return *m_stream; }

private:
    class NoGameBuckets final : public TBCore::SaveData::SaveDataManager::IDelegate {
    public:
        void CreateProjectBuckets(std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>&) override {}
    };

    testsupport::TestEngine m_engine;
    std::shared_ptr<platform::FakeWebTransport> m_web = std::make_shared<platform::FakeWebTransport>();
    NoGameBuckets m_noGameBuckets;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBServer::Server::Server> m_server = std::make_shared<TBServer::Server::Server>();
    std::shared_ptr<FirehoseSettings> m_group = std::make_shared<FirehoseSettings>();
    std::shared_ptr<GameSettings> m_document = std::make_shared<GameSettings>();
    std::shared_ptr<platform::cloud::FakeDataStream> m_stream = std::make_shared<platform::cloud::FakeDataStream>();
    std::unique_ptr<FirehoseProvider> m_provider;
};

}  // namespace streamtest
