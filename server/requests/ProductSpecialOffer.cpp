/*
 * Maps the JSON keys of a special offer and of its triggers to their members. Each class hands out
 * one table, which its GetFields override returns, so code holding only a base reference still
 * gets the right mapping.
 */
#include "server/requests/ProductSpecialOffer.h"

namespace TBServer::Requests {

const FieldTable& ProductSpecialOffer::Trigger::Fields() {
    // Built once, on the first call, and alive until the program ends, so the returned reference
    // may be kept. No base table goes in: a trigger is a plain nested object, not a document.
    static const FieldTable table({
        MapField("condition_type", &Trigger::conditionType).Named("conditionType"),
        MapField("value", &Trigger::value),
    });
    return table;
}

const FieldTable& ProductSpecialOffer::Fields() {
    using Offer = ProductSpecialOffer;
    // The document's own fields are passed in first and the offer's added to them. Named is given
    // where the member's name differs from the key, as with product_code and productCode, but not
    // for title.
    static const FieldTable table(
        ServerObjectDocument::Fields(),
        {
            MapField("product_code", &Offer::productCode).Named("productCode"),
            MapField("old_product_code", &Offer::oldProductCode).Named("oldProductCode"),
            MapField("category_id", &Offer::categoryID).Named("categoryID"),
            MapField("image_url", &Offer::imageURL).Named("imageURL"),
            MapField("title", &Offer::title),
            MapField("subtitle", &Offer::subtitle),
            MapField("body", &Offer::body),
            MapField("current_pricing_descriptor", &Offer::currentPricingDescriptor).Named("currentPricingDescriptor"),
            MapField("previous_pricing_descriptor", &Offer::previousPricingDescriptor)
                .Named("previousPricingDescriptor"),
            MapField("locations", &Offer::locations),
            MapField("triggers", &Offer::triggers),
            MapField("repeat_count", &Offer::repeatCount).Named("repeatCount"),
            MapField("cooldown_timer", &Offer::cooldownTimer).Named("cooldownTimer"),
            MapField("cooldown_sessions", &Offer::cooldownSessions).Named("cooldownSessions"),
            MapField("cooldown_boots", &Offer::cooldownBoots).Named("cooldownBoots"),
        });
    return table;
}

}  // namespace TBServer::Requests
