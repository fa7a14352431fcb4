// The vendor SDKs' configuration, authored with the game's content as the
// resource "Configs/AnalyticsSdkSettings" (a JSON object): the attribution
// API key under "attribution" {"apiKey"}, and the social network's settings
// under "socialNetwork" {"appId", "clientToken", "cookie", "logging",
// "status", "xfbml", "frictionlessRequests"}. Missing values read as empty
// text and the settings' defaults. The key is a secret: never log it.
#pragma once

#include <string>

#include "platform/vendor/SocialNetworkSdk.h"

namespace TBAnalytics::Analytics {

class AnalyticsSdkConfig {
public:
    static constexpr const char* RESOURCE_PATH = "Configs/AnalyticsSdkSettings";

    static std::string GetAttributionApiKey();
    static platform::vendor::SocialNetworkSettings GetSocialNetworkSettings();
};

}  // namespace TBAnalytics::Analytics
