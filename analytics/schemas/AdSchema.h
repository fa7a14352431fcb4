// Advert records: what happened to an interstitial, a banner or a rewarded
// video, and through which mediator it was shown.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class AdSchema : public ClosedSchema {
public:
    void SetInteractionClicked();
    void SetInteractionShown();
    void SetInteractionClosed();
    void SetInteractionSkipped();
    void SetInteractionRewarded();
    void SetInteractionFailed();
    void SetBidUSD(float bid);
    void SetAdProvider(const std::string& adProvider);

protected:
    AdSchema(std::string eventName, const std::string& mediator);
};

class AdInterstitialSchema : public AdSchema {
public:
    static constexpr const char* EVENT_NAME = "ad_interstitial";
    explicit AdInterstitialSchema(const std::string& mediator);
};

class AdBannerSchema : public AdSchema {
public:
    static constexpr const char* EVENT_NAME = "ad_banner";
    explicit AdBannerSchema(const std::string& adMediator);
};

class AdRewardSchema : public AdSchema {
public:
    static constexpr const char* EVENT_NAME = "ad_reward";
    explicit AdRewardSchema(const std::string& mediator);
};

}  // namespace TBAnalytics::Analytics
