/*
 * Holds the current SDK agent and carries its reports to the listeners. An SDK calls a typed Post
 * method, which queues the report on the main thread through the shared template; listeners and
 * relay are looked up only when it runs.
 */
#include "platform/ads/AdMediationSdk.h"

#include <utility>

#include "platform/ads/AdMediationEventRelay.h"
#include "platform/ads/SimulatedAdMediationSdk.h"
#include "platform/frame/MainThread.h"

namespace platform::ads {

namespace {

std::shared_ptr<AdMediationSdk>& AgentSlot() {
    static std::shared_ptr<AdMediationSdk> agent;
    return agent;
}

}  // namespace

const char* Name(AdUnit unit) {
    switch (unit) {
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::RewardedVideo: return "rewarded video";
        case AdUnit::Banner: return "banner";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

const char* Name(BannerSize size) {
    switch (size) {
        case BannerSize::Standard: return "standard";
        case BannerSize::Large: return "large";
        case BannerSize::Rectangle: return "rectangle";
        case BannerSize::Smart: return "smart";
    }
    return "?";
}

const char* Name(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top: return "top";
        case BannerPosition::Bottom: return "bottom";
    }
    return "?";
}

void AdMediationSdk::AddInterstitialListener(std::weak_ptr<InterstitialListener> listener) {
    m_interstitialListeners.push_back(std::move(listener));
}

void AdMediationSdk::AddRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) {
    m_rewardedVideoListeners.push_back(std::move(listener));
}

void AdMediationSdk::AddBannerListener(std::weak_ptr<BannerListener> listener) {
    m_bannerListeners.push_back(std::move(listener));
}

std::shared_ptr<AdMediationSdk> AdMediationSdk::Agent() {
    std::shared_ptr<AdMediationSdk>& agent = AgentSlot();
    if (agent == nullptr) agent = std::make_shared<SimulatedAdMediationSdk>();
    return agent;
}

// Listeners are stored in each SDK object, so those added to the old agent do not carry over to
// the new one.
void AdMediationSdk::Set(std::shared_ptr<AdMediationSdk> sdk) { AgentSlot() = std::move(sdk); }

void AdMediationSdk::PostInterstitial(std::function<void(InterstitialListener&)> report) {
    Post(&AdMediationSdk::m_interstitialListeners, std::move(report));
}

void AdMediationSdk::PostRewardedVideo(std::function<void(RewardedVideoListener&)> report) {
    Post(&AdMediationSdk::m_rewardedVideoListeners, std::move(report));
}

void AdMediationSdk::PostBanner(std::function<void(BannerListener&)> report) {
    Post(&AdMediationSdk::m_bannerListeners, std::move(report));
}

// The listeners are read at delivery, from a copy, so a listener added by a
// report's handler hears only later reports.
template <class Listener>
void AdMediationSdk::Post(std::vector<std::weak_ptr<Listener>> AdMediationSdk::*listeners,
                          std::function<void(Listener&)> report) {
    // The weak pointer keeps a queued report from prolonging the SDK's life: if the agent is
    // replaced and released first, the report is dropped. The SDK must be owned by a shared_ptr,
    // or the pointer is empty and no report arrives.
    MainThread::Post([weak = weak_from_this(), listeners, report = std::move(report)] {
        const std::shared_ptr<AdMediationSdk> self = weak.lock();
        if (self == nullptr || !AdMediationEventRelay::IsPresent()) return;
        // Iterating the member itself would break if a handler added a listener and the vector
        // reallocated.
        const std::vector<std::weak_ptr<Listener>> snapshot = (*self).*listeners;
        for (const std::weak_ptr<Listener>& entry : snapshot) {
            // The locked pointer keeps the listener alive until its handler returns.
            if (const std::shared_ptr<Listener> listener = entry.lock()) report(*listener);
        }
    });
}

}  // namespace platform::ads
