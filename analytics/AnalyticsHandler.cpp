/*
 * Fans analytics calls out to a list of providers, one after another in registration order.
 * Initialize builds the list, then sets the user, opens the session and applies sampling, so it
 * has to come before events are sent. Event calls stop at the m_enabled switch, while user and
 * session calls do not. They run through ForEachProvider, which logs a provider's exception and
 * carries on with the next. Sampling comes from the settings document and is applied again at the
 * first settings update after Initialize.
 */
#include "analytics/AnalyticsHandler.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "analytics/DrelkProvider.h"
#include "analytics/FacebookProvider.h"
#include "analytics/GAProvider.h"
#include "analytics/TenjinProvider.h"
#include "core/facade/GameSettingsAccess.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBGameSettings::GameSettings::AnalyticsSamplingSettings;
using TBServer::Requests::ServerArray;
using TBServer::Requests::ServerString;

namespace {

// Null when there is no settings access or no document. The shared pointer keeps the document
// alive while the caller reads its lists.
std::shared_ptr<TBGameSettings::GameSettings::GameSettings> CurrentDocument() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    return access != nullptr ? access->GetGameSettings() : nullptr;
}

// A missing array, or a missing name in it, counts as nothing.
std::vector<std::string> Names(const ServerArray<ServerString>& array) {
    std::vector<std::string> names;
    if (!array) return names;
    for (const ServerString& name : *array) {
        if (name) names.push_back(*name);
    }
    return names;
}

// Rethrowing is the way to look inside an exception_ptr; a thrown object that is not a
// std::exception has no message to read.
std::string ErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

AnalyticsHandler::~AnalyticsHandler() = default;

void AnalyticsHandler::Initialize(std::optional<std::string> userId) {
    // The old providers get a last flush before they are destroyed. Clearing also discards
    // providers registered by hand, so those must be registered after Initialize.
    FlushSession();
    m_providersList.clear();

    RegisterProvider(std::make_unique<DrelkProvider>());
    RegisterProvider(std::make_unique<TenjinProvider>());
    RegisterProvider(std::make_unique<GAProvider>());
    RegisterProvider(std::make_unique<FacebookProvider>());

    m_userId = std::move(userId);
    // Done before StartSession, so that the session opens with the user already set.
    ForEachProvider("SetUserId", [this](Provider& provider) { provider.SetUserId(m_userId); });
    StartSession();
    SetSampling();
    m_settingsReceived = TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe(
        [this] { GameSettingsReceived(); });

    // A preference never stored reads as 1, so recording is on by default; SetDrelkMandatoryEvents
    // writes the value back.
    const bool recordEvents = platform::PlayerPrefs::GetInt(PREF_RECORDANALYTICS, 1) != 0;
    if (DrelkProvider* drelk = FindProvider<DrelkProvider>()) SetDrelkMandatoryEvents(*drelk, recordEvents);
    m_initialised = true;
}

void AnalyticsHandler::SendEvent(const std::string& eventName) { LogEvent(eventName, nullptr); }

void AnalyticsHandler::SendEvent(const std::string& eventName, const std::string& paramName, JsonValue paramVal) {
    SendEvent(eventName, std::vector<Param>{Param(paramName, std::move(paramVal))});
}

void AnalyticsHandler::SendEvent(const std::string& eventName, const std::vector<Param>& moreParams) {
    // A repeated parameter name gives no table, and the whole event is then dropped rather than
    // sent in part.
    const std::optional<Parameters> parameters = BuildParameterTable(eventName, moreParams);
    if (!parameters) return;
    LogEvent(eventName, &*parameters);
}

// The SendEvent overloads end here. Parameters given directly to this method are passed on as they
// are, without CleanValue.
void AnalyticsHandler::LogEvent(const std::string& eventName, const Parameters* parameters) {
    if (!m_enabled) return;
    ForEachProvider("LogEvent", [&](Provider& provider) { provider.LogEvent(eventName, parameters); });
}

