#include "server/ui/PopupForceUpgrade.h"

#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/utils/Application.h"

namespace TBServer::UI {

void PopupForceUpgrade::Awake() {
    TBCore::UI::PopUpBase::Awake();
    if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
        analytics->SendEvent(EVENT_NAME, EVENT_PARAMETER, TBCore::Utils::Application::GetApplicationVersion());
    }
}

void PopupForceUpgrade::OnUpgradePressed() {
    // The settings document's links.appstoreAndroidURL opens in the system
    // here once the settings document and the platform's address opener
    // exist (GameSettingsAccess::GetGameSettings); the pop-up stays open.
}

}  // namespace TBServer::UI
