// The world of the cross-promotion slot and widget suites: a test engine of
// 0.1 s frames, in-memory saves on the facade with a core canvas, a settings
// document the test fills, recorded analytics, a device online, the
// scriptable video decoder, a fake transport for pictures, the content's
// host templates, and the manager fed with back-end answers the test writes.
// Videos are put in the cache as a finished download leaves them.
#pragma once

#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/ui/CrossPromotionTemplates.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/json/JsonSerializer.h"
#include "monetisation/crosspromotion/CrossPromotionCache.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/Files.h"
#include "platform/video/FakeVideoDecoder.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/web/Web.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/FrameworkServerObjects.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace crosspromotionviews {

using TBCrossPromotion::CrossPromotion::CrossPromotionCache;
using TBCrossPromotion::CrossPromotion::CrossPromotionDisplay;
using TBCrossPromotion::CrossPromotion::CrossPromotionLocation;
using TBCrossPromotion::CrossPromotion::CrossPromotionManager;
using Reply = platform::FakeWebTransport::Reply;

// One advert of an answer, at a location of the answer.
struct Advert {
    // Arguments follow the fields' order and the trailing ones may be left out, so {"a", "int",
    // "Rails", kVideo} is an advert with loop count 0 and no picture. status and actionUrl are not
    // arguments: a test that needs other values assigns them afterwards.
    Advert(std::string id_, std::string location_, std::string name_, std::string videoUrl_, int loopCount_ = 0,
           std::string backupImageUrl_ = "", int64_t timerMs_ = 0)
        : id(std::move(id_)),
          location(std::move(location_)),
          name(std::move(name_)),
          videoUrl(std::move(videoUrl_)),
          loopCount(loopCount_),
          backupImageUrl(std::move(backupImageUrl_)),
          timerMs(timerMs_) {}

    std::string id;
    // The id of a Place in the same answer, not its name: "int" for Place{"int", "Interstitial"}.
    // Answer sends it as location_id.
    std::string location;
    std::string name;
    std::string videoUrl;
    int loopCount = 0;
    std::string backupImageUrl;
    int64_t timerMs = 0;
    std::string status = "active";
    std::string actionUrl = "market://details?id=com.maker.other";
};

// A location record: its switches and custom settings as JSON text.
struct Place {
    Place(std::string id_, std::string name_, std::string customSettings_ = "{}")
        : id(std::move(id_)), name(std::move(name_)), customSettings(std::move(customSettings_)) {}

    std::string id;
    // Lookups and saved counters use this name, while adverts refer to the id.
    std::string name;
    // Pasted into the answer unquoted, so it must be a complete JSON value; the default is an
    // empty object.
    std::string customSettings = "{}";
    bool showAds = true;
    bool mute = false;
};

// The header of a PNG of this size, which is all the engine reads.
inline std::string Png(int width, int height) {
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The 16 bytes are the 8-byte PNG signature, the IHDR chunk's length (13) and its name.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (int side : {width, height}) {
        // PNG stores numbers with the high byte first, so shifts of 24, 16, 8 and 0 write 300 as
        // 00 00 01 2C. Width comes before height.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((side >> shift) & 0xFF));
    }
    // The last 5 bytes of the IHDR data: bit depth 8, colour type 2, then three zeros. With the
    // two sizes they make the 13 bytes promised above; no checksum or pixel data follows.
    png.append("\x08\x02\0\0\0", 5);
    return png;
}

class CrossPromotionViewWorld {
public:
    // Seconds a frame: Step(20) advances the world by 2 s.
    static constexpr float FRAME = 0.1f;

