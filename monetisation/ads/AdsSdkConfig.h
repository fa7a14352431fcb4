// The ad-mediation SDK's configuration, authored with the game's content as
// the resource "Configs/AdsSdkSettings" (a JSON object): the application key
// under "mediation" {"appKey"}, 8 lower-case hexadecimal characters. A
// missing or malformed key reads as none. The key is a secret of the build:
// never log it.
#pragma once

#include <optional>
#include <string>

namespace TBAds::Ads {

class AdsSdkConfig {
public:
    static constexpr const char* RESOURCE_PATH = "Configs/AdsSdkSettings";
    static constexpr size_t APP_KEY_LENGTH = 8;

    static std::optional<std::string> GetMediationAppKey();
    static bool IsWellFormedAppKey(const std::string& key);
};

}  // namespace TBAds::Ads
