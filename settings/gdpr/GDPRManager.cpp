/*
 * Combines the region test, the system's tracking flag and the stored answer for the current
 * consent version into one can-track flag, which UpdateConsent sends to the events and the
 * engine's switches. Initialise sets up the inputs and may show the pop-up; later the identifier's
 * answer, the pop-up's closing and the back end's record lead to new evaluations. Answers live in
 * the consent bucket, keyed by consent id, and the pop-up writes there too, so the manager reads
 * them back instead of being handed them. Reconciliation needs both a settings update and a
 * record, in either order.
 */
#include "settings/gdpr/GDPRManager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "server/requests/GDPRConsentRecord.h"
#include "server/requests/GDPRServer.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "settings/gdpr/GDPREvents.h"
#include "settings/gdpr/PopUpGDPR.h"

namespace TBGDPR::GDPR {

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketGDPR;
using TBServer::Requests::GDPRConsentRecord;
using GDPRSettings = TBGameSettings::GameSettings::GDPR;

// The lambda takes an unsigned char because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

// Callbacks that may outlive the manager keep a weak copy of m_self and lock it before use; once
// the manager is gone the lock fails and the call is dropped.
GDPRManager::GDPRManager() : m_self(std::make_shared<GDPRManager*>(this)) {}

GDPRManager::~GDPRManager() = default;

void GDPRManager::Initialise(IDelegate* myDelegate) {
    const int neverAsked = platform::PlayerPrefs::GetInt(PREF_GDPR_NEVER_ASKED, 0);
    platform::Log::Info(std::string(PREF_GDPR_NEVER_ASKED) + ": " + std::to_string(neverAsked));
    // The stored number reads the other way round from its key: 0, also the default, means never
    // asked, and PopupClosed writes 1.
    m_gdpr_never_asked = neverAsked != 1;
    platform::Log::Info(std::string("Never asked: ") + (m_gdpr_never_asked ? "True" : "False"));

    m_delegate = myDelegate;
    m_delegateObject.reset();
    // Only a scene object gets a Ref that notices its destruction. Any other delegate is kept as a
    // plain pointer and must stay alive as long as the manager uses it.
    if (auto* object = dynamic_cast<platform::Object*>(myDelegate)) m_delegateObject.emplace(object);
    // Created before the subscription below, because HandleGameSettingsUpdated uses it without a
    // null test.
    m_server = std::make_unique<TBServer::Requests::GDPRServer>();

    m_gameSettingsUpdated = TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe(
        [this] { HandleGameSettingsUpdated(); });
    // Must precede the calls that lead to UpdateConsent: m_euCountry starts false, which counts as
    // outside the Union and would send out a true flag.
    CheckEUCountry();
    RequestAdvertisingIdentifier();
    if (IDelegate* del = GetDelegate()) SetGDPRData(del->GetGDPRData());
    // Comes after SetGDPRData, since without consent data no pop-up is due.
    CheckGPDR();
}

void GDPRManager::DoOnApplicationPause(bool pause) {
    if (pause) return;
    RequestAdvertisingIdentifier();
    CheckGPDR();
}

// A record that comes before the settings is kept, and HandleGameSettingsUpdated picks it up.
// After the settings even a null record goes through UpdateRecord, which then uploads the local
// answers.
void GDPRManager::SetConsentRecord(std::shared_ptr<GDPRConsentRecord> record) {
    m_record = std::move(record);
    if (m_hasGameSettings) UpdateRecord();
}

// A player outside the Union counts as having answered. Inside it, a stored refusal is an answer
// too.
bool GDPRManager::HasAnsweredGDPR() const {
    if (!m_euCountry) return true;
    if (m_data == nullptr) return false;
    return HasStoredAnswer(m_data->version);
}

// Looks at neither the region nor the system's flag, so the result can differ from the can-track
// flag.
bool GDPRManager::HasGivenConsent() const {
    if (!CurrentGDPRSettings()->enabled) return false;
    if (m_data == nullptr) return true;
    return GetStoredAnswer(m_data->version);
}

bool GDPRManager::WasConsentAsked() const { return !m_euCountry || !m_gdpr_never_asked; }

// Runs on closing, whatever the player chose. The pop-up has stored its answer by then, so it is
// read back here; closing without an answer reads as false, and m_popupShown keeps the pop-up from
// returning while this manager lives.
void GDPRManager::PopupClosed() {
    platform::PlayerPrefs::SetInt(PREF_GDPR_NEVER_ASKED, 1);
    m_gdpr_never_asked = false;
    if (m_data != nullptr) m_constentGiven = GetStoredAnswer(m_data->version);
    UpdateConsent();
}

// ---- the European Union test and the consent data ----

// Without a region the device counts as in the Union, so nobody is tracked
// by mistake.
void GDPRManager::CheckEUCountry() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    const std::optional<std::string> region = core != nullptr ? core->DeviceGetRegion() : std::nullopt;
    if (!region || region->empty()) {
        m_euCountry = true;
        return;
    }
    const std::string code = UpperCase(*region);
    const auto& countries = CurrentGDPRSettings()->euCountries;
    // Only the device's code is put in upper case, so the list's entries must be in upper case to
    // match: "de" becomes "DE" and finds "DE", not "de". Without a list, a known region counts as
    // outside the Union.
    m_euCountry = countries && std::any_of(countries->begin(), countries->end(),
                                           [&code](const auto& entry) { return entry == code; });
}

