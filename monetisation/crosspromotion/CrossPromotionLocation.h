// One cross-promotion location: its adverts in the back end's order, the
// location record with its switches and custom settings, the rotation index
// kept across runs, and the counters that decide when its slot may show.
//
// A new answer replaces the location record, except while a view plays one
// of the location's adverts: a view takes a PlayHold for as long as it plays,
// and a record that arrives meanwhile takes effect when the last hold ends.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TBServer::Requests {
class CrossPromotionAd;
class CrossPromotionLocationInfo;
}  // namespace TBServer::Requests

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionCache;

class CrossPromotionLocation : public std::enable_shared_from_this<CrossPromotionLocation> {
public:
    using CrossPromotionAd = TBServer::Requests::CrossPromotionAd;
    using CrossPromotionLocationInfo = TBServer::Requests::CrossPromotionLocationInfo;

    static constexpr const char* LOOP_LIST = "loopList";
    static constexpr const char* ADS_BEFORE_FIRST = "adsBeforeFirst";
    static constexpr const char* ADS_BETWEEN = "adsBetween";
    static constexpr const char* MINIMUM_ADS_BEFORE_PER_SESSION = "minimumAdsBeforePerSession";
    static constexpr const char* BOOTS_BEFORE_FIRST = "bootsBeforeFirst";
    static constexpr const char* BOOTS_BETWEEN = "bootsBetween";
    static constexpr const char* TIME_BEFORE = "timeBefore";
    static constexpr const char* COOL_DOWN = "coolDown";
    static constexpr const char* DELAY_BEFORE_CLOSE = "delayBeforeClose";
    static constexpr const char* EMPTY_STATUS = "empty";

    // Keeps its location's record unchanged while held; move-only.
    class [[nodiscard]] PlayHold {
    public:
        PlayHold() = default;
        explicit PlayHold(std::weak_ptr<CrossPromotionLocation> location);
        PlayHold(PlayHold&& other) noexcept;
        PlayHold& operator=(PlayHold&& other) noexcept;
        PlayHold(const PlayHold&) = delete;
        PlayHold& operator=(const PlayHold&) = delete;
        ~PlayHold();
        // Ends the hold now; later calls do nothing.
        void Release();

    private:
        std::weak_ptr<CrossPromotionLocation> m_location;
    };

    // The cache is the manager's, which outlives its locations.
    CrossPromotionLocation(std::string name, std::shared_ptr<CrossPromotionLocationInfo> info,
                           std::vector<std::shared_ptr<CrossPromotionAd>> ads, CrossPromotionCache* cache);
    ~CrossPromotionLocation();

    // Restores the rotation index, restarts the rotation when the advert
    // list changed or a new day began (with dailyReset), and starts caching
    // the current advert's video.
    void Init();

    bool CanShow() const;
    bool IsIndexInLimits() const;
    void UpdateAd();
    int BumpIndex();
    void TryWrapIndexInLimits();
    void CacheNext();

    // The current advert's cached video file, or none.
    std::optional<std::string> GetVideoPath() const;
    // "/" + the current advert's picture address, or none; the web-image
    // prefix is put before it where the picture is fetched.
    std::optional<std::string> GetImage() const;
    std::shared_ptr<CrossPromotionAd> GetAd() const { return m_currentAd; }
    bool IsEmptyAd() const;
    int GetLoopCount() const;
    int64_t GetTimer() const;
    std::optional<std::string> GetActionUrl() const;

    int GetAdsCount() const { return static_cast<int>(m_ads.size()); }
    bool GetShowAds() const;
    const std::string& GetName() const { return m_name; }
    int GetIndex() const { return m_index; }
    bool GetMuted() const;

    int GetIntParam(std::string_view name) const;
    bool GetBoolParam(std::string_view name) const;
    // Seconds.
    float GetDelayBeforeClose() const;

    void AddAd(std::shared_ptr<CrossPromotionAd> ad);
    void ClearAds();

    // The record in force.
    std::shared_ptr<const CrossPromotionLocationInfo> GetLocationInfo() const { return m_locationInfo; }
    // Replaces the record now, or when the last play hold ends.
    void SetLocationInfo(std::shared_ptr<CrossPromotionLocationInfo> info);
    // Taken by a view for as long as it plays this location's advert.
    PlayHold HoldForPlay();
    int GetPlayHolds() const { return m_playHolds; }

    // A consuming test: a true answer resets the adverts-between counter.
    bool CanShow_AdsBetween();
    void IncreaseAdsBetweenCounter();
    // Decided once per process; later calls answer the first result.
    bool CanShow_BootsBetween();
    bool CanShow_TimeBefore() const;
    void IncreaseAdsThisSession();
    int GetAdsThisSession() const { return s_adsThisSession; }

private:
    void ReleasePlayHold();
    bool IsNewDay() const;
    // The text whose MD5 is compared with the saved one to restart the
    // rotation when the advert list changed.
    std::string AdsText() const;
    void SaveIndex() const;

    std::vector<std::shared_ptr<CrossPromotionAd>> m_ads;
    std::shared_ptr<CrossPromotionAd> m_currentAd;
    std::shared_ptr<CrossPromotionLocationInfo> m_locationInfo;
    std::shared_ptr<CrossPromotionLocationInfo> m_pendingLocationInfo;
    int m_index = 0;
    std::string m_name;
    CrossPromotionCache* m_cache;
    int m_playHolds = 0;
    bool s_hasCounterIncreased = false;
    bool s_canShowCrossPromotionBootsBetween = false;
    int s_adsThisSession = 0;
};

}  // namespace TBCrossPromotion::CrossPromotion
