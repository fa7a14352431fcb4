// The rewarded-video and playable flows of the advert manager. A request ends
// in one result: Finished once the video was both closed and rewarded, in
// either order; Skipped when it was closed and no reward came within the
// wait; FailedNoInternet for the network's no-connection code; Failed
// otherwise. While the network has no video the reward-advert blocker may
// cover the screen and ask for retries until it gives up.
//
// Unlike the bare flow, no request goes without its result: without a
// provider it fails at once, and a request that replaces a pending one ends
// that one first (Skipped when its video was already closed, else Failed).
// The skip wait counts real time, so a game whose time scale is 0 still gets
// its outcome.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Ref.h"

namespace TBCore::UI {
class RewardAdBlocker;
}

namespace TBAds::Ads {

class AdPlacement;

class AdsRewardedVideo {
public:
    using VideoResult = AdsManager::VideoResult;

    // The manager owns this part and outlives it.
    explicit AdsRewardedVideo(AdsManager& manager);
    ~AdsRewardedVideo();
    AdsRewardedVideo(const AdsRewardedVideo&) = delete;
    AdsRewardedVideo& operator=(const AdsRewardedVideo&) = delete;

    // Listens to the nine rewarded-video and five playable notifications.
    void SubscribeToProviderEvents(std::vector<TBCore::Events::Subscription>& into);

    bool CanShowUserRequestedAd(const std::string& location) const;
    void ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish);
    void RetryRewardVideo();
    void KillRewardAdBlocker();

    bool CanShowPlayableAd(const std::string& location) const;
    void ShowPlayableAd(std::function<void(VideoResult)> onFinish, const std::string& location);

private:
    void OnRewardedVideoAdOpened();
    void OnRewardedVideoAvailabilityChanged(bool available);
    void OnRewardedVideoAdRewarded(const AdPlacement& placement);
    void OnRewardedVideoAdClosed();
    void OnRewardedVideoAdShowFailed(int errorCode, const std::string& error);
    void OnRewardedVideoAdClicked(const AdPlacement& placement);
    void OnRewardedVideoAdSkipped();

    void OnPlayableVideoAdStarted();
    void OnPlayableVideoAdRewarded(const AdPlacement& placement);
    void OnPlayableVideoAdClosed();
    void OnPlayableVideoAdShowFailed(int errorCode, const std::string& error);

    void FinishRewardAd();
    void EndSkipped();
    void ReportFailure(VideoResult result);
    void CallRewardCallback(VideoResult result);
    void CallPlayableCallback(VideoResult result);
    void EndReplacedRequest();
    void ShowRewardAdBlocker();
    void RemoveRewardAdBlocker();
    void StopSkippedWait();
    std::string ProviderName() const;

    // Runs on the shared routine carrier, which outlives the manager, so it
    // holds the manager weakly.
    static platform::Routine SkippedWaitRoutine(platform::Ref<AdsManager> manager, AdsRewardedVideo* self);
    void OnSkippedWaitOver();

    AdsManager& m_manager;
    std::string m_currentAdRewardLocation;
    std::function<void(VideoResult)> m_userRequestedVideoCallback;
    bool m_rewardAdRewarded = false;
    bool m_rewardAdClosed = false;
    platform::RoutineHandle m_skippedWaitRoutine;
    platform::Ref<TBCore::UI::RewardAdBlocker> m_rewardAdBlocker;

    std::string m_currentPlayableAdLocation;
    std::function<void(VideoResult)> m_playableAdVideoCallback;
    bool m_playableAdRewarded = false;
};

}  // namespace TBAds::Ads
