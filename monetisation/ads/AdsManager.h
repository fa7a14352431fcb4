// The advert manager: interstitial, rewarded and banner adverts. So far it
// holds the outcome type of rewarded adverts, whether an advert is on screen
// and the operations the facade forwards to. Until providers serve it, the
// base answers are those of a manager with nothing to show: nothing can
// show, no request ever calls back and the banner operations do nothing.
// A manager with providers overrides them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/objects/Component.h"

namespace TBAds::Ads {

class AdsManager : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBAds.Ads.AdsManager";

    enum class VideoResult { Failed = 0, FailedNoInternet = 1, Skipped = 2, Finished = 3 };
    enum class BannerPosition { TOP = 1, BOTTOM = 2 };
    enum class BannerSize { REGULAR = 1, LARGE = 2, RECTANGULAR = 3, SMART = 4 };

    // The scene side of the manager.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // The template of the cover shown while a rewarded video is slow to
        // come, or none.
        virtual std::optional<std::string> GetRewardAdBlocker() const = 0;
    };

    // Interstitials.
    virtual bool CanShowIntersitial(const std::string& location);
    virtual void TryToShowInterstitial(const std::string& location, std::function<void()> onFinish);

    // Rewarded videos: onFinish gets the outcome of the video once it ends.
    virtual bool CanShowUserRequestedAd(const std::string& location);
    virtual void ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish);

    // Banners.
    virtual void EnableBannerAds(bool enabled);
    virtual void SetBannerSizeToRegular();
    virtual void SetBannerSizeToRectangular();

    // True while an advert is on screen.
    bool GetAdStarted() const { return m_adStarted; }
    void SetAdStarted(bool adStarted) { m_adStarted = adStarted; }

private:
    bool m_adStarted = false;
};

}  // namespace TBAds::Ads
