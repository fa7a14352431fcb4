// Four launches of the game on one data folder, through the whole start-up,
// against the local peer's cross-promotion list. The first knows no location
// on its first frame, so its boot slot shows nothing, and caches the
// adverts' videos. The second shows the boot interstitial once, playing the
// interstitial location's video from the cache without fetching it again; a
// tap on the advert through the pointer opens its store page. The third and
// fourth are the boots the boot location skips ("bootsBetween" 2).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "monetisation/crosspromotion/CrossPromotionCache.h"
#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "server/server/Server.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/LoopbackLaunch.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCrossPromotion::CrossPromotion::CrossPromotionCache;
using TBCrossPromotion::UI::CrossPromotionInterstitialPopup;
using Report = testsupport::LaunchReport;

constexpr const char* LAUNCH_VARIABLE = "QH_CROSS_PROMOTION_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_CROSS_PROMOTION_ROOT";
constexpr const char* PEER_VARIABLE = "QH_CROSS_PROMOTION_PEER";
constexpr const char* TEST_NAME =
    "CrossPromotionSlotsOverLoopback.TheBootInterstitialShowsOncePerRunFromTheCacheAndOpensItsLink";
// The interstitial location's video in the peer's list, and its store page.
constexpr const char* INTERSTITIAL_VIDEO = "/videos/harbour-tug.mp4";
constexpr const char* INTERSTITIAL_PAGE = "https://quillhaven.example/games/harbour-tug";

std::string ReportPath(const std::string& root, int launch) {
    return root + "/cross-promotion-launch-" + std::to_string(launch) + ".txt";
}

// The addresses the cache lists, read from its list file.
std::vector<std::string> CachedAddresses() {
    std::vector<std::string> addresses;
    std::ifstream in(platform::Files::PersistentDataPath() + CrossPromotionCache::LIST_PATH);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const size_t tab = line.rfind('\t');
        if (tab != std::string::npos) addresses.push_back(line.substr(tab + 1));
    }
    return addresses;
}

bool IsCached(const std::string& suffix) {
    for (const std::string& address : CachedAddresses()) {
        if (address.ends_with(suffix)) return true;
    }
    return false;
}

// The game as the program starts it, on this data folder and this back end,
// ended as the platform ends an app: pause, then quit.
class Launch : public testsupport::PeerLaunch {
public:
    using PeerLaunch::PeerLaunch;
    ~Launch() override {
        platform::Engine::Pause(true);
        platform::Engine::Quit();
    }

    int PopUpsSeen() const { return m_popUpsSeen; }

protected:
    // Every frame the boot pop-up is looked for.
    void StepFrame() override {
        m_engine.Step();
        auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
        if (popUp != nullptr && popUp != m_lastPopUp) {
            ++m_popUpsSeen;
            m_lastPopUp = popUp;
        }
    }

private:
    CrossPromotionInterstitialPopup* m_lastPopUp = nullptr;
    int m_popUpsSeen = 0;
};

// No location is known on the first frame; the videos arrive afterwards.
void FirstLaunch(const std::string& root, const std::string& peerUrl) {
    Report report;
    {
        Launch game(root, peerUrl);
        report["videos_cached"] =
            game.StepUntil([] { return IsCached(INTERSTITIAL_VIDEO) && CachedAddresses().size() >= 3; });
        game.StepUntil([] { return false; }, std::chrono::seconds(1));
        report["boot_pop_ups"] = game.PopUpsSeen();
    }
    testsupport::WriteLaunchReport(ReportPath(root, 1), report);
}

