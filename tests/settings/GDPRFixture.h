// Shared by the consent suites: the core services on the facade (save
// store, device settings, core canvas, localisation, analytics), a settings
// manager over a document the test fills, a back-end client that holds the
// consent uploads in its queue (the device is offline, so nothing is sent),
// and the Boot scene's consent interface with the game's consent data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "content/localisation/LocalisationFiles.h"
#include "content/ui/GDPRTemplates.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/localisation/TextManager.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "core/utils/json/JSON.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/storage/SecretStore.h"
#include "server/ServerInterface.h"
#include "server/requests/GDPRConsentRecord.h"
#include "server/server/Server.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "settings/gdpr/GDPREvents.h"
#include "settings/gdpr/GDPRManager.h"
#include "settings/interface/GDPRInterface.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"
#include "tests/support/SchemaRecordList.h"

namespace gdprtest {

using TBCore::Brolvane;
using TBCore::SaveData::BucketGDPR;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBGDPR::GDPR::GDPRManager;
using TBServer::Requests::GDPRConsentRecord;

// The two consent identifiers the suites work with: the player's answer to the current consent
// text, and the device's own tracking flag. Both are stored in the same bucket, keyed by
// identifier.
inline constexpr const char* VERSION = Content::GDPRTemplates::CONSENT_VERSION;
inline constexpr const char* DEVICE = GDPRManager::DEVICE_CONSENT;

// Hands out one document for the whole life of the world. Because the pointer is shared, a change
// a test makes to it is seen by the code under test without a reload.
struct DocumentSource final : TBGameSettings::GameSettings::GameSettingsManager::IDelegate {
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> document =
        std::make_shared<TBGameSettings::GameSettings::GameSettings>();
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() override { return document; }
};

using SentEvent = testsupport::NamedEventRecorder::Event;

using PopUpRecords = testsupport::SchemaRecordList;

// Turns a JSON field into text for comparison: "-" when the field is absent, a string without its
// quotes, anything else as JSON, so the number 1000 becomes "1000". A value that cannot be encoded
// gives "?".
inline std::string Text(const JsonValue* value) {
    if (value == nullptr) return "-";
    if (const auto* text = value->AsString()) return *text;
    return JSON::JsonEncode(*value).value_or("?");
}

// Construction prepares everything but does not initialise the consent manager, so a test can
// still change the region, the document, stored answers or the interface before calling Start.
// Members are destroyed in reverse order of declaration: the subscriptions go before the vectors
// their handlers write to.
class ConsentWorld {
public:
    // The device's region ("" for none), and whether consent handling is on.
    explicit ConsentWorld(const std::string& region = "DE", bool enabled = true) {
        // Memory storage comes first, so that whatever the services below read or write at
        // start-up stays inside the test.
        testsupport::UseMemoryStorage();
        platform::Device::SetLocale({"en", region});
        // By default the identifier answers with system tracking allowed, the second value. A test
        // that needs it off replaces this answer before Start.
        platform::AdvertisingId::SetAnswer({"ad-id", true, ""});
        Content::LocalisationFiles::Register();
        Content::GDPRTemplates::Register();
        // Set before the services are published, so the settings manager starts with the flag
        // already in its document.
        Document().gdpr->enabled = enabled;
        PublishCore();
        PublishServices();
        m_gdprInterface = &platform::GameObject::Create("Consent").AddComponent<TBGDPR::Interface::GDPRInterface>();
        Content::GDPRTemplates::FillInterface(*m_gdprInterface);
        // Subscribed before the manager is initialised, since the first evaluation is raised
        // during Initialise and would otherwise be missed.
        m_canTrack = TBGDPR::GDPR::GDPREvents::GDPRCanTrackEvent.Subscribe(
            [this](bool canTrack) { m_canTrackNow.push_back(canTrack); });
        m_delayedCanTrack = TBGDPR::GDPR::GDPREvents::DelayedGDPRCanTrackEvent.Subscribe(
            [this](bool canTrack) { m_canTrackDelayed.push_back(canTrack); });
    }

    // Initialises the manager, then lets the identifier answer.
    GDPRManager& Start() {
        // Normally leaves two immediate evaluations behind: one from Initialise, while the
        // system's flag still reads false, and one from the step in which the identifier answers.
        // Tests that look at the state in between call Initialise themselves.
        m_manager.Initialise(m_gdprInterface);
        m_engine.Step();
        return m_manager;
    }

    TBGameSettings::GameSettings::GameSettings& Document() { return *m_source.document; }
    // The named events sent so far.
    const std::vector<SentEvent>& Events() const { return m_analytics->Events(); }
    Brolvane::CoreAccess& Core() { return *Brolvane::Core(); }

    // Writes directly to the save store, as if the answer had been given in an earlier run. No
    // event is raised and no upload is queued.
    void StoreAnswer(const std::string& consentID, bool agreed, int64_t time) {
        Core().SetBool(BucketGDPR::AGREED, agreed, consentID);
        Core().SetLong(BucketGDPR::TIME_AGREED, time, consentID);
    }
    // "true", "false" or "none", then the time stamp.
    std::string StoredAnswer(const std::string& consentID) {
        // The flag is written as a bool but read as an int, so that the default of -1 can tell a
        // missing answer from a refusal. With nothing stored the result is "none 0"; a refusal at
        // time 5 gives "false 5".
        const int answer = Core().GetInt(BucketGDPR::AGREED, -1, consentID);
        const std::string text = answer == -1 ? "none" : (answer != 0 ? "true" : "false");
        return text + " " + std::to_string(Core().GetLong(BucketGDPR::TIME_AGREED, 0, consentID));
    }

