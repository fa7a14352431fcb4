// Adverts with a scripted outcome, in place of the facade's, for the results
// suites: rewarded adverts finish, are skipped, fail or are not available;
// interstitials call back at once, or are held until the test lets them end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/results/RewardAdverts.h"

namespace screenstest {

class ScriptedAdverts : public RewardAdverts {
public:
    enum class Outcome { Finished, Skipped, Failed, Unavailable };

    Outcome outcome = Outcome::Finished;
    // A finished advert calls success only when the test says so.
    bool holdRewards = false;
    bool holdInterstitials = false;
    std::vector<std::string> rewardLocations;
    std::vector<std::string> interstitialLocations;
    std::vector<std::function<void()>> heldRewards;
    std::vector<std::function<void()>> heldInterstitials;

    bool CanShowRewardAd(const std::string& location) override {
        (void)location;
        return outcome != Outcome::Unavailable;
    }
    void ShowRewardAd(const std::string& location, std::function<void()> success,
                      std::function<void()> fail) override {
        rewardLocations.push_back(location);
        if (outcome == Outcome::Finished && success) {
            if (holdRewards) {
                heldRewards.push_back(std::move(success));
            } else {
                success();
            }
        }
        if (fail) fail();
    }
    void ShowInterstitialAd(const std::string& location, std::function<void()> finished) override {
        interstitialLocations.push_back(location);
        if (holdInterstitials) {
            heldInterstitials.push_back(std::move(finished));
        } else if (finished) {
            finished();
        }
    }
};

}  // namespace screenstest
