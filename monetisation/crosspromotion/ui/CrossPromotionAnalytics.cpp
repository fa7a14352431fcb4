/*
 * Builds the parameter list of a cross-promotion event and hands it to the analytics service, or
 * drops the event when there is no service.
 */
#include "monetisation/crosspromotion/ui/CrossPromotionAnalytics.h"

#include <vector>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"

namespace TBCrossPromotion::UI {

void SendCrossPromotionEvent(const std::string& eventName, const std::string& adName,
                             const std::string& analyticsLocation) {
    using TBAnalytics::Analytics::AnalyticsHandler;
    using TBAnalytics::Analytics::Params;
    TBCore::Brolvane::AnalyticsAccess* analytics = TBCore::Brolvane::Analytics();
    if (analytics == nullptr) return;
    std::vector<AnalyticsHandler::Param> parameters{{Params::NAME, TBCore::Utils::JsonValue(adName)}};
    // The key is left out altogether for an empty location, so such an event carries one parameter
    // instead of two.
    if (!analyticsLocation.empty()) {
        parameters.emplace_back(Params::LOCATION, TBCore::Utils::JsonValue(analyticsLocation));
    }
    analytics->SendEvent(eventName, parameters);
}

}  // namespace TBCrossPromotion::UI
