// A cross-promotion world over the real back-end client and a scripted
// transport: a save store in memory, a settings document the test edits, and
// a scripted back end that answers "cross-promotion" with the adverts and
// locations the test lists and serves video bytes by address.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "server/events/ServerEvents.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "tests/server/QueueFixture.h"

namespace crosspromotiontest {

using namespace queuetest;
using TBCore::SaveData::BucketCrossPromotion;
using TBCrossPromotion::CrossPromotion::CrossPromotionCache;
using TBCrossPromotion::CrossPromotion::CrossPromotionLocation;
using TBCrossPromotion::CrossPromotion::CrossPromotionManager;

// The responder tells a video download from a back-end call by this prefix alone. A video address
// a test invents must start with it, or the request is cut and compared as an endpoint name
// instead.
inline constexpr const char* CDN = "https://cdn.test/";

// The first bytes of an ISO media file, then filler.
inline std::string Mp4Bytes(const std::string& filler = "frames") {
    // The length is given because the literal holds zero bytes: without it the string would end at
    // the first one and be empty. The count is 4 + 8 + 4 + 4 = 20. The literal is split after \x18
    // because a hex escape takes as many hex digits as follow, and the f of ftyp is one.
    return std::string("\0\0\0\x18" "ftypisom\0\0\0\0isom", 20) + filler;
}

struct AdSpec {
    AdSpec(std::string adId, std::string locationId, std::string videoUrl = "", std::string imageUrl = "")
        : id(std::move(adId)), location(std::move(locationId)), video(std::move(videoUrl)), image(std::move(imageUrl)) {}

    std::string id;
    std::string location;  // the location record's id
    // An empty address is still sent, as an empty video_url field, and is not left out of the
    // object. The same holds for image.
    std::string video;     // an address, or empty
    std::string image;
    int loopCount = 1;
    std::string status = "active";
    // Goes out as timer_ms, so the default is five seconds.
    int64_t timer = 5000;
};

struct LocationSpec {
    // Both arguments are strings, so swapping them still compiles. The id comes first and is what
    // AdSpec::location must match; the name is sent as a plain field.
    LocationSpec(std::string locationId, std::string locationName)
        : id(std::move(locationId)), name(std::move(locationName)) {}

    std::string id;
    std::string name;
    bool showAds = true;
    bool mute = false;
    bool dailyReset = false;
    JsonTable custom;
};

// ad_index is 0 for each ad, so the sequence of the adverts is carried by the answer's order list
// and not by the objects.
inline JsonTable AdObject(const AdSpec& ad, int64_t updatedOn) {
    return JsonTable{{"object_id", ad.id},
                     {"object_type", "cross_promotion_ad"},
                     {"updated_on", updatedOn},
                     {"location_id", ad.location},
                     {"name", ad.id + " name"},
                     {"ad_index", 0},
                     {"video_url", ad.video},
                     {"loop_count", ad.loopCount},
                     {"status", ad.status},
                     {"actioned_url", "https://quillhaven.example/" + ad.id},
                     {"backup_image_url", ad.image},
                     {"timer_ms", ad.timer}};
}

// Nothing here checks that an advert and a location belong together. The link is location_id in
// the advert equal to object_id here, so a test that wants a match must use the same id in both
// specs.
inline JsonTable LocationObject(const LocationSpec& location, int64_t updatedOn) {
    return JsonTable{{"object_id", location.id},
                     {"object_type", "cross_promotion_location"},
                     {"updated_on", updatedOn},
                     {"name", location.name},
                     {"mute", location.mute},
                     {"show_ads", location.showAds},
                     {"daily_reset", location.dailyReset},
                     {"custom_settings", location.custom}};
}

// The ads as hits in their order, the locations as helper objects. Every
// answer is newer than the one before, so the cache takes its objects.
inline JsonTable CrossPromotionResources(const std::vector<AdSpec>& ads, const std::vector<LocationSpec>& locations) {
    // One counter serves the whole test program and is not reset between tests. It rises once per
    // call, so the objects of one answer share a stamp. Sending the same built table twice repeats
    // its stamps; to have changed objects taken, build the answer again with this function.
    static int64_t s_updatedOn = 0;
    ++s_updatedOn;
    JsonTable hits;
    JsonList order;
    for (const AdSpec& ad : ads) {
        // The id is the key in hits and the entry in order, so ids must differ within one answer.
        // Two adverts with the same id would share one key yet be listed twice.
        hits.Set(ad.id, AdObject(ad, s_updatedOn));
        order.emplace_back(ad.id);
    }
    JsonTable helpers;
    for (const LocationSpec& location : locations) helpers.Set(location.id, LocationObject(location, s_updatedOn));
    // The three keys are present even when both lists are empty, so "no adverts" is a well-formed
    // answer and not a missing one.
    return JsonTable{{"hits", hits}, {"order", order}, {"helper_objects", helpers}};
}

struct SettingsSource final : TBGameSettings::GameSettings::GameSettingsManager::IDelegate {
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> document =
        std::make_shared<TBGameSettings::GameSettings::GameSettings>();
    // Hands out the shared document itself, so an edit made through Settings() reaches code that
    // already holds the pointer.
    std::shared_ptr<TBGameSettings::GameSettings::GameSettings> GetGameSettings() override { return document; }
};

class CrossPromotionWorld : public QueueTest {
protected:
    CrossPromotionWorld() {
        Start();
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_saves->Initialise(nullptr);
        TBCore::Brolvane::InitialiseCoreBrolvane(m_saves, nullptr, {}, nullptr, nullptr, nullptr, {});
        // Filled in before the settings manager gets its delegate, so a first read of the document
        // already finds this block. Settings() returns this same object.
        m_settings.document->crossPromotionSettings =
            std::make_shared<TBGameSettings::GameSettings::CrossPromotionSettings>();
        m_settingsManager->Initialise(&m_settings);
        TBCore::Brolvane::InitialiseGameSettingsBrolvane(m_settingsManager);
        // The tables are read when a request arrives, not when the responder is set. A test can
        // therefore change m_answer or call ServeVideo between requests, and the next request sees
        // the change.
        m_transport->SetResponder([this](const platform::WebRequest& request) {
            if (request.url.starts_with(CDN)) {
                // Counted before the look-up, so a download that ends in 404 counts as well.
                ++m_videoRequests[request.url];
                const auto found = m_videos.find(request.url);
                return found != m_videos.end() ? found->second : Reply::Answer(404, "missing");
            }
            const std::string path = request.url.substr(std::string(BASE).size());
            // The query is cut off before comparing. With no question mark, find returns npos and
            // substr keeps the whole path. Other endpoints get no reply, so they add nothing to
            // the counts.
            if (path.substr(0, path.find('?')) != "cross-promotion") return Reply::Hang();
            ++m_listRequests;
            return Ok(m_answer);
        });
    }

