/*
 * Builds the whole advert impression record in its constructor, copying each supplied fact under
 * its own parameter type. Two kinds of absence are filtered: an empty text and an optional number
 * without a value. The record therefore has no member at all for a missing fact, rather than an
 * empty or null one.
 */
#include "analytics/schemas/AdImpressionSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

// Most parameters are texts of the same type, so two swapped arguments still compile and land
// under the wrong members. Note that the group name comes before the group type here, while the
// body sets them the other way round.
AdImpressionSchema::AdImpressionSchema(const std::string& appVersion, const std::string& adUnitID,
                                       const std::string& adUnitName, const std::string& adUnitFormat,
                                       const std::string& impressionID, const std::string& currency,
                                       std::optional<double> publisherRevenue, const std::string& adGroupID,
                                       const std::string& adGroupName, const std::string& adGroupType,
                                       std::optional<int> adGroupPriority, const std::string& country,
                                       const std::string& precision, const std::string& networkName,
                                       const std::string& networkPlacementID, const std::string& mopubJson)
    : ClosedSchema(EVENT_NAME) {
    SetDictValueWhenNonEmpty<Params::AppAdVersion>(appVersion);
    SetDictValueWhenNonEmpty<Params::AppAdUnitID>(adUnitID);
    SetDictValueWhenNonEmpty<Params::AppAdUnitName>(adUnitName);
    SetDictValueWhenNonEmpty<Params::AppAdUnitFormat>(adUnitFormat);
    SetDictValueWhenNonEmpty<Params::AppAdImpressionID>(impressionID);
    SetDictValueWhenNonEmpty<Params::AppAdCurrency>(currency);
    // The test is for presence, not for value: a revenue of 0.0 is recorded, and only a missing
    // one is left out.
    if (publisherRevenue) SetDictValue<Params::AppAdPublisherRevenue>(*publisherRevenue);
    SetDictValueWhenNonEmpty<Params::AppAdGroupID>(adGroupID);
    SetDictValueWhenNonEmpty<Params::AppAdGroupType>(adGroupType);
    SetDictValueWhenNonEmpty<Params::AppAdGroupName>(adGroupName);
    // A priority of 0 is kept too, for the same reason.
    if (adGroupPriority) SetDictValue<Params::AppAdGroupPriority>(*adGroupPriority);
    SetDictValueWhenNonEmpty<Params::AppAdCountry>(country);
    SetDictValueWhenNonEmpty<Params::AppAdPrecision>(precision);
    SetDictValueWhenNonEmpty<Params::AppAdNetworkName>(networkName);
    SetDictValueWhenNonEmpty<Params::AppAdNetworkPlacementID>(networkPlacementID);
    // Stored as one text; it is neither parsed here nor compared with the members above.
    SetDictValueWhenNonEmpty<Params::AppAdMopubJson>(mopubJson);
}

}  // namespace TBAnalytics::Analytics