void GDPRManager::SetGDPRData(std::shared_ptr<const GDPRData> data) {
    m_data = std::move(data);
    if (m_data != nullptr) m_constentGiven = GetStoredAnswer(m_data->version);
    UpdateConsent();
}

// ---- the system's tracking flag ----

void GDPRManager::RequestAdvertisingIdentifier() {
    std::weak_ptr<GDPRManager*> self = m_self;
    platform::AdvertisingId::RequestAdvertisingIdentifierAsync(
        [self](std::string advertisingId, bool trackingEnabled, std::string error) {
            if (const std::shared_ptr<GDPRManager*> manager = self.lock()) {
                (*manager)->GotAdvertisingIdentifier(advertisingId, trackingEnabled, error);
            }
        });
}

// An unchanged flag keeps the time stamp of its first answer.
void GDPRManager::GotAdvertisingIdentifier(const std::string& /*advertisingId*/, bool trackingEnabled,
                                           const std::string& /*error*/) {
    m_trackingEnabled = trackingEnabled;
    // A missing answer reads as false, so the first test is needed: without it, a first flag of
    // false would look unchanged and never be stored or stamped.
    if (!HasStoredAnswer(DEVICE_CONSENT) || GetStoredAnswer(DEVICE_CONSENT) != trackingEnabled) {
        StoreAnswer(DEVICE_CONSENT, trackingEnabled, TBCore::Utils::TimeUtils::GetEpochTimeMills());
    }
    UpdateConsent();
}

// ---- evaluation ----

// Outside the Union the system's flag is not consulted.
void GDPRManager::UpdateConsent() {
    // Inside the Union both must be true: a tracking flag of true with a stored refusal gives
    // false.
    const bool canTrack = !m_euCountry || (m_trackingEnabled && m_constentGiven);
    GDPREvents::SendGDPRCanTrackEvent(canTrack);
    if (TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance()) {
        carrier->Run(SendDelayedCanTrack(canTrack));
    }
    SetEngineReporting(canTrack);
}

// Static, with the flag taken by value, so the wait does not depend on the manager. Each
// evaluation starts its own routine: two within 2 s lead to two delayed events, each with its own
// flag.
platform::Routine GDPRManager::SendDelayedCanTrack(bool canTrack) {
    auto wait = platform::WaitForSeconds{DELAYED_EVENT_SECONDS};
    co_await wait;
    GDPREvents::SendDelayedGDPRCanTrackEvent(canTrack);
}

// The limit switch takes the opposite of the other three. If one call throws, those after it are
// skipped and the caller carries on.
void GDPRManager::SetEngineReporting(bool canTrack) {
    try {
        platform::EngineAnalytics::SetAnalyticsEnabled(canTrack);
        platform::EngineAnalytics::SetDeviceStatsEnabled(canTrack);
        platform::EngineAnalytics::SetLimitUserTracking(!canTrack);
        platform::EngineAnalytics::SetPerformanceReportingEnabled(canTrack);
    } catch (const std::exception&) {
        // A platform without the engine's reporting has nothing to switch.
    }
}

// ---- the pop-up ----

bool GDPRManager::IsItTimeForGPDR() const {
    if (m_popupShown || m_data == nullptr) return false;
    // Asks whether an answer exists, not what it is, so a refusal is not asked about again.
    // Answers are stored by version, so a new version has none and brings the pop-up back.
    return CurrentGDPRSettings()->enabled && m_euCountry && !HasStoredAnswer(m_data->version);
}

// Not marked as shown when no pop-up comes back, so the next resume tries again.
void GDPRManager::CheckGPDR() {
    if (!IsItTimeForGPDR()) return;
    IDelegate* del = GetDelegate();
    if (del == nullptr) return;
    const std::optional<std::string> popUpTemplate = del->GetGDPRPopUp();
    if (!popUpTemplate || m_data == nullptr) return;
    std::weak_ptr<GDPRManager*> self = m_self;
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<UI::PopUpGDPR>(*popUpTemplate, [self] {
        if (const std::shared_ptr<GDPRManager*> manager = self.lock()) (*manager)->PopupClosed();
    });
    if (popUp == nullptr) return;
    // The pop-up gets the same data whose version was tested, so its answer is stored under the id
    // this class looks up.
    popUp->Configure(m_data);
    m_popupShown = true;
}

