/*
 * Fills in advert records. The shared base stores the mediator at construction, and the setters
 * add the outcome, bid and ad provider afterwards. The three concrete types differ only in the
 * event name they pass down.
 */
#include "analytics/schemas/AdSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

AdSchema::AdSchema(std::string eventName, const std::string& mediator) : ClosedSchema(std::move(eventName)) {
    SetDictValue<Params::AppAdContext>(mediator);
}

// The six interaction setters write the same member, so a record holds one outcome and the last
// call decides it.
void AdSchema::SetInteractionClicked() { SetDictValue<Params::AppAdType>("clicked"); }
void AdSchema::SetInteractionShown() { SetDictValue<Params::AppAdType>("shown"); }
void AdSchema::SetInteractionClosed() { SetDictValue<Params::AppAdType>("closed"); }
void AdSchema::SetInteractionSkipped() { SetDictValue<Params::AppAdType>("skipped"); }
void AdSchema::SetInteractionRewarded() { SetDictValue<Params::AppAdType>("rewarded"); }
void AdSchema::SetInteractionFailed() { SetDictValue<Params::AppAdType>("failed"); }
// Written without a filter, so a bid of 0 is recorded as well.
void AdSchema::SetBidUSD(float bid) { SetDictValue<Params::AppAdBid>(bid); }
void AdSchema::SetAdProvider(const std::string& adProvider) { SetDictValue<Params::AppAdProvider>(adProvider); }

AdInterstitialSchema::AdInterstitialSchema(const std::string& mediator) : AdSchema(EVENT_NAME, mediator) {}

AdBannerSchema::AdBannerSchema(const std::string& adMediator) : AdSchema(EVENT_NAME, adMediator) {}

AdRewardSchema::AdRewardSchema(const std::string& mediator) : AdSchema(EVENT_NAME, mediator) {}

}  // namespace TBAnalytics::Analytics
