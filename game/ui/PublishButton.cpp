#include "game/ui/PublishButton.h"

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "platform/objects/GameObject.h"
#include "platform/device/SystemUrl.h"
#include "settings/gamesettings/GameSettings.h"

void PublishButton::Start() {
    m_url = GetURL();
    if (m_url.empty()) GetGameObject().SetActive(false);
}

std::string PublishButton::GetURL() {
    using Document = TBCore::Brolvane::GameSettingsAccess::Document;
    return TBCore::Brolvane::GameSettingsAccess::CurrentGroup(&Document::links)->publishingLink.value_or("");
}

void PublishButton::OnPublishPressed() {
    if (TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::SETTINGS_PUBLISH_PRESSED);
    }
    // The link comes from the settings document: the system opens only web,
    // mail and store links, and refuses the rest.
    const std::string url = GetURL();
    if (!url.empty()) platform::SystemUrl::OpenURL(url);
}
