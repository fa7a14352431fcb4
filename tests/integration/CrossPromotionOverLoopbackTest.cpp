// Cross-promotion against the local peer through the real transport: the
// peer's list gives a location for every slot, their videos download once
// into the cache and a later launch on the same data folder finds them there
// without fetching them again; downloads the cache must refuse leave nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/SaveDataManager.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/crosspromotion/CrossPromotionTypes.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/web/Web.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/server/Server.h"
#include "tests/integration/ClientLaunch.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using TBCrossPromotion::CrossPromotion::CrossPromotionCache;
using TBCrossPromotion::CrossPromotion::CrossPromotionManager;
using TBCrossPromotion::CrossPromotion::CrossPromotionTypes;

// Runs the cross-promotion service in two new processes that share a data folder, then tests the
// video cache directly in this process. For the launches, the parent keeps the peer and a player
// alive and hands the folder, address and identity over in environment variables; the child finds
// them set and plays one launch in RunLaunch. Since the peer outlives both children, its request
// counts show whether the second launch downloaded anything again.
constexpr const char* RESTART_TEST = "CrossPromotionOverLoopback.VideosDownloadOnceAndALaterLaunchFindsThemInTheCache";
// Its presence marks a child process, and its value, "first" or "second", tells RunLaunch whether
// to expect an empty or a filled cache.
constexpr const char* LAUNCH_VARIABLE = "QH_CROSS_PROMOTION_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_CROSS_PROMOTION_ROOT";
constexpr const char* PEER_VARIABLE = "QH_CROSS_PROMOTION_PEER";
constexpr const char* PLAYER_VARIABLE = "QH_CROSS_PROMOTION_PLAYER";
constexpr const char* KEY_VARIABLE = "QH_CROSS_PROMOTION_KEY";
constexpr std::chrono::seconds WALL_LIMIT{20};

// The slots whose current advert is a video in the peer's list.
const std::vector<std::string> kVideoSlots{CrossPromotionTypes::BOOT_INTERS, CrossPromotionTypes::INTERSTITIAL,
                                           CrossPromotionTypes::AMBIENT};

// Frames paced on the wall clock, so the peer's answers arrive between them.
bool StepUntil(testsupport::TestEngine& engine, const std::function<bool()>& predicate) {
    // The limit is on real time, because the answers come over HTTP however many frames have run.
    const auto deadline = std::chrono::steady_clock::now() + WALL_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate()) return true;
        engine.Step();
        // With the 0.05 second frames of RunLaunch, engine time passes up to 25 times as fast as
        // the wall clock: 50 ms for each 2 ms slept.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Looks once more, in case the last frame before the deadline fulfilled the condition.
    return predicate();
}

bool EverySlotKnown(const CrossPromotionManager& manager) {
    for (const char* name : {CrossPromotionTypes::BOOT_INTERS, CrossPromotionTypes::INTERSTITIAL,
                             CrossPromotionTypes::BANNER, CrossPromotionTypes::AMBIENT}) {
        if (!manager.CanShowCrossPromotionAtLocation(name)) return false;
    }
    return true;
}

// Call this after EverySlotKnown has held, since the settings of each slot are dereferenced
// unchecked. A slot's video path stays empty until its file is in the cache.
bool EveryVideoCached(const CrossPromotionManager& manager) {
    for (const std::string& name : kVideoSlots) {
        if (!manager.GetLocationSettings(name)->GetVideoPath()) return false;
    }
    return true;
}

// One launch: the client, the save store and the cross-promotion service on
// the data folder, as the game starts them.
void RunLaunch(const std::string& launch) {
    // Stores, identity and peer address are set up in this order before the client starts, because
    // the identity is written into the opened stores and the client reads it on starting.
    ASSERT_TRUE(integration::OpenStoresOn(std::getenv(ROOT_VARIABLE)));
    integration::StorePlayerIdentity(std::getenv(PLAYER_VARIABLE), std::getenv(KEY_VARIABLE));
    integration::PointAtPeer(std::getenv(PEER_VARIABLE));

    testsupport::TestEngine engine(0.05f);
    const auto server = integration::StartPublishedClient();
    auto saves = std::make_shared<TBCore::SaveData::SaveDataManager>();
    saves->Initialise(nullptr);
    TBCore::Brolvane::InitialiseCoreBrolvane(saves, nullptr, {}, nullptr, nullptr, nullptr, {});
    CrossPromotionManager manager;
    // Started last, when the client and the save store are both published on the facade.
    manager.Initialise();

    ASSERT_TRUE(StepUntil(engine, [&] { return EverySlotKnown(manager); })) << "the peer's list arrives";
    const auto banner = manager.GetLocationSettings(CrossPromotionTypes::BANNER);
    EXPECT_EQ(banner->GetImage(), std::optional<std::string>("/images/320x50.png"));
    EXPECT_EQ(banner->GetVideoPath(), std::nullopt) << "a picture advert";
    if (launch == "first") {
        // StepUntil returns without a further frame once the list is known, so this looks before a
        // download has had time to finish. The second launch looks at the same moment and must
        // find the files already there.
        EXPECT_FALSE(EveryVideoCached(manager)) << "nothing is cached before the first launch downloads it";
        ASSERT_TRUE(StepUntil(engine, [&] { return EveryVideoCached(manager); }));
    } else {
        EXPECT_TRUE(EveryVideoCached(manager)) << "found in the cache as soon as the list is there";
    }
    for (const std::string& name : kVideoSlots) {
        SCOPED_TRACE(name);
        const auto location = manager.GetLocationSettings(name);
        const std::optional<std::string> path = location->GetVideoPath();
        ASSERT_TRUE(path);
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), platform::Files::PersistentDataPath());
        const auto bytes = platform::Files::ReadAllText(*path);
        ASSERT_TRUE(bytes);
        const std::string url = location->GetAd()->videoUrl.value_or("");
        // Checks the bytes against the format the address calls for, so an error page stored under
        // a video's name would fail.
        EXPECT_TRUE(CrossPromotionCache::LooksLikeVideo(*bytes, *CrossPromotionCache::VideoFormatOf(url)));
    }
    // Time for any download the launch might still start.
    for (int frame = 0; frame < 20; ++frame) {
        // Twenty frames give 100 ms of real time and one second of engine time. A needless
        // download started here would raise the count the parent checks.
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    saves->SaveToDisk();
    platform::PlayerPrefs::Save();
}

