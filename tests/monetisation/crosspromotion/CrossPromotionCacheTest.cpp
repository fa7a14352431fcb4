// The cross-promotion video cache over the scripted transport and a real
// data folder: file names that nothing of the address reaches, downloads
// checked for size and kind and made once, the list file read back only when
// it is whole, entries whose file went, and the expiry at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/hashes/Encryption.h"
#include "platform/frame/Clock.h"
#include "platform/storage/Files.h"
#include "tests/monetisation/crosspromotion/CrossPromotionWorld.h"

namespace {

using namespace crosspromotiontest;

// The address most tests share. Its last path segment ends in .mp4, so the cache takes its format
// to be "mp4".
const std::string kClip = std::string(CDN) + "clips/harbour.mp4";

// A function rather than a constant, so the data folder is asked for when a test runs and not
// while statics are being set up.
std::string ListFile() { return platform::Files::PersistentDataPath() + CrossPromotionCache::LIST_PATH; }

// Cache() is the manager's own cache. Tests that need an earlier or a later run build a second
// CrossPromotionCache over the same data folder, so the two share files but no memory.
class CrossPromotionCacheTest : public CrossPromotionWorld {
protected:
    CrossPromotionCache& Cache() { return m_manager.GetCache(); }

    // Caches the address and waits until its download has ended.
    void CacheAndWait(const std::string& url) {
        // CacheVideo only starts the work. IsDownloading is also false for an address that was
        // cached already or refused, so the wait then ends at once and callers must check the
        // outcome themselves.
        Cache().CacheVideo(url);
        EXPECT_TRUE(Until([&] { return !Cache().IsDownloading(url); }));
    }
};

TEST(CrossPromotionCacheNames, AFileIsNamedFromTheAddressHashAndAKnownVideoKindOnly) {
    // A plain TEST has no world fixture around it, so it sets up its own data root and holds it
    // until the test ends.
    testsupport::TempDataRoot root;
    struct Case {
        const char* url;
        std::optional<std::string> format;
    };
    // Only the ending of the last path segment counts, in either letter case, after the query and
    // the fragment are cut off: "a.webm?sig=b.sh" is webm. In "a.mp4/../run.sh" the last segment
    // is run.sh, and in "cdn.mp4/clips/a" the dot belongs to the host, so neither has a format.
    const Case cases[] = {
        {"https://cdn.test/clips/harbour.mp4", "mp4"},
        {"https://cdn.test/clips/HARBOUR.MP4", "mp4"},
        {"https://cdn.test/clips/a.webm?sig=b.sh", "webm"},
        {"https://cdn.test/clips/a.mov#part.exe", "mov"},
        {"https://cdn.test/../../../home/user/.profile/x.m4v", "m4v"},
        {"https://cdn.test/clips/a.mp4/../run.sh", std::nullopt},
        {"https://cdn.test/clips/a.exe", std::nullopt},
        {"https://cdn.test/clips/a", std::nullopt},
        {"https://cdn.mp4/clips/a", std::nullopt},
        {"https://cdn.test/clips/a.mp4%2F..%2Fx", std::nullopt},
        {"clip", std::nullopt},
    };
    const std::filesystem::path folder = platform::Files::PersistentDataPath();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        EXPECT_EQ(CrossPromotionCache::VideoFormatOf(test.url), test.format);
        if (!test.format) continue;
        // The address enters the path only as its MD5 hash. The case with "../../../" must
        // therefore still land directly in the data folder, which the parent_path comparison
        // shows.
        const std::optional<std::string> path = CrossPromotionCache::ComposeVideoPath(test.url, *test.format);
        ASSERT_TRUE(path);
        const std::filesystem::path file(*path);
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.filename().string(), "crossPromoCachedVideo" +
                                                TBCore::Utils::Encryption::CalculateMD5Hash(test.url) + "." +
                                                *test.format);
    }
    // ComposeVideoPath checks the format itself, so a caller that skips VideoFormatOf still cannot
    // put a foreign ending or a folder step into the path.
    EXPECT_EQ(CrossPromotionCache::ComposeVideoPath(kClip, "sh"), std::nullopt);
    EXPECT_EQ(CrossPromotionCache::ComposeVideoPath(kClip, "/../x"), std::nullopt);
}

