/*
 * Plays out the life of an advert on a list of timers driven by engine frames. Init marks units as
 * usable; a load or show then sets a state flag and hands its follow-up to After, and AdvanceClock
 * runs that follow-up once it is due, which updates the state and posts the listener reports.
 * Rewarded videos load by themselves, on Init and again after a show, while interstitials and
 * banners load on request and need their unit initialized first. The mode is fixed at construction
 * and decides how each step ends.
 */
#include "platform/ads/SimulatedAdMediationSdk.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/frame/Engine.h"
#include "platform/frame/Time.h"

namespace platform::ads {

namespace {

const AdError kShowFailed{SimulatedAdMediationSdk::SHOW_FAILED_CODE, "Ad failed to play"};
// Carries the same code as kShowFailed, 509, so a listener can tell the two apart by the message
// alone.
const AdError kNoFill{SimulatedAdMediationSdk::NO_FILL_CODE, "No ads to show"};
const AdError kBannerFailed{SimulatedAdMediationSdk::BANNER_FAILED_CODE, "Banner failed to load"};

}  // namespace

SimulatedAdMediationSdk::SimulatedAdMediationSdk(AdvertMode mode) : m_mode(mode) {
    // The hook holds a bare this pointer, so it has to be removed before the object is gone.
    m_hookId = Engine::AddPhaseHook(Phase::AfterRoutines, [this] { AdvanceClock(); });
}

// Timers still waiting are destroyed with the object and their actions do not run, which is why
// those actions may capture this.
SimulatedAdMediationSdk::~SimulatedAdMediationSdk() { Engine::RemovePhaseHook(m_hookId); }

void SimulatedAdMediationSdk::Init(const std::string& /*appKey*/, const std::vector<AdUnit>& adUnits) {
    for (AdUnit unit : adUnits) {
        if (IsInitialized(unit)) continue;
        m_initializedUnits.push_back(unit);
        // The first rewarded load starts here, as the class has no public call for it. Units
        // already initialized were skipped above, so a second Init does not start another.
        if (unit == AdUnit::RewardedVideo) LoadRewardedVideo();
    }
}

bool SimulatedAdMediationSdk::IsInitialized(AdUnit unit) const {
    return std::find(m_initializedUnits.begin(), m_initializedUnits.end(), unit) != m_initializedUnits.end();
}

void SimulatedAdMediationSdk::LoadInterstitial() {
    // Ignored without a report while an advert is ready or loading, so one load timer at most is
    // pending. A load during a show is accepted, because the show has already cleared the ready
    // flag.
    if (m_interstitialReady || m_interstitialLoading || !IsInitialized(AdUnit::Interstitial)) return;
    m_interstitialLoading = true;
    After(LOAD_SECONDS, [this] {
        // Cleared before the mode is looked at, so the game can ask again after a no-fill.
        m_interstitialLoading = false;
        if (m_mode == AdvertMode::NoneAvailable) {
            PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdLoadFailed(kNoFill); });
            return;
        }
        m_interstitialReady = true;
        PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdReady(); });
    });
}

// A show uses up the loaded advert, whether it plays or fails.
void SimulatedAdMediationSdk::ShowInterstitial(const std::string& /*placementName*/) {
    // A show refused because another is playing returns before the ready flag is cleared, so an
    // advert loaded meanwhile is kept.
    if (!m_interstitialReady || m_interstitialShowing) {
        PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdShowFailed(kNoFill); });
        return;
    }
    m_interstitialReady = false;
    if (m_mode == AdvertMode::Failing) {
        PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdShowFailed(kShowFailed); });
        return;
    }
    m_interstitialShowing = true;
    PostInterstitial([](InterstitialListener& l) {
        l.OnInterstitialAdOpened();
        l.OnInterstitialAdShowSucceeded();
    });
    After(PLAY_SECONDS, [this] {
        // Cleared before the closed report is posted, so a listener that shows the next advert
        // from that report is not refused as still showing.
        m_interstitialShowing = false;
        PostInterstitial([](InterstitialListener& l) { l.OnInterstitialAdClosed(); });
    });
}

