// The ad-mediation SDK's settings as authored with the game: the
// application key, kept as a text asset.
#pragma once

namespace Content {

class AdsSdkConfigContent {
public:
    static void Register();
};

}  // namespace Content