// ---- the back end ----

void GDPRManager::HandleGameSettingsUpdated() {
    m_server->UpdateGDPRAgreed(DEVICE_CONSENT, m_trackingEnabled, GetStoredTime(DEVICE_CONSENT));
    // The country list is part of the settings, so the region is tested again against the updated
    // list.
    CheckEUCountry();
    m_hasGameSettings = true;
    if (m_record != nullptr) UpdateRecord();
}

void GDPRManager::UpdateRecord() {
    if (m_data == nullptr) return;
    m_constentGiven = GetStoredAnswer(m_data->version);
    const int64_t consentTime = GetStoredTime(m_data->version);
    const int64_t deviceTime = GetStoredTime(DEVICE_CONSENT);
    UpdateConsentRecord(m_record.get(), m_constentGiven, consentTime, m_data->version);
    UpdateConsentRecord(m_record.get(), m_trackingEnabled, deviceTime, DEVICE_CONSENT);
    // Read a second time because UpdateConsentRecord may have replaced the stored answer with a
    // revocation.
    m_constentGiven = GetStoredAnswer(m_data->version);
    UpdateConsent();
}

// Nothing is adopted from the record but an administrator's revocation: a
// newer device time on the back end never changes the local answer.
void GDPRManager::UpdateConsentRecord(const GDPRConsentRecord* record, bool agreed, int64_t timeStamp,
                                      const std::string& consentID) {
    // With no record to compare against, the local answer is uploaded as it stands.
    if (record == nullptr || !record->consents) {
        m_server->UpdateGDPRAgreed(consentID, agreed, timeStamp);
        return;
    }
    bool serverAgreed = false;
    bool found = false;
    for (const std::shared_ptr<GDPRConsentRecord::Element>& element : *record->consents) {
        if (element == nullptr || element->consentID != consentID) continue;
        if (element->status == CONSENTED) {
            serverAgreed = true;
        } else if (element->status == REFUSED) {
            serverAgreed = false;
        } else if (element->status == ADMIN_REVOKED) {
            // Stored as false rather than removed, so the version still counts as answered and the
            // pop-up stays away. With both flags false the test below fails, so nothing is
            // uploaded against the revocation.
            StoreAnswer(consentID, false, 0);
            agreed = false;
            serverAgreed = false;
        }
        // Uploads only a differing answer that is newer than the back end's. With a local yes at
        // 2000, a refusal with device time 1000 is overruled, while one at 3000 is left alone.
        if (serverAgreed != agreed && element->deviceTime < timeStamp) {
            m_server->UpdateGDPRAgreed(consentID, agreed, timeStamp);
        }
        found = true;
    }
    if (!found) m_server->UpdateGDPRAgreed(consentID, agreed, timeStamp);
}

// ---- helpers ----

GDPRManager::IDelegate* GDPRManager::GetDelegate() const {
    // An empty optional means the delegate is no scene object and is returned as it is; a filled
    // one that tests false means the object has been destroyed.
    if (m_delegateObject && !*m_delegateObject) return nullptr;
    return m_delegate;
}

std::shared_ptr<const GDPRSettings> GDPRManager::CurrentGDPRSettings() {
    return Brolvane::GameSettingsAccess::CurrentGroup(&Brolvane::GameSettingsAccess::Document::gdpr);
}

bool GDPRManager::HasStoredAnswer(const std::string& consentID) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    // The default of -1 tells a missing answer from a stored refusal, which GetStoredAnswer cannot
    // do, as both read as false there.
    return core != nullptr && core->GetInt(BucketGDPR::AGREED, -1, consentID) != -1;
}

bool GDPRManager::GetStoredAnswer(const std::string& consentID) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core != nullptr && core->GetBool(BucketGDPR::AGREED, false, consentID);
}

int64_t GDPRManager::GetStoredTime(const std::string& consentID) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core != nullptr ? core->GetLong(BucketGDPR::TIME_AGREED, 0, consentID) : 0;
}

// Answer and time go under the same id and are saved together. Without core access the answer is
// dropped.
void GDPRManager::StoreAnswer(const std::string& consentID, bool agreed, int64_t timeStamp) {
    Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return;
    core->SetBool(BucketGDPR::AGREED, agreed, consentID);
    core->SetLong(BucketGDPR::TIME_AGREED, timeStamp, consentID);
    core->SaveBucketData();
}

}  // namespace TBGDPR::GDPR