void SimulatedAdMediationSdk::ShowRewardedVideo(const std::string& placementName) {
    if (!m_rewardedAvailable || m_rewardedShowing) {
        PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdShowFailed(kNoFill); });
        return;
    }
    // Withdrawn before the outcome is chosen, so the change to unavailable is posted ahead of the
    // failure or the opened report.
    SetRewardedAvailable(false);
    if (m_mode == AdvertMode::Failing) {
        PostRewardedVideo([](RewardedVideoListener& l) { l.OnRewardedVideoAdShowFailed(kShowFailed); });
        LoadRewardedVideo();
        return;
    }
    m_rewardedShowing = true;
    PostRewardedVideo([](RewardedVideoListener& l) {
        l.OnRewardedVideoAdOpened();
        l.OnRewardedVideoAdStarted();
    });
    After(PLAY_SECONDS, [this, placementName] {
        m_rewardedShowing = false;
        // Worked out here so that the posted lambda holds plain values and does not need the SDK
        // to exist when it runs.
        const bool rewarded = m_mode == AdvertMode::Finished;
        PostRewardedVideo([rewarded, placementName](RewardedVideoListener& l) {
            if (rewarded) {
                l.OnRewardedVideoAdEnded();
                l.OnRewardedVideoAdRewarded({placementName, REWARD_NAME, REWARD_AMOUNT});
            }
            l.OnRewardedVideoAdClosed();
        });
        // The next video is asked for once this one ends, so availability returns about 4 seconds
        // after the show: 3 of play and 1 of load.
        LoadRewardedVideo();
    });
}

void SimulatedAdMediationSdk::LoadBanner(BannerSize /*size*/, BannerPosition /*position*/,
                                         const std::optional<std::string>& /*placementName*/) {
    if (!IsInitialized(AdUnit::Banner)) return;
    // Each load remembers its own number. If a load takes 1 and DestroyBanner then moves the count
    // to 2, the timer finds 1 against 2 and ends without a report; a second LoadBanner supersedes
    // the first in the same way.
    const int generation = ++m_bannerGeneration;
    After(LOAD_SECONDS, [this, generation] {
        if (generation != m_bannerGeneration) return;
        if (m_mode == AdvertMode::Finished || m_mode == AdvertMode::Skipped) {
            PostBanner([](BannerListener& l) { l.OnBannerAdLoaded(); });
            return;
        }
        const AdError error = m_mode == AdvertMode::Failing ? kBannerFailed : kNoFill;
        PostBanner([error](BannerListener& l) { l.OnBannerAdLoadFailed(error); });
    });
}

void SimulatedAdMediationSdk::DestroyBanner() { ++m_bannerGeneration; }

void SimulatedAdMediationSdk::After(float seconds, std::function<void()> action) {
    // The due time is absolute: an action set for 1 second when the clock reads 2.0 runs in the
    // first frame where the clock is at least 3.0.
    m_timers.push_back({m_clock + seconds, std::move(action)});
}

// Due timers run in the order they were set; one set by a running timer
// waits for a later frame.
void SimulatedAdMediationSdk::AdvanceClock() {
    m_clock += Time::unscaledDeltaTime();
    std::vector<Timer> due;
    // Stable, so the order of setting is kept even against the due times: with the clock at 3.5,
    // timers set as 3.2 then 3.1 run in that order.
    auto notDue = std::stable_partition(m_timers.begin(), m_timers.end(),
                                        [this](const Timer& timer) { return timer.dueAt <= m_clock; });
    std::move(m_timers.begin(), notDue, std::back_inserter(due));
    // The due timers leave m_timers before any runs, because an action may call After and so grow
    // the vector.
    m_timers.erase(m_timers.begin(), notDue);
    for (Timer& timer : due) timer.action();
}

void SimulatedAdMediationSdk::LoadRewardedVideo() {
    // With no fill there is no timer and no report; availability simply stays false.
    if (m_mode == AdvertMode::NoneAvailable || m_rewardedLoading) return;
    m_rewardedLoading = true;
    After(LOAD_SECONDS, [this] {
        m_rewardedLoading = false;
        SetRewardedAvailable(true);
    });
}

void SimulatedAdMediationSdk::SetRewardedAvailable(bool available) {
    // Listeners hear of changes only, not of a value set again.
    if (m_rewardedAvailable == available) return;
    m_rewardedAvailable = available;
    PostRewardedVideo([available](RewardedVideoListener& l) { l.OnRewardedVideoAvailabilityChanged(available); });
}

}  // namespace platform::ads