TEST_F(CrossPromotionCacheTest, AVideoDownloadsOnceAndAskingAgainMovesItsTimeStamp) {
    // The reply comes 0.2 seconds late, so the second CacheVideo call meets a download that is
    // still running and must join it instead of sending another request.
    ServeVideo(kClip, Reply::Answer(200, Mp4Bytes()).After(0.2f));
    Cache().CacheVideo(kClip);
    Cache().CacheVideo(kClip);
    EXPECT_TRUE(Cache().IsDownloading(kClip));
    EXPECT_EQ(Cache().GetCachedVideo(kClip), std::nullopt) << "not there before the download ends";
    ASSERT_TRUE(Until([&] { return !Cache().IsDownloading(kClip); }));
    EXPECT_EQ(VideoRequests(kClip), 1);

    const std::optional<std::string> path = Cache().GetCachedVideo(kClip);
    ASSERT_TRUE(path);
    EXPECT_EQ(platform::Files::ReadAllText(*path), Mp4Bytes());
    ASSERT_EQ(Cache().GetKnowUrls().size(), 1u);
    const int64_t downloadedAt = Cache().GetKnowUrls()[0].timeStamp;

    // The fake clock takes milliseconds while entries are stamped in seconds: one hour is
    // 3,600,000 here and 3600 in the comparison below.
    platform::Clock::AdvanceFake(3600 * 1000);
    CacheAndWait(kClip);
    EXPECT_EQ(VideoRequests(kClip), 1) << "a cached video is not fetched again";
    ASSERT_EQ(Cache().GetKnowUrls().size(), 1u) << "listed once";
    EXPECT_EQ(Cache().GetKnowUrls()[0].timeStamp, downloadedAt + 3600);

    // A second cache object has nothing in memory, so whatever it reports was read from the list
    // file the first one saved.
    CrossPromotionCache nextRun;
    nextRun.LoadListFromDisk();
    EXPECT_EQ(nextRun.GetKnowUrls(), Cache().GetKnowUrls()) << "the list outlives the cache";
    EXPECT_EQ(nextRun.GetCachedVideo(kClip), path);
}

TEST_F(CrossPromotionCacheTest, ADownloadThatFailsOrIsNotWhatItClaimsLeavesNothingAndIsTriedAgain) {
    struct Case {
        const char* name;
        std::string url;
        Reply reply;
        int64_t limit;
    };
    const std::string webm = std::string(CDN) + "clips/ambient.webm";
    // Each row spoils one thing. The 500 reply carries proper MP4 bytes, so only its status can
    // refuse it, and the WebM row sends good bytes of the wrong kind. In the last row the 100
    // filler bytes alone exceed the limit of 64.
    const Case cases[] = {
        {"an HTTP error", kClip, Reply::Answer(500, Mp4Bytes()), 0},
        {"a lost connection", kClip, Reply::LostConnection(), 0},
        {"a page instead of a video", kClip, Reply::Answer(200, "<html>not a video</html>"), 0},
        {"MP4 bytes at a WebM address", webm, Reply::Answer(200, Mp4Bytes()), 0},
        {"an empty answer", kClip, Reply::Answer(200, ""), 0},
        {"more bytes than the limit", kClip, Reply::Answer(200, Mp4Bytes(std::string(100, 'x'))), 64},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Settings()->maxVideoDownloadBytes = test.limit;
        ServeVideo(test.url, test.reply);
        // The rows share one world and mostly one address, so requests are counted from where the
        // previous row left off.
        const int before = VideoRequests(test.url);
        CacheAndWait(test.url);
        EXPECT_EQ(VideoRequests(test.url), before + 1);
        EXPECT_TRUE(Cache().GetKnowUrls().empty());
        EXPECT_EQ(Cache().GetCachedVideo(test.url), std::nullopt);
        const auto format = CrossPromotionCache::VideoFormatOf(test.url);
        // Both optionals can be dereferenced unchecked because the addresses in the table end in
        // .mp4 or .webm.
        EXPECT_FALSE(platform::Files::Exists(*CrossPromotionCache::ComposeVideoPath(test.url, *format)));
        // A failure is not remembered against the address: the second call must send a fresh
        // request.
        CacheAndWait(test.url);
        EXPECT_EQ(VideoRequests(test.url), before + 2) << "tried again";
    }

    // The same body that failed at 64 bytes passes at 128, so the size limit was what refused it.
    Settings()->maxVideoDownloadBytes = 128;
    ServeVideo(kClip, Reply::Answer(200, Mp4Bytes(std::string(100, 'x'))));
    CacheAndWait(kClip);
    EXPECT_TRUE(Cache().GetCachedVideo(kClip)) << "within the limit";
}

