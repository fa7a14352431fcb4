// Decides whether the player may be tracked. It tests whether the device's
// region is in the European Union, asks the system for the advertising
// identifier's tracking flag, shows the consent pop-up to a player in the
// Union who has not answered the current consent version, stores the
// answers, reports them to the back end, reconciles them with the back
// end's consent record and hands the resulting can-track flag to the
// engine's reporting switches and, through GDPREvents, to the adverts.
// Made once by start-up; lives for the process. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/events/Subscription.h"
#include "platform/objects/Object.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"
#include "settings/gdpr/GDPRData.h"

namespace TBServer::Requests {
class GDPRServer;
class GDPRConsentRecord;
}  // namespace TBServer::Requests
namespace TBGameSettings::GameSettings {
class GDPR;
}

namespace TBGDPR::GDPR {

class GDPRManager {
public:
    static constexpr const char* kTypeName = "TBGDPR.GDPR.GDPRManager";
    // Spelled so: it is the stored and uploaded id of the system's flag.
    static constexpr const char* DEVICE_CONSENT = "device_constent";
    static constexpr const char* CONSENTED = "consented";
    static constexpr const char* REFUSED = "refused";
    static constexpr const char* ADMIN_REVOKED = "admin_revoked";
    static constexpr const char* PREF_GDPR_NEVER_ASKED = "prefs_gdpr_never_asked";
    static constexpr float DELAYED_EVENT_SECONDS = 2.0f;

    // The scene's consent interface.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Null when the scene supplies none.
        virtual std::shared_ptr<const GDPRData> GetGDPRData() const = 0;
        // The resource path of the consent pop-up's template; none when not set.
        virtual std::optional<std::string> GetGDPRPopUp() const = 0;
    };

    GDPRManager();
    ~GDPRManager();
    GDPRManager(const GDPRManager&) = delete;
    GDPRManager& operator=(const GDPRManager&) = delete;

    // A delegate that is a scene object is no longer used once destroyed.
    void Initialise(IDelegate* myDelegate);
    // On resume: asks for the identifier again and reconsiders the pop-up.
    void DoOnApplicationPause(bool pause);
    // The back end's record from the latest player answer; null when it had none.
    void SetConsentRecord(std::shared_ptr<TBServer::Requests::GDPRConsentRecord> record);

    bool HasAnsweredGDPR() const;
    bool HasGivenConsent() const;
    bool WasConsentAsked() const;
    // The consent pop-up's close callback.
    void PopupClosed();

    // What the last evaluations and tests read.
    bool IsEUCountry() const { return m_euCountry; }
    bool IsTrackingEnabled() const { return m_trackingEnabled; }
    bool WasPopupShown() const { return m_popupShown; }

private:
    void CheckEUCountry();
    void SetGDPRData(std::shared_ptr<const GDPRData> data);
    void RequestAdvertisingIdentifier();
    void GotAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    void UpdateConsent();
    static platform::Routine SendDelayedCanTrack(bool canTrack);
    static void SetEngineReporting(bool canTrack);

    bool IsItTimeForGPDR() const;
    void CheckGPDR();

    void HandleGameSettingsUpdated();
    void UpdateRecord();
    void UpdateConsentRecord(const TBServer::Requests::GDPRConsentRecord* record, bool agreed, int64_t timeStamp,
                             const std::string& consentID);

    IDelegate* GetDelegate() const;
    // The document's consent group, or its defaults while there is no document.
    static std::shared_ptr<const TBGameSettings::GameSettings::GDPR> CurrentGDPRSettings();

    // The consent bucket, through the core access.
    static bool HasStoredAnswer(const std::string& consentID);
    static bool GetStoredAnswer(const std::string& consentID);
    static int64_t GetStoredTime(const std::string& consentID);
    static void StoreAnswer(const std::string& consentID, bool agreed, int64_t timeStamp);

    IDelegate* m_delegate = nullptr;
    // Set when the delegate is a scene object, to notice its destruction.
    std::optional<platform::Ref<platform::Object>> m_delegateObject;
    std::shared_ptr<const GDPRData> m_data;
    std::unique_ptr<TBServer::Requests::GDPRServer> m_server;
    std::shared_ptr<TBServer::Requests::GDPRConsentRecord> m_record;
    bool m_popupShown = false;
    bool m_trackingEnabled = false;
    bool m_constentGiven = false;
    bool m_euCountry = false;
    bool m_hasGameSettings = false;
    bool m_gdpr_never_asked = true;
    TBCore::Events::Subscription m_gameSettingsUpdated;
    // The identifier's answers reach the manager only while it lives.
    std::shared_ptr<GDPRManager*> m_self;
};

}  // namespace TBGDPR::GDPR