    std::shared_ptr<TBGameSettings::GameSettings::CrossPromotionSettings> Settings() { return m_settings.document->crossPromotionSettings; }

    // True while a cross-promotion request is queued or in flight.
    bool ListRequestOpen() const {
        for (const auto& item : m_server->GetQueueItems()) {
            // Queue items without a request are skipped before the endpoint is read, as there
            // would be nothing to dereference.
            if (item->request == nullptr || item->request->endpoint != "cross-promotion") continue;
            if (item->status != QueueStatus::FINISHED && item->status != QueueStatus::ERROR) return true;
        }
        return false;
    }

    // Initialises the manager and waits until its first answer was handled.
    CrossPromotionManager& StartManager() {
        m_manager.Initialise();
        // Both halves are needed. Before the request is queued nothing is open, and once the
        // transport has counted it the answer may still await handling.
        EXPECT_TRUE(Until([&] { return m_listRequests >= 1 && !ListRequestOpen(); }));
        return m_manager;
    }

    // Asks for the list again, as a new player does, and waits for the answer.
    void Refetch() {
        // Taken before the event, so a request sent during the event itself is still seen as new.
        // Set m_answer before calling this.
        const int before = m_listRequests;
        TBServer::Events::ServerEvents::SendNewPlayerEvent(nullptr);
        EXPECT_TRUE(Until([&] { return m_listRequests > before && !ListRequestOpen(); }));
    }

    void ServeVideo(const std::string& url, Reply reply) { m_videos[url] = std::move(reply); }
    // Indexing adds a zero entry for an address not yet requested, which is why this is not const.
    int VideoRequests(const std::string& url) { return m_videoRequests[url]; }

    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_saves = std::make_shared<TBCore::SaveData::SaveDataManager>();
    SettingsSource m_settings;
    std::shared_ptr<TBGameSettings::GameSettings::GameSettingsManager> m_settingsManager =
        std::make_shared<TBGameSettings::GameSettings::GameSettingsManager>();
    JsonTable m_answer = CrossPromotionResources({}, {});
    int m_listRequests = 0;
    std::map<std::string, Reply> m_videos;
    std::map<std::string, int> m_videoRequests;
    // Declared last and so destroyed first, while the settings and tables above still exist.
    CrossPromotionManager m_manager;
};

}  // namespace crosspromotiontest
