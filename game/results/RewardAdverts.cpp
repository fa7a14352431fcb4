/*
 * Gives callers one way to reach adverts: the installed implementation if there is one, else an
 * adapter that forwards to the Ads and Tamble facades. Current chooses afresh on each call.
 */
#include "game/results/RewardAdverts.h"

#include <utility>

#include "core/facade/AdsAccess.h"
#include "core/tamble/Tamble.h"

namespace {

class FacadeAdverts : public RewardAdverts {
public:
    bool CanShowRewardAd(const std::string& location) override {
        const TBCore::Brolvane::AdsAccess* ads = TBCore::Brolvane::Ads();
        return ads != nullptr && ads->CanShowRewardAd(location);
    }
    void ShowRewardAd(const std::string& location, std::function<void()> success,
                      std::function<void()> fail) override {
        Tamble::ShowRewardAd(location, std::move(success), std::move(fail));
    }
    void ShowInterstitialAd(const std::string& location, std::function<void()> finished) override {
        Tamble::ShowInterstitialAd(location, std::move(finished));
    }
};

std::unique_ptr<RewardAdverts>& Installed() {
    static std::unique_ptr<RewardAdverts> adverts;
    return adverts;
}

}  // namespace

RewardAdverts& RewardAdverts::Current() {
    if (Installed() != nullptr) return *Installed();
    static FacadeAdverts facade;
    return facade;
}

// Destroys the implementation installed before, so a reference to it from Current must not be kept
// across this call. Null goes back to the facade.
void RewardAdverts::Install(std::unique_ptr<RewardAdverts> adverts) { Installed() = std::move(adverts); }
