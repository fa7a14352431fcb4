// The adverts the results, the reward buttons and the upgrade buttons ask
// for. By default requests go to the facade (Tamble); a test or a later
// advert service may install its own. Either way a rewarded advert calls
// success only when it finished.
#pragma once

#include <functional>
#include <memory>
#include <string>

class RewardAdverts {
public:
    virtual ~RewardAdverts() = default;

    // The installed adverts, else the facade's.
    static RewardAdverts& Current();
    // Null goes back to the facade's.
    static void Install(std::unique_ptr<RewardAdverts> adverts);

    virtual bool CanShowRewardAd(const std::string& location) = 0;
    // Without network the info pop-up says so; fail, when given, runs once
    // right after the request whatever the outcome.
    virtual void ShowRewardAd(const std::string& location, std::function<void()> success,
                              std::function<void()> fail) = 0;
    virtual void ShowInterstitialAd(const std::string& location, std::function<void()> finished) = 0;
};
