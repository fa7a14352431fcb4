// Cross-promotion videos are played only from local files. The cache keeps
// the downloaded videos in the persistent data folder and a list of them that
// outlives the process.
//
// Nothing from a video's address reaches a path: a file is named from the
// MD5 of the address and an extension taken from a short list of video kinds.
// The list file is a line format of our own, checked line by line when read.
// A download is refused past a size limit (a setting) and kept only when its
// first bytes are those of the video kind its address names. Each address is
// listed at most once. Main thread only; downloads run on the shared routine
// carrier.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/Routine.h"

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionCache {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionCache";

    static constexpr int64_t MIN_EXPIRE_TIME_SECONDS = 259200;
    static constexpr const char* LIST_PATH = "/crossPromoCachedList";
    static constexpr const char* VIDEO_PATH = "/crossPromoCachedVideo";
    // The first line of the list file.
    static constexpr const char* LIST_HEADER = "quillhaven cross-promotion cache 1";
    // Used while the settings give no positive limit.
    static constexpr int64_t DEFAULT_MAX_VIDEO_DOWNLOAD_BYTES = 16 * 1024 * 1024;

    struct CPCacheData {
        std::string URL;
        // Seconds since 1970: when the video was downloaded or last asked for.
        int64_t timeStamp = 0;
        // One of the video kinds of VideoFormatOf.
        std::string format;

        bool operator==(const CPCacheData&) const = default;
    };

    CrossPromotionCache();
    ~CrossPromotionCache();
    CrossPromotionCache(const CrossPromotionCache&) = delete;
    CrossPromotionCache& operator=(const CrossPromotionCache&) = delete;

    void Init();
    // The list file, when there is one and every line of it reads, replaces
    // the list in memory; otherwise the list in memory stays (an unreadable
    // file is logged).
    void LoadListFromDisk();
    void SaveListToDisk() const;

    // Starts a download unless the address is empty, already cached (its
    // time stamp then moves to now), already downloading, or names no video
    // kind of the short list.
    void CacheVideo(const std::string& url);
    bool IsVideoCached(const std::string& url, bool updateTimeStamp);
    // The file of a cached video, or none.
    std::optional<std::string> GetCachedVideo(const std::string& url);
    // The composed path of a listed video, or none.
    std::optional<std::string> GetVideoPath(const std::string& url) const;
    // Data folder + VIDEO_PATH + MD5(url) + "." + format; none when the
    // format is not one of the video kinds.
    static std::optional<std::string> ComposeVideoPath(const std::string& url, const std::string& format);
    // The video kind an address names: the lower-case extension of its path
    // (query and fragment left out) when it is one of the short list; none
    // otherwise.
    static std::optional<std::string> VideoFormatOf(std::string_view url);
    // Whether the bytes start as a file of that video kind does.
    static bool LooksLikeVideo(std::string_view bytes, std::string_view format);

    void RemoveUrlFromCachedList(const std::string& url);
    // Deletes a listed video's file; its entry stays.
    void DeleteFromDisk(const std::string& url);

    // The expiry in seconds from videoCacheExpireTime, at least three days.
    void CalculateExpireDate();
    // Deletes and unlists every video older than the expiry.
    void CleanOutDates();
    int64_t GetExpireTimeSeconds() const { return m_expireTimeSeconds; }

    std::string PrintKnowUrls() const;
    const std::vector<CPCacheData>& GetKnowUrls() const { return m_knowUrls; }
    bool IsDownloading(const std::string& url) const { return m_downloadingVideos.contains(url); }
    // The size limit in force now.
    static int64_t MaxVideoDownloadBytes();

private:
    // The cache may go while a download runs; the routine then drops it.
    static platform::Routine DownloadVideo(std::weak_ptr<CrossPromotionCache*> cache, std::string url,
                                           std::string format);
    void StoreDownload(const std::string& url, const std::string& format, std::string_view bytes);
    static std::string ListFilePath();

    std::vector<CPCacheData> m_knowUrls;
    std::set<std::string> m_downloadingVideos;
    int64_t m_expireTimeSeconds = MIN_EXPIRE_TIME_SECONDS;
    std::shared_ptr<CrossPromotionCache*> m_self;
};

}  // namespace TBCrossPromotion::CrossPromotion
