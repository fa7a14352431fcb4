// How the advert flows report to analytics: named events with the advert's
// location, and one advert record per notification with the provider as its
// mediator. Nothing is sent without the analytics service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsVocabulary.h"
#include "analytics/schemas/AdSchema.h"
#include "core/facade/AnalyticsAccess.h"

namespace TBAds::Ads::Reports {

inline void SendEvent(const std::string& eventName) {
    if (auto* analytics = TBCore::Brolvane::Analytics()) analytics->SendEvent(eventName);
}

inline void SendLocationEvent(const std::string& eventName, const std::string& location) {
    if (auto* analytics = TBCore::Brolvane::Analytics()) {
        analytics->SendEvent(eventName, TBAnalytics::Analytics::Params::LOCATION, TBCore::Utils::JsonValue(location));
    }
}

inline void SendLocationEvent(const std::string& eventName, const std::string& location,
                              const std::string& paramName, const std::string& value) {
    using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;
    if (auto* analytics = TBCore::Brolvane::Analytics()) {
        analytics->SendEvent(eventName, std::vector<Param>{{TBAnalytics::Analytics::Params::LOCATION, location},
                                                           {paramName, value}});
    }
}

// One advert record of Schema (interstitial, reward or banner) with one
// interaction, e.g. AddSchema<AdRewardSchema>(name, &AdSchema::SetInteractionShown).
template <typename Schema>
void AddSchema(const std::string& mediator, void (TBAnalytics::Analytics::AdSchema::*setInteraction)()) {
    auto* analytics = TBCore::Brolvane::Analytics();
    if (analytics == nullptr) return;
    auto schema = std::make_shared<Schema>(mediator);
    ((*schema).*setInteraction)();
    analytics->AddEvent(std::shared_ptr<TBAnalytics::Analytics::ClosedSchema>(schema));
}

}  // namespace TBAds::Ads::Reports
