// The named-event hub: events with optional parameter tables, progression
// reports and purchase reports, fanned out to its providers in their order
// (the back end, attribution, game analytics, social network). Each provider
// forwards a named event only when its sampling lists from the settings let
// it through. A provider that throws is logged and the others still get the
// call. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Provider.h"
#include "core/events/Subscription.h"
#include "core/utils/formats/Decimal.h"
#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

class DrelkProvider;

class AnalyticsHandler {
public:
    static constexpr const char* kTypeName = "TBAnalytics.Analytics.AnalyticsHandler";
    static constexpr const char* PREF_RECORDANALYTICS = "prefs_recordAnalytics";

    struct Param {
        Param(std::string paramName, TBCore::Utils::JsonValue paramValue)
            : name(std::move(paramName)), value(std::move(paramValue)) {}

        std::string name;
        TBCore::Utils::JsonValue value;
    };

    using ProgressPhase = Analytics::ProgressPhase;
    using ProgressState = Analytics::ProgressState;
    using Parameters = Provider::Parameters;

    AnalyticsHandler() = default;
    AnalyticsHandler(const AnalyticsHandler&) = delete;
    AnalyticsHandler& operator=(const AnalyticsHandler&) = delete;
    ~AnalyticsHandler();

    // Makes the four providers, gives them the id (none before the back end
    // created the player), starts their sessions and takes the sampling
    // lists and the back-end provider's record switch.
    void Initialize(std::optional<std::string> userId);
    void ChangePlayerID(std::optional<std::string> userId) { Initialize(std::move(userId)); }

    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const std::string& paramName, TBCore::Utils::JsonValue paramVal);
    // A parameter name given twice is logged and nothing is sent.
    void SendEvent(const std::string& eventName, const std::vector<Param>& moreParams);
    void LogEvent(const std::string& eventName, const Parameters* parameters);
    // A score of -1 means none. Not gated by the sampling lists.
    void SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                              ProgressState progressState, int score);
    // Not gated by the sampling lists; failures are logged, never raised.
    void SendProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                              const std::string& productCode, const std::string& transactionID,
                              const std::string& receipt);
    void SendAdEvent(const std::string& eventName);
    void LogErrorEvent(const std::string& eventName, const std::string& description);
    void StartTimeEvent(const std::string& eventName, const Parameters* parameters);
    void StopTimedEvent(const std::string& eventName, const Parameters* parameters);
    void EnableEvents(bool enabled) { m_enabled = enabled; }

    void SetUserId(const std::string& userId);
    const std::optional<std::string>& GetUserId() const { return m_userId; }
    bool IsInitialised() const { return m_initialised; }

    void StartSession();
    void FlushSession();
    void DoOnApplicationPause(bool paused);
    void DoOnApplicationQuit();

    void RegisterProvider(std::unique_ptr<Provider> provider);
    const std::vector<std::unique_ptr<Provider>>& GetProviders() const { return m_providersList; }
    // The first provider of class P, or null.
    template <class P>
    P* FindProvider() const;

    // The sampling lists of the current settings document, replacing every
    // provider's lists.
    void SetSampling();
    // The first settings update of the run takes the lists again, once.
    void GameSettingsReceived();
    static void SetDrelkMandatoryEvents(DrelkProvider& provider, bool recordEvents);
    void SetPlayerRecordDrelkAnalytics(bool recordAnalytics);
    static bool DoesListContainsProvider(const std::vector<std::string>& providers, const std::string& provider);

private:
    // Empty when the parameters do not make a table; the reason is logged.
    static std::optional<Parameters> BuildParameterTable(const std::string& eventName,
                                                         const std::vector<Param>& params);
    static TBCore::Utils::JsonValue CleanValue(TBCore::Utils::JsonValue value);
    // Calls every provider in order; a throw is logged with `onError`'s line
    // and the next provider still gets the call.
    void ForEachProvider(const std::function<void(Provider&)>& call,
                         const std::function<std::string(const Provider&)>& onError);
    void ForEachProvider(std::string_view operation, const std::function<void(Provider&)>& call);

    std::vector<std::unique_ptr<Provider>> m_providersList;
    bool m_enabled = true;
    bool m_initialised = false;
    std::optional<std::string> m_userId;
    TBCore::Events::Subscription m_settingsReceived;
};

template <class P>
P* AnalyticsHandler::FindProvider() const {
    for (const auto& provider : m_providersList) {
        if (auto* found = dynamic_cast<P*>(provider.get())) return found;
    }
    return nullptr;
}

}  // namespace TBAnalytics::Analytics
