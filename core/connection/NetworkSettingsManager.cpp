/*
 * Decides whether a level may start through a chain of checks in which the first one that gives no
 * ground for blocking returns true. CheckCanPlay asks the probe, then the delegate, the settings
 * group and the player's counts; only when all of them agree does it send the analytics event,
 * show the pop-up and return false. Settings, statistics and analytics are fetched through the
 * facade on each call, while the probe and the delegate stay as Initialise left them.
 */
#include "core/connection/NetworkSettingsManager.h"

#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/PopUpForceConnection.h"
#include "settings/gamesettings/GameSettingsExtensions.h"

namespace TBCore::Network {

using TBGameSettings::GameSettings::ForceConnectionSettings;

NetworkSettingsManager::NetworkSettingsManager() : m_settings(std::make_unique<NetworkSettings>()) {}

void NetworkSettingsManager::Initialise(UI::CoreUI::IDelegate* del) {
    m_delegate = del;
    // Cleared first, because a delegate that is no platform object leaves this empty; a reference
    // kept from an earlier delegate would make GetDelegate return null once that older object was
    // gone.
    m_delegateObject.reset();
    if (auto* object = dynamic_cast<platform::Object*>(del)) m_delegateObject.emplace(object);
    m_settings = std::make_unique<AndroidNetworkSettings>();
}

bool NetworkSettingsManager::IsInAirplaneMode() const { return m_settings->IsAirplaneMode(); }

bool NetworkSettingsManager::CheckCanPlay(std::function<void()> closeCallback) {
    if (!m_settings->IsAirplaneMode()) return true;
    const UI::CoreUI::IDelegate* del = GetDelegate();
    if (del == nullptr) return true;
    if (!del->GetForceConnectionPopUp()) return true;
    const std::shared_ptr<ForceConnectionSettings> settings = CurrentForceConnectionSettings();
    if (settings == nullptr || !settings->enabled) return true;
    if (!IsGatedForThisPlayer(*settings)) return true;
    SendNoConnectionEvent();
    if (const std::optional<std::string> popUpTemplate = del->GetForceConnectionPopUp()) {
        // The callback is handed over only here, so on every path that returns true it is dropped
        // without being run.
        UI::PopUpBase::ShowPopup<UI::PopUpForceConnection>(*popUpTemplate, std::move(closeCallback));
    }
    return false;
}

UI::CoreUI::IDelegate* NetworkSettingsManager::GetDelegate() const {
    // An engaged reference that tests false means the object is gone, so the raw pointer must not
    // be used. A delegate without a reference gets no such test and has to outlive its use here.
    if (m_delegateObject && !*m_delegateObject) return nullptr;
    return m_delegate;
}

std::shared_ptr<ForceConnectionSettings> NetworkSettingsManager::CurrentForceConnectionSettings() {
    const Brolvane::GameSettingsAccess* access = Brolvane::GameSettings();
    if (access == nullptr) return nullptr;
    return TBGameSettings::GameSettings::GameSettingsExtensions::GetForceConnectionSettings(access->GetGameSettings());
}

// The thresholds are inclusive lower bounds: the gate applies from the X-th
// play, boot or session on. Without statistics every count reads 0.
bool NetworkSettingsManager::IsGatedForThisPlayer(const ForceConnectionSettings& settings) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    const std::shared_ptr<Stats::UseStatsManager> stats = core != nullptr ? core->GetUseStats() : nullptr;
    const int plays = stats != nullptr ? stats->GetTotalNumberOfPlays() : 0;
    const int boots = stats != nullptr ? stats->GetNumberOfBoots() : 0;
    const int sessions = stats != nullptr ? stats->GetNumberOfSessions() : 0;
    // All three thresholds must be met: with showAfterXGames at 3, 2 plays let the player through
    // and 3 move on to the boots test. Thresholds of 0 gate even a player without statistics.
    if (plays < settings.showAfterXGames) return false;
    if (boots < settings.showAfterXBoots) return false;
    if (sessions < settings.showAfterXSessions) return false;
    return true;
}

void NetworkSettingsManager::SendNoConnectionEvent() {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::NO_INTERNET_CONNECTION);
    }
}

}  // namespace TBCore::Network
