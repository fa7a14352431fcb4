/*
 * Steps through one location's adverts and decides from saved counters whether one may show now.
 * Init restores the saved position, restarts it when the list or the day has changed, picks the
 * current advert and asks the cache for its video. After that BumpIndex moves the position,
 * UpdateAd makes the advert there current and CacheNext requests the following video; the getters
 * answer for the current advert, not for the position. CanShow changes nothing, whereas
 * CanShow_AdsBetween and CanShow_BootsBetween can write counters as they answer.
 */
#include "monetisation/crosspromotion/CrossPromotionLocation.h"

#include <chrono>
#include <utility>

#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/hashes/Encryption.h"
#include "monetisation/crosspromotion/CrossPromotionCache.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Time.h"
#include "server/requests/CrossPromotionAd.h"
#include "server/requests/CrossPromotionLocationExtension.h"

namespace TBCrossPromotion::CrossPromotion {

namespace {

using TBCore::SaveData::BucketCrossPromotion;
using TBServer::Requests::CrossPromotionLocationExtension;

// Every read answers its default and every write is dropped while the save
// store is absent.
TBCore::Brolvane::CoreAccess* Saves() { return TBCore::Brolvane::Core(); }

// The sub key is the location's name in every call here, so two locations of the same name would
// share their values.
int GetSavedInt(const char* key, int fallback, const std::string& subKey) {
    const auto* core = Saves();
    return core != nullptr ? core->GetInt(key, fallback, subKey) : fallback;
}

void SetSavedInt(const char* key, int value, const std::string& subKey) {
    if (auto* core = Saves()) core->SetInt(key, value, subKey);
}

bool GetSavedBool(const char* key, bool fallback, const std::string& subKey) {
    const auto* core = Saves();
    return core != nullptr ? core->GetBool(key, fallback, subKey) : fallback;
}

void SetSavedBool(const char* key, bool value, const std::string& subKey) {
    if (auto* core = Saves()) core->SetBool(key, value, subKey);
}

// 1 to 366, of local time.
int LocalDayOfYear() {
    using namespace std::chrono;
    // Shifting by the offset first makes the cut to whole days fall at local midnight: 23:30 UTC
    // with an offset of 60 minutes counts as the next day.
    const int64_t localMillis = platform::Clock::NowEpochMillis() + int64_t{platform::Clock::UtcOffsetMinutes()} * 60000;
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(localMillis)));
    const year_month_day date(day);
    return static_cast<int>((day - sys_days(date.year() / January / 1)).count()) + 1;
}

std::string Text(const TBServer::Requests::ServerString& value) { return value.value_or(std::string()); }

}  // namespace

CrossPromotionLocation::PlayHold::PlayHold(std::weak_ptr<CrossPromotionLocation> location)
    : m_location(std::move(location)) {}

CrossPromotionLocation::PlayHold::PlayHold(PlayHold&& other) noexcept : m_location(std::move(other.m_location)) {
    other.m_location.reset();
}

// The hold already owned is released first, or its count would never come down. The self check
// keeps a hold from releasing itself, and the emptied source has nothing left to release.
CrossPromotionLocation::PlayHold& CrossPromotionLocation::PlayHold::operator=(PlayHold&& other) noexcept {
    if (this != &other) {
        Release();
        m_location = std::move(other.m_location);
        other.m_location.reset();
    }
    return *this;
}

CrossPromotionLocation::PlayHold::~PlayHold() { Release(); }

void CrossPromotionLocation::PlayHold::Release() {
    // A hold does not keep its location alive; once the location has gone there is nothing to
    // count down. The reset makes a second Release do nothing.
    if (auto location = m_location.lock()) location->ReleasePlayHold();
    m_location.reset();
}

CrossPromotionLocation::CrossPromotionLocation(std::string name, std::shared_ptr<CrossPromotionLocationInfo> info,
                                               std::vector<std::shared_ptr<CrossPromotionAd>> ads,
                                               CrossPromotionCache* cache)
    : m_ads(std::move(ads)), m_locationInfo(std::move(info)), m_name(std::move(name)), m_cache(cache) {}

CrossPromotionLocation::~CrossPromotionLocation() = default;

void CrossPromotionLocation::Init() {
    m_index = GetSavedInt(BucketCrossPromotion::PROMOTION_INDEX, 0, m_name);
    // With LOOP_LIST on, a saved index of 5 against three adverts becomes 0 here. Without it the
    // index stays past the end.
    TryWrapIndexInLimits();
    SaveIndex();

    const std::string hash = TBCore::Utils::Encryption::CalculateMD5Hash(AdsText());
    const auto* core = Saves();
    const std::string savedHash = core != nullptr ? core->GetString(BucketCrossPromotion::PROMOTION_HASH, "", m_name) : "";
    const bool dailyReset = m_locationInfo != nullptr && m_locationInfo->dailyReset;
    // The day is checked on every Init, so its saved value follows the days
    // even while the hash alone restarts the rotation.
    const bool newDay = dailyReset && IsNewDay();
    // An old index could point at a different advert in a changed list. The hash covers every
    // field AdsText writes, so even a new loop count restarts the rotation.
    if (hash != savedHash || newDay) {
        if (auto* saves = Saves()) saves->SetString(BucketCrossPromotion::PROMOTION_HASH, hash, m_name);
        m_index = 0;
        SaveIndex();
    }

    // An empty list ends here, and so does a list without looping that has been run through, until
    // its hash changes or a daily reset comes.
    if (!IsIndexInLimits()) return;
    // A current advert from an earlier Init is kept; UpdateAd is what replaces it.
    if (m_currentAd == nullptr) m_currentAd = m_ads[static_cast<size_t>(m_index)];
    if (m_cache != nullptr) m_cache->CacheVideo(Text(m_currentAd->videoUrl));
}