    // Gives 0 when no time was stored, the same default as in the text above.
    int64_t StoredTime(const std::string& consentID) {
        return Core().GetLong(BucketGDPR::TIME_AGREED, 0, consentID);
    }

    // The consent uploads waiting in the queue, oldest first, as
    // "consent_id status device_time". Identical uploads join in the queue,
    // so each appears once.
    std::vector<std::string> Uploads() const {
        std::vector<std::string> uploads;
        for (const auto& item : m_server->GetQueueItems()) {
            // The queue can hold requests of other kinds, so they are passed over and tests may
            // compare the whole result.
            if (item->request == nullptr || item->request->endpoint != "gdpr") continue;
            const JsonTable& args = *item->request->requestData.args;
            const JsonValue* list = args.Find("consent_list");
            if (list == nullptr || list->AsList() == nullptr) continue;
            for (const JsonValue& element : *list->AsList()) {
                const JsonTable* table = element.AsTable();
                if (table == nullptr) continue;
                // One upload request can carry several consents; each becomes an entry of its own,
                // in list order.
                uploads.push_back(Text(table->Find("consent_id")) + " " + Text(table->Find("status")) + " " +
                                  Text(table->Find("device_time")));
            }
        }
        return uploads;
    }

    // Builds a back-end record from (identifier, status, device time) triples, keeping their
    // order, which matters when one identifier appears twice.
    static std::shared_ptr<GDPRConsentRecord> Record(
        const std::vector<std::tuple<std::string, std::string, int64_t>>& elements) {
        auto record = std::make_shared<GDPRConsentRecord>();
        // Creates the list even when there are no elements: an empty record is a different case
        // from having no record, which tests express with a null pointer.
        record->consents.emplace();
        for (const auto& [consentID, status, deviceTime] : elements) {
            auto element = std::make_shared<GDPRConsentRecord::Element>();
            element->consentID = consentID;
            element->status = status;
            element->deviceTime = deviceTime;
            record->consents->push_back(element);
        }
        return record;
    }

    // The server it starts writes its cache file; keep that in a folder of
    // this world's own.
    testsupport::TempDataRoot m_dataRoot;
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    // Stays uninitialised until Start or the test itself initialises it.
    GDPRManager m_manager;
    TBGDPR::Interface::GDPRInterface* m_gdprInterface = nullptr;
    // One entry for each event, in the order raised, so a test can check both the number of
    // evaluations and the latest result.
    std::vector<bool> m_canTrackNow;
    std::vector<bool> m_canTrackDelayed;
    std::vector<JsonTable> m_popUpRecords;

private:
    // Only the services the consent code is tested with are supplied; the other places of the
    // facade stay null. The save store is initialised before it is published.
    void PublishCore() {
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        auto saveData = std::make_shared<TBCore::SaveData::SaveDataManager>();
        saveData->Initialise(nullptr);
        auto& device = platform::GameObject::Create(TBCore::Utils::DeviceSettingsManager::OBJECT_NAME)
                           .AddComponent<TBCore::Utils::DeviceSettingsManager>();
        Brolvane::InitialiseCoreBrolvane(saveData, nullptr, &device, nullptr, core.coreUI, nullptr, nullptr);
    }

    void PublishServices() {
        auto text = std::make_shared<TBLocalisation::Localisation::TextManager>();
        text->Initialise();
        Brolvane::InitialiseLocalisationBrolvane(text);

        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        // The provider is given the world's own vector by reference, so tests can read the records
        // from the world after the provider has been handed over.
        schemas->RegisterProvider(std::make_unique<PopUpRecords>(m_popUpRecords));
        m_analytics.emplace(schemas);

        m_settings = std::make_shared<TBGameSettings::GameSettings::GameSettingsManager>();
        m_settings->Initialise(&m_source);
        Brolvane::InitialiseGameSettingsBrolvane(m_settings);

        // A player the back end made earlier, so uploads are queued.
        platform::PlayerPrefs::SetString("authPlayerId", "player-42");
        platform::PlayerPrefs::SetString("authInstallId", "install-7");
        platform::SecretStore::Set("authCreationKey", "signing-key");
        // Set before the server is initialised, so no upload can leave the queue between start-up
        // and the first check.
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
        m_serverInterface = &platform::GameObject::Create("ServerInterface").AddComponent<ServerInterface>();
        m_server = std::make_shared<TBServer::Server::Server>();
        m_server->Initialise(m_serverInterface);
        Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
    }

    // Made with the schema hub that keeps the pop-up records.
    std::optional<testsupport::NamedEventRecorder> m_analytics;
    DocumentSource m_source;
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> m_settings;
    ServerInterface* m_serverInterface = nullptr;
    std::shared_ptr<TBServer::Server::Server> m_server;
    // These keep the two handlers subscribed for as long as the world exists; both handlers
    // capture the world's address.
    TBCore::Events::Subscription m_canTrack;
    TBCore::Events::Subscription m_delayedCanTrack;
};

}  // namespace gdprtest
