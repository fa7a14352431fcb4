/*
 * Reports the forced upgrade to analytics as the pop-up wakes, then opens the Android store page
 * from the settings when the button is pressed.
 */
#include "server/ui/PopupForceUpgrade.h"

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "core/utils/behaviours/Application.h"
#include "platform/device/SystemUrl.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBServer::UI {

void PopupForceUpgrade::Awake() {
    TBCore::UI::PopUpBase::Awake();
    // Without analytics the pop-up still comes up, just unreported.
    if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::FORCE_UPGRADE_SHOWN,
                             TBAnalytics::Analytics::Params::GAME_EDITION_VERSION,
                             TBCore::Utils::Application::GetApplicationVersion());
    }
}

// The store page of the settings document; the pop-up stays open.
void PopupForceUpgrade::OnUpgradePressed() {
    const auto links = Tamble::GetSettingsGroup(&Tamble::GameSettings::links);
    // The link has no default, so until the settings supply one a press does nothing.
    if (!links->appstoreAndroidURL) return;
    platform::SystemUrl::OpenURL(*links->appstoreAndroidURL);
}

}  // namespace TBServer::UI