// Stores the day although const, so only the first call on a new day answers true: saved 45 and
// today 46 gives true, then false. With no saved day it stores today and answers false, having no
// earlier day to compare with.
bool CrossPromotionLocation::IsNewDay() const {
    const int today = LocalDayOfYear();
    const int saved = GetSavedInt(BucketCrossPromotion::PROMOTION_DAY, -1, m_name);
    if (saved == today) return false;
    SetSavedInt(BucketCrossPromotion::PROMOTION_DAY, today, m_name);
    return saved != -1;
}

std::string CrossPromotionLocation::AdsText() const {
    // Fields joined with a separator no field of an advert carries, so two
    // different lists never give the same text.
    std::string text;
    for (const auto& ad : m_ads) {
        for (const std::string& part :
             {Text(ad->objectID), Text(ad->name), std::to_string(ad->adIndex), Text(ad->videoUrl),
              std::to_string(ad->loopCount), Text(ad->status), Text(ad->actionUrl), Text(ad->backupImageUrl),
              std::to_string(ad->timer)}) {
            // The length in front marks where a field ends even if it holds a colon or semicolon:
            // "a;" and "b" become "2:a;;1:b;".
            text += std::to_string(part.size()) + ":" + part + ";";
        }
        text += "\n";
    }
    return text;
}

void CrossPromotionLocation::SaveIndex() const { SetSavedInt(BucketCrossPromotion::PROMOTION_INDEX, m_index, m_name); }

bool CrossPromotionLocation::CanShow() const { return !m_ads.empty() && GetShowAds() && IsIndexInLimits(); }

bool CrossPromotionLocation::IsIndexInLimits() const { return m_index >= 0 && m_index < GetAdsCount(); }

void CrossPromotionLocation::UpdateAd() {
    if (IsIndexInLimits()) m_currentAd = m_ads[static_cast<size_t>(m_index)];
}

// With three adverts, index 2 goes to 0 when looping. Otherwise 3 is saved and returned, which is
// no valid position, and CanShow refuses.
int CrossPromotionLocation::BumpIndex() {
    ++m_index;
    TryWrapIndexInLimits();
    SaveIndex();
    return m_index;
}

void CrossPromotionLocation::TryWrapIndexInLimits() {
    if (GetBoolParam(LOOP_LIST) && m_index >= GetAdsCount()) m_index = 0;
}

// Wraps as BumpIndex does but without moving the index, so the video requested is that of the
// advert the next bump reaches.
void CrossPromotionLocation::CacheNext() {
    int next = m_index + 1;
    if (next >= GetAdsCount() && GetBoolParam(LOOP_LIST)) next = 0;
    if (next < 0 || next >= GetAdsCount() || m_cache == nullptr) return;
    m_cache->CacheVideo(Text(m_ads[static_cast<size_t>(next)]->videoUrl));
}

std::optional<std::string> CrossPromotionLocation::GetVideoPath() const {
    if (m_currentAd == nullptr || m_cache == nullptr) return std::nullopt;
    const std::string url = Text(m_currentAd->videoUrl);
    if (url.empty()) return std::nullopt;
    return m_cache->GetCachedVideo(url);
}

std::optional<std::string> CrossPromotionLocation::GetImage() const {
    if (m_currentAd == nullptr) return std::nullopt;
    const std::string image = Text(m_currentAd->backupImageUrl);
    if (image.empty()) return std::nullopt;
    return "/" + image;
}

bool CrossPromotionLocation::IsEmptyAd() const {
    return m_currentAd != nullptr && m_currentAd->status == std::optional<std::string>(EMPTY_STATUS);
}

int CrossPromotionLocation::GetLoopCount() const { return m_currentAd != nullptr ? m_currentAd->loopCount : 0; }

int64_t CrossPromotionLocation::GetTimer() const { return m_currentAd != nullptr ? m_currentAd->timer : 0; }

std::optional<std::string> CrossPromotionLocation::GetActionUrl() const {
    if (m_currentAd == nullptr) return std::nullopt;
    return m_currentAd->actionUrl;
}

bool CrossPromotionLocation::GetShowAds() const { return m_locationInfo != nullptr && m_locationInfo->showAds; }

bool CrossPromotionLocation::GetMuted() const { return m_locationInfo != nullptr && m_locationInfo->mute; }

