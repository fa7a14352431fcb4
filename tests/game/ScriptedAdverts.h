// Adverts with a scripted outcome for the results, reward button, upgrade
// button, offline earnings and interstitial suites.
//
// ScriptedAdsManager stands in for the advert manager in the facade's advert
// slot, so requests take the game's own path through the facade: rewarded
// videos finish, are skipped or fail, with or without a connection, or none
// is available at a location; interstitials show and finish, or none is
// shown. Each advert ends at once or is held on screen until the test ends
// it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/facade/Brolvane.h"
#include "monetisation/ads/AdsManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace screenstest {

class ScriptedAdsManager : public TBAds::Ads::AdsManager {
public:
    // Publishes a new manager on an "AdsManager" object the way start-up
    // publishes the real one. The slot keeps the first manager published:
    // once per test, before anything else publishes it.
    static ScriptedAdsManager& Install() {
        if (TBCore::Brolvane::Ads() != nullptr) ADD_FAILURE() << "the advert slot is already published";
        auto& manager = platform::GameObject::Create("AdsManager").AddComponent<ScriptedAdsManager>();
        TBCore::Brolvane::InitialiseAdsBrolvane(platform::Ref<TBAds::Ads::AdsManager>(manager));
        return manager;
    }

    // Rewarded videos end with this result. Where none is available a request
    // ends Failed, as it does when the network has no video.
    VideoResult rewardResult = VideoResult::Finished;
    std::set<std::string> rewardUnavailableAt;
    // Interstitials show everywhere else; where none is shown the request
    // ends at once.
    std::set<std::string> interstitialUnavailableAt;
    // A held advert stays on screen until the test calls its entry below.
    bool holdRewards = false;
    bool holdInterstitials = false;

    std::vector<std::string> rewardLocations;
    std::vector<std::string> interstitialLocations;
    std::vector<std::function<void()>> heldRewards;
    std::vector<std::function<void()>> heldInterstitials;

    bool CanShowIntersitial(const std::string& location) override { return !interstitialUnavailableAt.contains(location); }

    void TryToShowInterstitial(const std::string& location, std::function<void()> onFinish) override {
        interstitialLocations.push_back(location);
        if (!CanShowIntersitial(location) || !holdInterstitials) {
            if (onFinish) onFinish();
            return;
        }
        heldInterstitials.push_back(OnScreenUntil([onFinish = std::move(onFinish)] {
            if (onFinish) onFinish();
        }));
    }

    bool CanShowUserRequestedAd(const std::string& location) override { return !rewardUnavailableAt.contains(location); }

    void ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish) override {
        rewardLocations.push_back(location);
        const VideoResult result = CanShowUserRequestedAd(location) ? rewardResult : VideoResult::Failed;
        auto end = [onFinish = std::move(onFinish), result] {
            if (onFinish) onFinish(result);
        };
        if (holdRewards && result != VideoResult::Failed) {
            heldRewards.push_back(OnScreenUntil(std::move(end)));
        } else {
            end();
        }
    }

private:
    // Marks an advert on screen; the returned end takes it off, then ends it.
    std::function<void()> OnScreenUntil(std::function<void()> end) {
        ++m_onScreen;
        SetAdStarted(true);
        platform::Ref<ScriptedAdsManager> self(*this);
        return [self, end = std::move(end)] {
            if (self) self->SetAdStarted(--self->m_onScreen > 0);
            end();
        };
    }

    int m_onScreen = 0;
};

}  // namespace screenstest