void AnalyticsHandler::SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                                            ProgressState progressState, int score) {
    if (!m_enabled) return;
    ForEachProvider("SendProgressionEvent", [&](Provider& provider) {
        provider.SendProgressionEvent(levelNumber, stageNumber, progressPhase, progressState, score);
    });
}

void AnalyticsHandler::SendProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                            const std::string& productCode, const std::string& transactionID,
                                            const std::string& receipt) {
    if (!m_enabled) return;
    // Uses the overload that takes its own error text, so that a logged failure names the product.
    ForEachProvider(
        [&](Provider& provider) { provider.ProductPurchased(price, currencyCode, productCode, transactionID, receipt); },
        [&](const Provider&) { return "SendProductPurchased for product " + productCode + " contained errors. "; });
}

void AnalyticsHandler::SendAdEvent(const std::string& eventName) {
    if (!m_enabled) return;
    ForEachProvider("LogAdEvent", [&](Provider& provider) { provider.LogAdEvent(eventName); });
}

void AnalyticsHandler::LogErrorEvent(const std::string& eventName, const std::string& description) {
    if (!m_enabled) return;
    ForEachProvider("LogErrorEvent", [&](Provider& provider) { provider.LogErrorEvent(eventName, description); });
}

void AnalyticsHandler::StartTimeEvent(const std::string& eventName, const Parameters* parameters) {
    if (!m_enabled) return;
    ForEachProvider("StartTimedEvent", [&](Provider& provider) { provider.StartTimedEvent(eventName, parameters); });
}

void AnalyticsHandler::StopTimedEvent(const std::string& eventName, const Parameters* /*parameters*/) {
    if (!m_enabled) return;
    ForEachProvider("StopTimedEvent", [&](Provider& provider) { provider.StopTimedEvent(eventName); });
}

void AnalyticsHandler::SetUserId(const std::string& userId) {
    // Kept as well as sent, and not held back by m_enabled.
    m_userId = userId;
    ForEachProvider("SetUserId", [this](Provider& provider) { provider.SetUserId(m_userId); });
}

void AnalyticsHandler::StartSession() {
    ForEachProvider("StartSession", [](Provider& provider) { provider.StartSession(); });
}

void AnalyticsHandler::FlushSession() {
    ForEachProvider("FlushSession", [](Provider& provider) { provider.FlushSession(); });
}

void AnalyticsHandler::DoOnApplicationPause(bool paused) {
    // Resuming does nothing here; only going into pause flushes.
    if (paused) FlushSession();
}

void AnalyticsHandler::DoOnApplicationQuit() { FlushSession(); }

void AnalyticsHandler::RegisterProvider(std::unique_ptr<Provider> provider) {
    // Only appends: a provider added after Initialize has not received the user id or the session
    // start from it, so the caller has to give it those.
    if (provider != nullptr) m_providersList.push_back(std::move(provider));
}

void AnalyticsHandler::SetSampling() {
    // Cleared first, even when there is no document, so lists from an earlier document do not
    // outlive it.
    for (const auto& provider : m_providersList) provider->ClearLists();
    const auto document = CurrentDocument();
    const std::shared_ptr<AnalyticsSamplingSettings> sampling =
        document != nullptr ? document->analitycsSamplingSettings : nullptr;
    if (sampling == nullptr || !sampling->samplingLists) return;
    for (const auto& entry : *sampling->samplingLists) {
        if (entry == nullptr) continue;
        std::vector<std::string> events = Names(entry->events);
        const std::vector<std::string> providers = Names(entry->providers);
        // An entry without events or without providers is skipped whole, so an empty white list is
        // never passed on.
        if (events.empty() || providers.empty()) continue;
        for (const auto& provider : m_providersList) {
            if (!DoesListContainsProvider(providers, provider->GetName())) continue;
            if (entry->isWhiteList) {
                provider->SetWhiteList(events);
            } else {
                provider->SetBlackList(events);
            }
        }
    }
}

void AnalyticsHandler::GameSettingsReceived() {
    SetSampling();
    // One update is enough until Initialize subscribes again. This comes last because it ends the
    // subscription whose callback is running.
    m_settingsReceived.Unsubscribe();
}