int CrossPromotionLocation::GetIntParam(std::string_view name) const {
    return CrossPromotionLocationExtension::GetParam<int32_t>(m_locationInfo, name, 0);
}

bool CrossPromotionLocation::GetBoolParam(std::string_view name) const {
    return CrossPromotionLocationExtension::GetParam<bool>(m_locationInfo, name, false);
}

float CrossPromotionLocation::GetDelayBeforeClose() const {
    return static_cast<float>(GetIntParam(DELAY_BEFORE_CLOSE)) / 1000.0f;
}

void CrossPromotionLocation::AddAd(std::shared_ptr<CrossPromotionAd> ad) { m_ads.push_back(std::move(ad)); }

// The index and the current advert stay, so the getters still answer for the old advert while
// CanShow turns false.
void CrossPromotionLocation::ClearAds() { m_ads.clear(); }

void CrossPromotionLocation::SetLocationInfo(std::shared_ptr<CrossPromotionLocationInfo> info) {
    // While a hold is out, new settings wait in m_pendingLocationInfo, where a later set replaces
    // an earlier one, so the values in use do not change mid-play.
    if (m_playHolds > 0) {
        m_pendingLocationInfo = std::move(info);
        return;
    }
    m_locationInfo = std::move(info);
    m_pendingLocationInfo.reset();
}

// The location must be owned by a shared_ptr, or weak_from_this gives an empty pointer and the
// count stays raised. The caller has to keep the returned hold; dropping it releases at once.
CrossPromotionLocation::PlayHold CrossPromotionLocation::HoldForPlay() {
    ++m_playHolds;
    return PlayHold(weak_from_this());
}

void CrossPromotionLocation::ReleasePlayHold() {
    if (m_playHolds == 0) return;
    // With two holds out, the first release leaves the waiting settings alone and the second
    // applies them.
    if (--m_playHolds == 0 && m_pendingLocationInfo != nullptr) {
        m_locationInfo = std::move(m_pendingLocationInfo);
        m_pendingLocationInfo.reset();
    }
}

// Until the first show only ADS_BEFORE_FIRST counts; after it both ADS_BETWEEN and the session
// minimum must be met. With ADS_BEFORE_FIRST at 2, counters 0 and 1 are refused and 2 passes. A
// pass uses up the count, so ask only when ready to show.
bool CrossPromotionLocation::CanShow_AdsBetween() {
    const int counter = GetSavedInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, 0, m_name);
    if (GetSavedBool(BucketCrossPromotion::CROSSPROMO_ADD_FIRST, false, m_name)) {
        if (counter < GetIntParam(ADS_BETWEEN) || s_adsThisSession < GetIntParam(MINIMUM_ADS_BEFORE_PER_SESSION)) {
            return false;
        }
    } else {
        if (counter < GetIntParam(ADS_BEFORE_FIRST)) return false;
        SetSavedBool(BucketCrossPromotion::CROSSPROMO_ADD_FIRST, true, m_name);
    }
    SetSavedInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, 0, m_name);
    return true;
}

void CrossPromotionLocation::IncreaseAdsBetweenCounter() {
    const int counter = GetSavedInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, 0, m_name);
    SetSavedInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, counter + 1, m_name);
    ++s_adsThisSession;
}

// With BOOTS_BETWEEN at 2, the boots after a show find 0 and 1 and are refused, and the third
// finds 2, passes and sets the counter back to 0. BOOTS_BEFORE_FIRST works the same way before the
// first show.
bool CrossPromotionLocation::CanShow_BootsBetween() {
    // Later calls repeat the kept answer, so asking twice does not count a boot twice.
    if (s_hasCounterIncreased) return s_canShowCrossPromotionBootsBetween;
    int counter = GetSavedInt(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, 0, m_name);
    bool canShow = false;
    if (GetSavedBool(BucketCrossPromotion::CROSSPROMO_BOOT_FIRST, false, m_name)) {
        if (counter < GetIntParam(BOOTS_BETWEEN)) {
            ++counter;
        } else {
            canShow = true;
            counter = 0;
        }
    } else if (counter < GetIntParam(BOOTS_BEFORE_FIRST)) {
        ++counter;
    } else {
        SetSavedBool(BucketCrossPromotion::CROSSPROMO_BOOT_FIRST, true, m_name);
        canShow = true;
        counter = 0;
    }
    SetSavedInt(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, counter, m_name);
    s_hasCounterIncreased = true;
    s_canShowCrossPromotionBootsBetween = canShow;
    return canShow;
}

// The comparison is strict and in milliseconds: with TIME_BEFORE at 30000 it turns true just after
// 30 seconds of running. CanShow does not include this check.
bool CrossPromotionLocation::CanShow_TimeBefore() const {
    return platform::Time::realtimeSinceStartup() * 1000.0f > static_cast<float>(GetIntParam(TIME_BEFORE));
}

// Raises only the session count, so it helps towards MINIMUM_ADS_BEFORE_PER_SESSION but not
// towards ADS_BETWEEN.
void CrossPromotionLocation::IncreaseAdsThisSession() { ++s_adsThisSession; }

}  // namespace TBCrossPromotion::CrossPromotion
