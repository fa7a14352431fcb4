/*
 * Serves a fixed list of adverts, held as JSON text and decoded once when the endpoint object is
 * built. Each GET goes through the handler from Describe to Resources, which copies the decoded
 * table and turns video paths into full addresses on the peer. The decoded table is shared by all
 * requests and is not changed after construction; the peer's own address is the one other piece of
 * state, and it is read without a lock, so it has to be set before the first request.
 */
#include "tools/quillhaven-backend/CrossPromotionEndpoint.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/utils/json/JsonSerializer.h"

namespace backend {

namespace {

using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// Boot: shows on the first boot, then on every third. Interstitial: after
// two other adverts, then after three more, a minute apart; a video played
// three times, then a picture. Banner: a picture, a pause, another picture.
// Ambient: a muted video repeated for ever, after 30 s of the run.
constexpr std::string_view CROSS_PROMOTION_JSON = R"({
  "hits": {
    "cross-ad-boot": {"object_id": "cross-ad-boot", "object_type": "cross_promotion_ad", "updated_on": 1,
                      "location_id": "cross-location-boot", "name": "Skyline Rails boot", "ad_index": 0,
                      "video_url": "/videos/skyline-boot.mp4", "loop_count": 0, "status": "active",
                      "actioned_url": "https://quillhaven.example/games/skyline-rails",
                      "backup_image_url": "images/320x480.png", "timer_ms": 5000},
    "cross-ad-inters-video": {"object_id": "cross-ad-inters-video", "object_type": "cross_promotion_ad",
                              "updated_on": 1, "location_id": "cross-location-interstitial",
                              "name": "Harbour Tug video", "ad_index": 0,
                              "video_url": "/videos/harbour-tug.mp4", "loop_count": 2, "status": "active",
                              "actioned_url": "https://quillhaven.example/games/harbour-tug",
                              "backup_image_url": "images/320x480.png", "timer_ms": 5000},
    "cross-ad-inters-picture": {"object_id": "cross-ad-inters-picture", "object_type": "cross_promotion_ad",
                                "updated_on": 1, "location_id": "cross-location-interstitial",
                                "name": "Harbour Tug picture", "ad_index": 1, "video_url": "", "loop_count": 0,
                                "status": "active",
                                "actioned_url": "https://quillhaven.example/games/harbour-tug",
                                "backup_image_url": "images/480x320.png", "timer_ms": 5000},
    "cross-ad-banner-1": {"object_id": "cross-ad-banner-1", "object_type": "cross_promotion_ad", "updated_on": 1,
                          "location_id": "cross-location-banner", "name": "Skyline Rails banner", "ad_index": 0,
                          "video_url": "", "loop_count": 0, "status": "active",
                          "actioned_url": "https://quillhaven.example/games/skyline-rails",
                          "backup_image_url": "images/320x50.png", "timer_ms": 10000},
    "cross-ad-banner-pause": {"object_id": "cross-ad-banner-pause", "object_type": "cross_promotion_ad",
                              "updated_on": 1, "location_id": "cross-location-banner", "name": "Pause",
                              "ad_index": 1, "video_url": "", "loop_count": 0, "status": "empty",
                              "actioned_url": "", "backup_image_url": "", "timer_ms": 5000},
    "cross-ad-banner-2": {"object_id": "cross-ad-banner-2", "object_type": "cross_promotion_ad", "updated_on": 1,
                          "location_id": "cross-location-banner", "name": "Harbour Tug banner", "ad_index": 2,
                          "video_url": "", "loop_count": 0, "status": "active",
                          "actioned_url": "https://quillhaven.example/games/harbour-tug",
                          "backup_image_url": "images/320x51.png", "timer_ms": 10000},
    "cross-ad-ambient": {"object_id": "cross-ad-ambient", "object_type": "cross_promotion_ad", "updated_on": 1,
                         "location_id": "cross-location-ambient", "name": "Skyline Rails ambient", "ad_index": 0,
                         "video_url": "/videos/skyline-ambient.webm", "loop_count": -1, "status": "active",
                         "actioned_url": "https://quillhaven.example/games/skyline-rails",
                         "backup_image_url": "images/256x256.png", "timer_ms": 5000}
  },
  "order": ["cross-ad-boot", "cross-ad-inters-video", "cross-ad-inters-picture", "cross-ad-banner-1",
            "cross-ad-banner-pause", "cross-ad-banner-2", "cross-ad-ambient"],
  "helper_objects": {
    "cross-location-boot": {"object_id": "cross-location-boot", "object_type": "cross_promotion_location",
                            "updated_on": 1, "name": "Boot", "mute": false, "show_ads": true, "daily_reset": false,
                            "custom_settings": {"bootsBeforeFirst": 0, "bootsBetween": 2, "loopList": true}},
    "cross-location-interstitial": {"object_id": "cross-location-interstitial",
                                    "object_type": "cross_promotion_location", "updated_on": 1,
                                    "name": "Interstitial", "mute": false, "show_ads": true, "daily_reset": false,
                                    "custom_settings": {"adsBeforeFirst": 2, "adsBetween": 3, "coolDown": 60000,
                                                        "delayBeforeClose": 3000, "loopList": true}},
    "cross-location-banner": {"object_id": "cross-location-banner", "object_type": "cross_promotion_location",
                              "updated_on": 1, "name": "Banner", "mute": true, "show_ads": true,
                              "daily_reset": true, "custom_settings": {"adsBetween": 1, "loopList": true}},
    "cross-location-ambient": {"object_id": "cross-location-ambient", "object_type": "cross_promotion_location",
                               "updated_on": 1, "name": "Ambient", "mute": true, "show_ads": true,
                               "daily_reset": false,
                               "custom_settings": {"bootsBeforeFirst": 0, "bootsBetween": 0, "timeBefore": 30000,
                                                   "loopList": true}}
  }
})";

}  // namespace