TEST(CrossPromotionOverLoopback, VideosDownloadOnceAndALaterLaunchFindsThemInTheCache) {
    // The child must return here; going on would start another peer and launch further children
    // from within the child.
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        RunLaunch(launch);
        return;
    }
    testsupport::BackendPeer peer;
    const testsupport::BackendPeer::Player player = peer.CreatePlayer();
    const std::string root = testsupport::MakeTempFolder("qh-cross-promotion");
    // RESTART_TEST has to match this test's suite and name, because the new process is to run this
    // very test.
    const testsupport::Launches launches(
        RESTART_TEST, LAUNCH_VARIABLE,
        {std::string(ROOT_VARIABLE) + "=" + root, std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(),
         std::string(PLAYER_VARIABLE) + "=" + player.id, std::string(KEY_VARIABLE) + "=" + player.creationKey});

    // Stops here on failure, since the second launch proves nothing unless the first one filled
    // the cache.
    ASSERT_EQ(launches.Run("first").exitCode, 0);
    EXPECT_EQ(peer.RequestCount("videos"), static_cast<int>(kVideoSlots.size())) << "each video once";
    ASSERT_EQ(launches.Run("second").exitCode, 0);
    EXPECT_EQ(peer.RequestCount("videos"), static_cast<int>(kVideoSlots.size())) << "none fetched again";
    // The list is fetched once per launch; the videos are what carries over.
    EXPECT_EQ(peer.RequestCount("cross-promotion"), 2);

    // With an error code passed in, a failed clean-up does not throw and leaves the test's result
    // alone.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

class CrossPromotionCacheOverLoopback : public ::testing::Test {
protected:
    // The members are built before this body runs, so the null transport set here stays in force,
    // and the downloads below reach the peer with it.
    CrossPromotionCacheOverLoopback() { platform::Web::SetTransport(nullptr); }

    testsupport::TempDataRoot m_root;
    testsupport::TestEngine m_engine{0.02f};
    testsupport::BackendPeer m_peer;
};

TEST_F(CrossPromotionCacheOverLoopback, OnlyWholeVideosWithinTheLimitAreKept) {
    struct Case {
        const char* path;
        bool kept;
    };
    // The limit of 16 MiB is 16'777'216 bytes, so the 17'000'000 of the third case exceed it by
    // 222'784.
    const Case cases[] = {
        {"videos/slow/600/harbour.mp4", true},
        {"videos/ambient.webm", true},
        {"videos/sized/17000000/huge.mp4", false},  // past the 16 MiB the cache takes without a setting
        {"videos/garbage/page.mp4", false},
        {"videos/fail/503/gone.mp4", false},
        {"videos/fail/404/missing.webm", false},
    };
    CrossPromotionCache cache;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        const std::string url = m_peer.BaseUrl() + test.path;
        cache.CacheVideo(url);
        // The download ends for kept and refused videos alike, so one wait serves both outcomes.
        ASSERT_TRUE(StepUntil(m_engine, [&] { return !cache.IsDownloading(url); }));
        EXPECT_EQ(cache.GetCachedVideo(url).has_value(), test.kept);
        // The path is composed from the address, not asked of the cache, so a file left behind by
        // a refused download would be found.
        const auto file = CrossPromotionCache::ComposeVideoPath(url, *CrossPromotionCache::VideoFormatOf(url));
        EXPECT_EQ(platform::Files::Exists(*file), test.kept);
    }
    // One cache serves all six cases, and just the two kept videos remain known to it.
    EXPECT_EQ(cache.GetKnowUrls().size(), 2u);
}

}  // namespace
