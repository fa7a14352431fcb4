/*
 * Maps the keys of the two cross-promotion documents to members. Each table is built from the
 * ServerObjectDocument table plus the class's own entries on the first call to Fields, then shared
 * by all objects of that class, which reach it through GetFields.
 */
#include "server/requests/CrossPromotionAd.h"

namespace TBServer::Requests {

const FieldTable& CrossPromotionAd::Fields() {
    // A key need not mirror its member: "actioned_url" fills actionUrl and "timer_ms" fills timer.
    // Named carries the member's name wherever it differs from the key, so renaming a member means
    // checking both strings.
    static const FieldTable table(
        ServerObjectDocument::Fields(),
        {
            MapField("location_id", &CrossPromotionAd::locationId).Named("locationId"),
            MapField("name", &CrossPromotionAd::name),
            MapField("ad_index", &CrossPromotionAd::adIndex).Named("adIndex"),
            MapField("video_url", &CrossPromotionAd::videoUrl).Named("videoUrl"),
            MapField("loop_count", &CrossPromotionAd::loopCount).Named("loopCount"),
            MapField("status", &CrossPromotionAd::status),
            MapField("actioned_url", &CrossPromotionAd::actionUrl).Named("actionUrl"),
            MapField("backup_image_url", &CrossPromotionAd::backupImageUrl).Named("backupImageUrl"),
            MapField("timer_ms", &CrossPromotionAd::timer).Named("timer"),
        });
    return table;
}

const FieldTable& CrossPromotionLocationInfo::Fields() {
    using Location = CrossPromotionLocationInfo;
    // "custom_settings" stays a free-form table, which CrossPromotionLocationExtension reads by
    // setting name with a fallback.
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &Location::name),
                                      MapField("mute", &Location::mute),
                                      MapField("show_ads", &Location::showAds).Named("showAds"),
                                      MapField("daily_reset", &Location::dailyReset).Named("dailyReset"),
                                      MapField("custom_settings", &Location::customSettings).Named("customSettings"),
                                  });
    return table;
}

}  // namespace TBServer::Requests