    CrossPromotionViewWorld() : m_engine(FRAME) {
        // Storage is switched to memory before the save manager and the statistics are
        // initialised, so they start on it rather than on the disk.
        testsupport::UseMemoryStorage();
        TBServer::Server::RegisterFrameworkServerObjects();
        Content::CrossPromotionTemplates::Register();
        m_store->Initialise(nullptr);
        m_stats->Initialise(*m_store);
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        m_canvas = &core.canvas;
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, m_stats, {}, nullptr, core.coreUI, nullptr, {});
        m_settings.Document().crossPromotionSettings =
            std::make_shared<TBGameSettings::GameSettings::CrossPromotionSettings>();
        // Reachability is global state, so a test that went offline would otherwise leave the next
        // world in the same process without a connection.
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        platform::VideoDecoder::Set(m_decoder);
        platform::Web::SetTransport(m_transport);
        // The responder captures this, so the world has to stay at its address while requests can
        // still arrive.
        m_transport->SetResponder([this](const platform::WebRequest& request) { return Picture(request); });
        platform::GameObject& scene = platform::GameObject::Create("CrossPromotionInterface");
        m_interface = &scene.AddComponent<TBCrossPromotion::Interface::CrossPromotionInterface>();
        Content::CrossPromotionTemplates::FillInterface(*m_interface);
    }

    TBGameSettings::GameSettings::CrossPromotionSettings& Settings() {
        return *m_settings.Document().crossPromotionSettings;
    }

    // Made as start-up makes them, with the settings as they are now.
    void Start() {
        // The display is given a pointer to the manager, which is initialised first. Saved
        // counters and settings that a test wants in force from the start, such as
        // maxAdDownloadTime, are set before this call.
        m_manager.Initialise();
        m_display->Initialise(m_interface, &m_manager);
    }

    // The manager handles an answer listing these adverts in order, its
    // objects new to the back-end cache.
    void Answer(const std::vector<Advert>& adverts, const std::vector<Place>& places) {
        // hits is an object keyed by id, and JSON objects promise no order, so order repeats the
        // ids as an array in the sequence of adverts. Two adverts "a" and "b" give "order":
        // ["a","b"]; empty lists give empty containers, which is still valid JSON.
        std::string hits;
        std::string order;
        for (const Advert& ad : adverts) {
            if (!hits.empty()) hits += ",";
            if (!order.empty()) order += ",";
            // Values are joined in without escaping, so a quote or a backslash in one would break
            // the JSON.
            hits += "\"" + ad.id + "\": {\"object_type\": \"cross_promotion_ad\", \"object_id\": \"" + ad.id +
                    "\", \"location_id\": \"" + ad.location + "\", \"name\": \"" + ad.name + "\", \"video_url\": \"" +
                    ad.videoUrl + "\", \"loop_count\": " + std::to_string(ad.loopCount) + ", \"status\": \"" +
                    ad.status + "\", \"actioned_url\": \"" + ad.actionUrl + "\", \"backup_image_url\": \"" +
                    ad.backupImageUrl + "\", \"timer_ms\": " + std::to_string(ad.timerMs) + "}";
            order += "\"" + ad.id + "\"";
        }
        std::string helpers;
        for (const Place& place : places) {
            if (!helpers.empty()) helpers += ",";
            helpers += "\"" + place.id + "\": {\"object_type\": \"cross_promotion_location\", \"object_id\": \"" +
                       place.id + "\", \"name\": \"" + place.name + "\", \"show_ads\": " +
                       (place.showAds ? "true" : "false") + ", \"mute\": " + (place.mute ? "true" : "false") +
                       ", \"custom_settings\": " + place.customSettings + "}";
        }
        bool ok = false;
        const auto decoded = TBCore::Utils::JsonSerializer::JsonDecode(
            "{\"hits\": {" + hits + "}, \"order\": [" + order + "], \"helper_objects\": {" + helpers + "}}", ok);
        // Malformed text ends the test with an exception, so a typing error in a test's custom
        // settings cannot pass for an answer without adverts.
        if (!ok || !decoded.IsTable()) throw std::runtime_error("the test's answer is not JSON");
        m_manager.GetCrossPromotionSuccess(
            std::make_shared<TBServer::Server::ResponseObjectHandler>(*decoded.AsTable(),
                                                                      TBServer::Server::ServerCache::Create()));
    }

    // The video at url as a finished download leaves it: its file and its
    // entry in the cache's list, read back by the manager's cache.
    void CacheVideo(const std::string& url) {
        // The literal is split because a hex escape takes in as many hex digits as follow: written
        // together, \x18 would swallow the f of ftyp. The explicit 12 covers the 4 length bytes,
        // which begin with zeros, and the 8 characters after them.
        const std::string mp4("\0\0\0\x18" "ftypmp42", 12);
        const auto path = CrossPromotionCache::ComposeVideoPath(url, "mp4");
        if (!path || !platform::Files::WriteAllText(*path, mp4)) throw std::runtime_error("no video file");
        // An entry is the time in seconds, the type and the address, separated by tabs;
        // EPOCH_MILLIS is divided by 1000 for that.
        m_listed.push_back(std::to_string(testsupport::TestEngine::EPOCH_MILLIS / 1000) + "\tmp4\t" + url);
        // The list is written anew from m_listed, so a second cached video keeps the first one's
        // entry.
        std::string list = std::string(CrossPromotionCache::LIST_HEADER) + "\n";
        for (const std::string& line : m_listed) list += line + "\n";
        platform::Files::WriteAllText(platform::Files::PersistentDataPath() + CrossPromotionCache::LIST_PATH, list);
        m_manager.GetCache().LoadListFromDisk();
    }
    static std::string VideoFile(const std::string& url) { return *CrossPromotionCache::ComposeVideoPath(url, "mp4"); }

    // Picture requests are answered with a picture unless the address says
    // "broken"; the test may hold them back.
    Reply Picture(const platform::WebRequest& request) {
        // A refusal comes without the delay, while a picture waits m_pictureDelay seconds, read
        // when the request is answered; SetPictureDelay therefore has to come before the request
        // it should hold back.
        if (request.url.find("broken") != std::string::npos) return Reply::Answer(404, "");
        return Reply::Answer(200, Png(4, 4)).After(m_pictureDelay);
    }

    std::shared_ptr<CrossPromotionLocation> Location(const std::string& name) const {
        return m_manager.GetLocationSettings(name);
    }
    void GoOffline() { platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable); }

    testsupport::TestEngine& Engine() { return m_engine; }
    platform::FakeVideoDecoder& Decoder() { return *m_decoder; }
    platform::FakeWebTransport& Transport() { return *m_transport; }
    CrossPromotionManager& Manager() { return m_manager; }
    CrossPromotionDisplay& Display() { return *m_display; }
    TBCrossPromotion::Interface::CrossPromotionInterface& Interface() { return *m_interface; }
    platform::Canvas& Canvas() { return *m_canvas; }
    const testsupport::NamedEventRecorder& Analytics() const { return m_analytics; }
    // A saved value of the cross-promotion bucket.
    int SavedInt(const std::string& key, const std::string& location) const {
        // A counter that was never saved reads as 0, the same as one reset to 0.
        return TBCore::Brolvane::Core()->GetInt(key, 0, location);
    }
    void SetPictureDelay(float seconds) { m_pictureDelay = seconds; }

private:
    // Members are built in this order and destroyed in reverse, so the engine is there before the
    // others and is destroyed after them.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    settingsdoc::SettingsDocumentSource m_settings;
    testsupport::NamedEventRecorder m_analytics;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
    std::shared_ptr<platform::FakeVideoDecoder> m_decoder = std::make_shared<platform::FakeVideoDecoder>();
    std::shared_ptr<platform::FakeWebTransport> m_transport = std::make_shared<platform::FakeWebTransport>();
    CrossPromotionManager m_manager;
    std::shared_ptr<CrossPromotionDisplay> m_display = std::make_shared<CrossPromotionDisplay>();
    TBCrossPromotion::Interface::CrossPromotionInterface* m_interface = nullptr;
    platform::Canvas* m_canvas = nullptr;
    std::vector<std::string> m_listed;
    float m_pictureDelay = 0.0f;
};

}  // namespace crosspromotionviews
