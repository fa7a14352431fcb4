// The program's stand-in for the ad-mediation network. Adverts load
// LOAD_SECONDS after they are asked for and play for PLAY_SECONDS; how they
// end is the mode's choice:
// - Finished: interstitials show and close; a rewarded video ends, grants its
//   reward and closes; banners load.
// - Skipped: as Finished, but a rewarded video closes without a reward.
// - Failing: adverts load but every show fails (SHOW_FAILED_CODE), and
//   banners fail to load.
// - NoneAvailable: nothing fills: loads fail (NO_FILL_CODE), no rewarded
//   video is ever available and a show fails at once.
// Its clock is the engine's frame time, unscaled: the run stays repeatable
// and a game whose time scale is 0 still sees its advert end, as a phone's
// advert plays on while the game is frozen. No placement is ever capped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdMediationSdk.h"

namespace platform::ads {

enum class AdvertMode { Finished, Skipped, Failing, NoneAvailable };

class SimulatedAdMediationSdk final : public AdMediationSdk {
public:
    static constexpr float LOAD_SECONDS = 1.0f;
    static constexpr float PLAY_SECONDS = 3.0f;
    static constexpr int SHOW_FAILED_CODE = 509;
    static constexpr int NO_FILL_CODE = 509;
    static constexpr int BANNER_FAILED_CODE = 510;
    static constexpr const char* REWARD_NAME = "Reward";
    static constexpr int32_t REWARD_AMOUNT = 1;

    explicit SimulatedAdMediationSdk(AdvertMode mode = AdvertMode::Finished);
    ~SimulatedAdMediationSdk() override;
    SimulatedAdMediationSdk(const SimulatedAdMediationSdk&) = delete;
    SimulatedAdMediationSdk& operator=(const SimulatedAdMediationSdk&) = delete;

    AdvertMode GetMode() const { return m_mode; }

    void SetUserId(const std::string&) override {}
    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) override;
    bool IsInitialized(AdUnit unit) const override;
    void SetConsent(bool) override {}
    void OnApplicationPause(bool) override {}

    bool IsInterstitialReady() override { return m_interstitialReady; }
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placementName) override;
    bool IsInterstitialPlacementCapped(const std::string&) override { return false; }

    bool IsRewardedVideoAvailable() override { return m_rewardedAvailable; }
    bool IsRewardedVideoPlacementCapped(const std::string&) override { return false; }
    void ShowRewardedVideo(const std::string& placementName) override;

    void LoadBanner(BannerSize size, BannerPosition position,
                    const std::optional<std::string>& placementName) override;
    void DestroyBanner() override;

private:
    struct Timer {
        double dueAt;
        std::function<void()> action;
    };

    // Runs `action` once `seconds` of unscaled frame time have passed.
    void After(float seconds, std::function<void()> action);
    void AdvanceClock();
    void LoadRewardedVideo();
    void SetRewardedAvailable(bool available);

    AdvertMode m_mode;
    std::vector<AdUnit> m_initializedUnits;
    bool m_interstitialReady = false;
    bool m_interstitialLoading = false;
    bool m_interstitialShowing = false;
    bool m_rewardedAvailable = false;
    bool m_rewardedLoading = false;
    bool m_rewardedShowing = false;
    // Counts banner loads, so a destroy forgets the loads before it.
    int m_bannerGeneration = 0;
    double m_clock = 0.0;
    std::vector<Timer> m_timers;
    int m_hookId = 0;
};

}  // namespace platform::ads
