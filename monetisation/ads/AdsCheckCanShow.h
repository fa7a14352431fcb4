// May an interstitial show now? The settings' pacing rules: how long the
// application has run, how long since the last rewarded video was completed
// and since the last interstitial anywhere (longer for a player who refused
// consent), and each location's own switch and cooldown. The moments it
// compares against are kept for the process and start at zero, so the first
// request of a run passes every cooldown.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/events/Subscription.h"

namespace TBGDPR::GDPR {
class GDPRManager;
}

namespace TBAds::Ads {

class AdsCheckCanShow {
public:
    // Listens to the ends of rewarded videos and of interstitials of both
    // sources for as long as it lives.
    AdsCheckCanShow();

    void SetGDPRManager(std::shared_ptr<const TBGDPR::GDPR::GDPRManager> gdprManager);

    bool CanShowAnyInterstitial() const;
    // The global cooldown in force, in ms.
    int64_t GetInterstitialGlobalCoolDown() const;
    bool CanShowInterstitialAtLocation(const std::string& location) const;

    // An interstitial just ended at this location.
    static void UpdateLastInterstialAdTime(const std::string& location);
    // A rewarded video was just completed; the location is not kept.
    static void UpdateLastRewardAdTime(const std::string& location);

    // Epoch-ms moments, shared by every instance; tests read them.
    static int64_t LastRewardAdTime() { return m_timeSinceLastRewardAd; }
    static int64_t LastInterstitialTime() { return m_timeSinceLastInterstitial; }

private:
    friend class AdsManager;

    // The engine's real time since start, as whole ms.
    static int64_t ApplicationRunTimeMillis();

    std::shared_ptr<const TBGDPR::GDPR::GDPRManager> m_gdprManager;

    static inline int64_t m_timeSinceLastRewardAd = 0;
    static inline int64_t m_timeSinceLastInterstitial = 0;
    static inline std::map<std::string, int64_t> m_timeSinceLastInterstitialAtLocation;

    TBCore::Events::Subscription m_rewardAdShown;
    TBCore::Events::Subscription m_interstitialAdShown;
    TBCore::Events::Subscription m_crossPromotionAdShown;
};

}  // namespace TBAds::Ads