TEST_F(CrossPromotionCacheTest, AnAddressNamingNoVideoKindIsNeverFetched) {
    for (const std::string& url : {std::string(CDN) + "run.sh", std::string(CDN) + "clip", std::string()}) {
        SCOPED_TRACE(url);
        // No download begins for these addresses, so the wait returns at once and the request
        // count must stay at zero.
        CacheAndWait(url);
        EXPECT_EQ(VideoRequests(url), 0);
    }
}

TEST_F(CrossPromotionCacheTest, AnEntryWhoseFileWentIsDroppedAndTheVideoFetchedAgain) {
    ServeVideo(kClip, Reply::Answer(200, Mp4Bytes()));
    CacheAndWait(kClip);
    const std::optional<std::string> path = Cache().GetCachedVideo(kClip);
    ASSERT_TRUE(path);
    // The file is removed behind the cache's back, while its list still names the video.
    ASSERT_TRUE(platform::Files::Delete(*path));

    // This question is what notices the missing file: it drops the entry and saves the list, so it
    // has to come before the two list checks.
    EXPECT_FALSE(Cache().IsVideoCached(kClip, false));
    EXPECT_TRUE(Cache().GetKnowUrls().empty());
    CrossPromotionCache nextRun;
    nextRun.LoadListFromDisk();
    EXPECT_TRUE(nextRun.GetKnowUrls().empty()) << "the list was saved without it";

    CacheAndWait(kClip);
    EXPECT_EQ(VideoRequests(kClip), 2);
    EXPECT_TRUE(Cache().GetCachedVideo(kClip));
}

TEST_F(CrossPromotionCacheTest, AListFileIsTakenOnlyWhenEveryLineReads) {
    // The list file is a header line followed by one line per video: time stamp in seconds, format
    // and address, parted by tabs and ended by a newline.
    const std::string header = std::string(CrossPromotionCache::LIST_HEADER) + "\n";
    const std::string good = "1700000000\tmp4\t" + kClip + "\n";
    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    // One bad line refuses the whole file, even beside a good one, as the address listed twice
    // shows. A header alone is a valid list of no videos.
    const Case cases[] = {
        {"a whole list", header + good, true},
        {"an empty list", header, true},
        {"no header", good, false},
        {"another header", "list 2\n" + good, false},
        {"a time stamp that is no number", header + "soon\tmp4\t" + kClip + "\n", false},
        {"a negative time stamp", header + "-5\tmp4\t" + kClip + "\n", false},
        {"a format outside the video kinds", header + "1700000000\tsh\t" + std::string(CDN) + "a.sh\n", false},
        {"a format the address does not name", header + "1700000000\twebm\t" + kClip + "\n", false},
        {"an address listed twice", header + good + good, false},
        {"a control character in the address", header + "1700000000\tmp4\t" + std::string(CDN) + "a\rb.mp4\n",
         false},
        {"a line cut short", header + "1700000000\tmp4", false},
        {"a missing field", header + "1700000000\t" + kClip + "\n", false},
    };
    // Its address and its stamp of 5 differ from those in the table, so entries kept from before
    // cannot be mistaken for newly read ones.
    const CrossPromotionCache::CPCacheData inMemory{std::string(CDN) + "kept.mp4", 5, "mp4"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CrossPromotionCache cache;
        // The known entry is loaded through the file too, which gives the second load something to
        // replace or to leave alone.
        ASSERT_TRUE(platform::Files::WriteAllText(ListFile(), header + "5\tmp4\t" + inMemory.URL + "\n"));
        cache.LoadListFromDisk();
        ASSERT_EQ(cache.GetKnowUrls(), std::vector<CrossPromotionCache::CPCacheData>{inMemory});

        ASSERT_TRUE(platform::Files::WriteAllText(ListFile(), test.text));
        cache.LoadListFromDisk();
        if (test.taken) {
            // Comparing for inequality suits both accepted rows, as one yields a single new entry
            // and the other an empty list.
            EXPECT_NE(cache.GetKnowUrls(), std::vector<CrossPromotionCache::CPCacheData>{inMemory});
            EXPECT_TRUE(platform::Files::Exists(ListFile()));
        } else {
            EXPECT_EQ(cache.GetKnowUrls(), std::vector<CrossPromotionCache::CPCacheData>{inMemory})
                << "an unreadable file counts as missing";
            EXPECT_FALSE(platform::Files::Exists(ListFile())) << "moved aside";
        }
    }
}

