/*
 * Passes ActivateWhenInitialised to the social network's SDK as its initialisation callback and
 * calls the same function on resume, so both routes to activation go through one check.
 */
#include "analytics/Analytics.h"

#include "analytics/AnalyticsSdkConfig.h"
#include "platform/device/FrameRate.h"
#include "platform/vendor/ProgressionAnalyticsSdk.h"
#include "platform/vendor/SocialNetworkSdk.h"

namespace TBGameplay {

using platform::vendor::SocialNetworkSdk;

namespace {

void ActivateWhenInitialised() {
    const auto sdk = SocialNetworkSdk::Get();
    // A resume can arrive before the SDK is initialised; activation is then left to the callback
    // or a later resume.
    if (sdk->IsInitialized()) sdk->ActivateApp();
}

}  // namespace

void Analytics::Awake() {
    platform::FrameRate::SetTargetFrameRate(TARGET_FRAME_RATE);
    platform::vendor::SocialNetworkSettings settings = TBAnalytics::Analytics::AnalyticsSdkConfig::GetSocialNetworkSettings();
    settings.authResponse.reset();
    settings.locale = SDK_LOCALE;
    SocialNetworkSdk::Get()->Init(settings, &ActivateWhenInitialised);
}

void Analytics::Start() { platform::vendor::ProgressionAnalyticsSdk::Get()->Initialize(); }

void Analytics::OnApplicationPause(bool paused) {
    if (!paused) ActivateWhenInitialised();
}

}  // namespace TBGameplay