// Decodes the text at construction, so a broken list stops the start and not some later request.
// Only the outer shape is checked. The links inside the list must be kept by hand when it is
// edited: each key under "hits" equals its "object_id" and appears once in "order", and each
// "location_id" is a key under "helper_objects".
CrossPromotionEndpoint::CrossPromotionEndpoint() {
    bool success = false;
    JsonValue decoded = JsonSerializer::JsonDecode(CROSS_PROMOTION_JSON, success);
    // The text is part of the program and no input can change it, so a failure here is a
    // programming error, hence logic_error.
    if (!success || !decoded.IsTable()) throw std::logic_error("the built-in cross-promotion list is not JSON");
    // The table is moved out of the decoded value, which is not used again.
    m_resources = std::move(*decoded.AsTable());
}

JsonTable CrossPromotionEndpoint::Resources() const {
    // Works on a copy, so m_resources keeps its bare paths and every answer is built from them
    // with the address set at that time.
    JsonTable resources = m_resources;
    JsonValue* hits = resources.Find("hits");
    // Without an own address there is nothing to put before the paths, so the list goes out with
    // them as they stand.
    if (hits == nullptr || !hits->IsTable() || m_ownAddress.empty()) return resources;
    // The ids are gathered first and the values then changed through Find, so no entry is altered
    // while the table is being walked.
    std::vector<std::string> ids;
    for (const auto& [id, hit] : *hits->AsTable()) ids.push_back(id);
    for (const std::string& id : ids) {
        // The id was just read from this same table, so Find has an entry to return and the
        // pointer is used without a null check.
        JsonValue* hit = hits->AsTable()->Find(id);
        JsonValue* video = hit->IsTable() ? hit->AsTable()->Find("video_url") : nullptr;
        // Only a text that starts with "/" is a path on the peer. The picture adverts and the
        // banner pause have an empty "video_url", which fails this test and stays empty, and a
        // full address put into the list would pass through unchanged. The path brings its own
        // slash, so the own address must end without one: the address followed by
        // "/videos/harbour-tug.mp4" gives one slash between them.
        if (video == nullptr || !video->IsString() || !video->AsString()->starts_with('/')) continue;
        *video = JsonValue(m_ownAddress + *video->AsString());
    }
    return resources;
}

// The handler keeps a pointer to this object, so the object must stay at the same place in memory
// for as long as the endpoint may be called.
Endpoint CrossPromotionEndpoint::Describe() const {
    return Endpoint{NAME,
                    [this](const EndpointCall& call) {
                        // There is no single advert to ask for: a path with a further segment,
                        // such as "cross-promotion/cross-ad-boot", gets the same 405 as a wrong
                        // method.
                        if (call.method != "GET" || !call.segments.empty()) {
                            return Answer::Failure(405, "Method not allowed");
                        }
                        // The resources are built anew for each request, so the answer owns its
                        // table and shares nothing with the next one.
                        return Answer::Success(200, "OK", Resources());
                    },
                    nullptr};
}

}  // namespace backend