void AnalyticsHandler::SetDrelkMandatoryEvents(DrelkProvider& provider, bool recordEvents) {
    provider.SetRecordAnalytics(recordEvents);
    platform::PlayerPrefs::SetInt(PREF_RECORDANALYTICS, recordEvents ? 1 : 0);
    // Turning recording on leaves the mandatory list as it is; the list is looked up only when
    // recording goes off.
    if (recordEvents) return;
    const auto document = CurrentDocument();
    if (document == nullptr || document->analitycsSamplingSettings == nullptr) return;
    const ServerArray<ServerString>& mandatory = document->analitycsSamplingSettings->drelkMandatoryEvents;
    // A document without the list gives nullopt and one with an empty list gives an empty vector,
    // so the provider can tell the two apart.
    provider.SetMandatoryList(mandatory ? std::optional(Names(mandatory)) : std::nullopt);
}

void AnalyticsHandler::SetPlayerRecordDrelkAnalytics(bool recordAnalytics) {
    for (const auto& provider : m_providersList) {
        const Provider& registered = *provider;
        // Matches the exact dynamic type, so a class derived from DrelkProvider would be passed
        // over and the cast below is certain to fit.
        if (typeid(registered) == typeid(DrelkProvider)) {
            SetDrelkMandatoryEvents(static_cast<DrelkProvider&>(*provider), recordAnalytics);
        }
    }
}

bool AnalyticsHandler::DoesListContainsProvider(const std::vector<std::string>& providers,
                                                const std::string& provider) {
    return std::find(providers.begin(), providers.end(), provider) != providers.end();
}

std::optional<AnalyticsHandler::Parameters> AnalyticsHandler::BuildParameterTable(const std::string& eventName,
                                                                                  const std::vector<Param>& params) {
    JsonTable table;
    for (const Param& param : params) {
        // Checked before Set, which is reached only for new names. With the names level, score,
        // level, the third is logged as an error and the table built so far is discarded.
        if (table.Contains(param.name)) {
            platform::Log::Error("Analytic event " + eventName + " with Param array contained errors. " +
                                 "An item with the same key has already been added. Key: " + param.name);
            return std::nullopt;
        }
        table.Set(param.name, CleanValue(param.value));
    }
    return table;
}

// Parameter texts never carry '/', '-' or ' ': each becomes '_'.
JsonValue AnalyticsHandler::CleanValue(JsonValue value) {
    // "world-1/boss fight" becomes "world_1_boss_fight". The text is changed in place through the
    // pointer; numbers and other kinds pass through unchanged, and parameter names are not
    // touched.
    if (auto* text = value.AsString()) {
        std::replace_if(text->begin(), text->end(), [](char c) { return c == '/' || c == '-' || c == ' '; }, '_');
    }
    return value;
}

void AnalyticsHandler::ForEachProvider(const std::function<void(Provider&)>& call,
                                       const std::function<std::string(const Provider&)>& onError) {
    // By index: a provider's call may not add providers, but it must not
    // leave the loop reading a moved vector if it does.
    for (size_t i = 0; i < m_providersList.size(); ++i) {
        // Refers to the provider object, not to the vector's slot, so it stays valid if the vector
        // grows during the call.
        Provider& provider = *m_providersList[i];
        try {
            call(provider);
        } catch (...) {
            // The message is built only on failure. Catching inside the loop is what lets the
            // remaining providers still get the call.
            platform::Log::Error(onError(provider) + ErrorText(std::current_exception()));
        }
    }
}

void AnalyticsHandler::ForEachProvider(std::string_view operation, const std::function<void(Provider&)>& call) {
    // Capturing the view by value is enough: the loop finishes before this method returns, so the
    // text it points to is still there.
    ForEachProvider(call, [operation](const Provider& provider) {
        return "Analytics provider " + provider.GetName() + " failed in " + std::string(operation) + ". ";
    });
}

}  // namespace TBAnalytics::Analytics
