// The vendor SDKs' settings as authored with the game: the attribution API
// key and the social network's app settings, kept as a text asset.
#pragma once

namespace Content {

class AnalyticsSdkConfigContent {
public:
    static void Register();
};

}  // namespace Content