void SecondLaunch(const std::string& root, const std::string& peerUrl) {
    Report report;
    {
        Launch game(root, peerUrl);
        CrossPromotionInterstitialPopup* popUp = nullptr;
        report["boot_shown"] = game.StepUntil([&] {
            popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
            return popUp != nullptr;
        }, std::chrono::seconds(5));
        if (popUp != nullptr) {
            TBCrossPromotion::UI::CrossPromotion& widget = *popUp->m_crossPromotion;
            report["video_playing"] = game.StepUntil([&] {
                const platform::VideoPlayer* player = widget.GetVideoPlayer();
                return player != nullptr && player->IsPlaying();
            });
            const platform::VideoPlayer* player = widget.GetVideoPlayer();
            report["played_from_cache"] =
                player != nullptr && player->GetUrl().find("/crossPromoCachedVideo") != std::string::npos;
            testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*widget.m_image));
            report["closed_by_tap"] =
                game.StepUntil([] { return platform::FindObjectOfType<CrossPromotionInterstitialPopup>() == nullptr; });
        }
        const std::vector<std::string> opened = platform::SystemUrl::GetOpened();
        report["store_page_opened"] = static_cast<int64_t>(std::count(opened.begin(), opened.end(), INTERSTITIAL_PAGE));
        game.StepUntil([] { return false; }, std::chrono::seconds(1));
        report["boot_pop_ups"] = game.PopUpsSeen();
    }
    testsupport::WriteLaunchReport(ReportPath(root, 2), report);
}

void LaterLaunch(const std::string& root, const std::string& peerUrl, int launch) {
    Report report;
    {
        Launch game(root, peerUrl);
        game.StepUntil([] { return false; }, std::chrono::seconds(2));
        report["boot_pop_ups"] = game.PopUpsSeen();
    }
    testsupport::WriteLaunchReport(ReportPath(root, launch), report);
}

TEST(CrossPromotionSlotsOverLoopback, TheBootInterstitialShowsOncePerRunFromTheCacheAndOpensItsLink) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        const std::string which(launch);
        const std::string root = std::getenv(ROOT_VARIABLE);
        const std::string peerUrl = std::getenv(PEER_VARIABLE);
        if (which == "1") FirstLaunch(root, peerUrl);
        if (which == "2") SecondLaunch(root, peerUrl);
        if (which == "3" || which == "4") LaterLaunch(root, peerUrl, std::stoi(which));
        return;
    }
    testsupport::TempDataRoot root;
    testsupport::BackendPeer peer(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data");
    // No products, so no special offer opens over the interstitial.
    peer.SetFault({.endpoint = "products", .status = 500});
    const auto run = [&](int launch) {
        return testsupport::RunThisTestAgain(
            TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                        std::string(ROOT_VARIABLE) + "=" + root.Path(),
                        std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), "TMPDIR=" + root.Path()});
    };

    const testsupport::ProcessEnd first = run(1);
    ASSERT_EQ(first.exitCode, 0) << "signal " << first.signal;
    EXPECT_EQ(testsupport::ReadLaunchReport(ReportPath(root.Path(), 1)), (Report{{"videos_cached", 1}, {"boot_pop_ups", 0}}));
    const int videosFetched = peer.RequestCount("videos");
    EXPECT_GE(videosFetched, 3);

    const testsupport::ProcessEnd second = run(2);
    ASSERT_EQ(second.exitCode, 0) << "signal " << second.signal;
    EXPECT_EQ(testsupport::ReadLaunchReport(ReportPath(root.Path(), 2)), (Report{{"boot_shown", 1},
                                                              {"video_playing", 1},
                                                              {"played_from_cache", 1},
                                                              {"closed_by_tap", 1},
                                                              {"store_page_opened", 1},
                                                              {"boot_pop_ups", 1}}));
    EXPECT_EQ(peer.RequestCount("videos"), videosFetched) << "the second launch plays the cached files";

    for (int launch : {3, 4}) {
        const testsupport::ProcessEnd later = run(launch);
        ASSERT_EQ(later.exitCode, 0) << "signal " << later.signal;
        EXPECT_EQ(testsupport::ReadLaunchReport(ReportPath(root.Path(), launch)), (Report{{"boot_pop_ups", 0}})) << "launch " << launch;
    }
}

}  // namespace