TEST_F(CrossPromotionCacheTest, TheExpiryIsTheSettingWhenAtLeastThreeDays) {
    constexpr int64_t DAY_MS = 86'400'000;
    struct Case {
        int64_t settingMs;
        int64_t expectSeconds;
    };
    // The setting is in milliseconds and the result in seconds. Three days, 3 * 86400 = 259200, is
    // the floor: one day is raised to it, while five days give 432000.
    for (const Case& test : {Case{0, 259200}, Case{DAY_MS, 259200}, Case{3 * DAY_MS, 259200},
                             Case{5 * DAY_MS, 432000}}) {
        SCOPED_TRACE(test.settingMs);
        Settings()->videoCacheExpireTime = test.settingMs;
        Cache().CalculateExpireDate();
        EXPECT_EQ(Cache().GetExpireTimeSeconds(), test.expectSeconds);
    }
}

TEST_F(CrossPromotionCacheTest, ExpiredVideosAreRemovedAtStartAndYoungerOnesKept) {
    const std::string oldClip = std::string(CDN) + "clips/old.mp4";
    ServeVideo(oldClip, Reply::Answer(200, Mp4Bytes("old")));
    ServeVideo(kClip, Reply::Answer(200, Mp4Bytes("young")));
    // This separate cache leaves files and a list on disk before the manager starts.
    CrossPromotionCache earlierRun;
    earlierRun.CacheVideo(oldClip);
    ASSERT_TRUE(Until([&] { return !earlierRun.IsDownloading(oldClip); }));
    platform::Clock::AdvanceFake(2 * 86'400'000);
    earlierRun.CacheVideo(kClip);
    ASSERT_TRUE(Until([&] { return !earlierRun.IsDownloading(kClip); }));
    // The path is noted while the entry still exists, since the cache will not give it out after
    // the expiry.
    const std::string oldFile = *earlierRun.GetCachedVideo(oldClip);
    // The old video is now three days and one second old, just past the limit, and the younger one
    // a day and a second.
    platform::Clock::AdvanceFake(86'400'000 + 1000);

    Settings()->videoCacheExpireTime = 0;  // three days
    StartManager();
    EXPECT_FALSE(platform::Files::Exists(oldFile));
    ASSERT_EQ(Cache().GetKnowUrls().size(), 1u);
    EXPECT_EQ(Cache().GetKnowUrls()[0].URL, kClip);
    EXPECT_TRUE(Cache().GetCachedVideo(kClip));
}

TEST_F(CrossPromotionCacheTest, TwoLocationsWithTheSameVideoDownloadItOnce) {
    ServeVideo(kClip, Reply::Answer(200, Mp4Bytes()).After(0.3f));
    m_answer = CrossPromotionResources({{"i1", "loc-inters", kClip}, {"a1", "loc-ambient", kClip}},
                                       {{"loc-inters", "Interstitial"}, {"loc-ambient", "Ambient"}});
    CrossPromotionManager& manager = StartManager();
    // Both conditions are needed: IsDownloading is also false before a download begins, and only a
    // cached path shows that it has succeeded.
    ASSERT_TRUE(Until([&] { return !Cache().IsDownloading(kClip) && Cache().GetCachedVideo(kClip); }));
    EXPECT_EQ(VideoRequests(kClip), 1);
    EXPECT_EQ(manager.GetLocationSettings("Interstitial")->GetVideoPath(), Cache().GetCachedVideo(kClip));
    EXPECT_EQ(manager.GetLocationSettings("Ambient")->GetVideoPath(), Cache().GetCachedVideo(kClip));
}

}  // namespace
