// The framework as game code and the gameplay toolkit reach it: static
// operations only, almost all forwarding to one access object of the service
// facade. Its own behaviour: the rewarded advert with its offline fallback,
// the increment of a saved counter and the count of rewarded adverts offered.
//
// Before start-up has published an access object, an operation that needs it
// answers as for the missing service behind it (the default given, false,
// empty, nothing done, no callback). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/haptics/HapticType.h"
#include "core/utils/json/JsonValue.h"
#include "monetisation/ads/AdsManager.h"

class Tamble {
public:
    using VideoResult = TBAds::Ads::AdsManager::VideoResult;
    using HapticType = TBHaptics::Haptics::HapticType;
    using ProgressPhase = TBAnalytics::Analytics::AnalyticsHandler::ProgressPhase;
    using ProgressState = TBAnalytics::Analytics::AnalyticsHandler::ProgressState;
    using GameSettings = TBGameSettings::GameSettings::GameSettings;
    using AudioClipReference = TBAudio::AudioClipReference;
    template <typename K, typename V>
    using Dictionary = TBCore::Brolvane::CoreAccess::Dictionary<K, V>;

    // The info pop-up's body when no rewarded advert could be shown.
    static constexpr const char* NO_AD_TO_SHOW_KEY = "PopupNoConnection.NoAdToShow";

    Tamble() = delete;

    static void EnableBannerAds(bool enabled);
    static void ShowInterstitialAd(const std::string& location, std::function<void()> finished);
    // Without any network, the info pop-up says so; otherwise the advert is
    // requested, and a finished one calls success. fail, when given, runs
    // once right after the request or the pop-up, whatever the outcome: its
    // callers refresh their buttons with it.
    static void ShowRewardAd(const std::string& location, std::function<void()> success, std::function<void()> fail);

    // None while there is no settings document.
    static std::shared_ptr<GameSettings> GetGameSettings();
    // The current document's group, or that group's defaults when there is
    // no document or it has no such group; never null.
    template <typename Group>
    static std::shared_ptr<const Group> GetSettingsGroup(std::shared_ptr<Group> GameSettings::*group) {
        return TBCore::Brolvane::GameSettingsAccess::CurrentGroup(group);
    }
    // False when the connection gate refused play and opened its pop-up.
    static bool CheckCanPlay(std::function<void()> closeCallback);
    static bool IsInAirplaneMode();
    static bool GetSubscribed();
    static bool HasPurchasedNoAds();
    // The offer may show over other pop-ups.
    static void TryToShowSpecialOfferAtLocation(const std::string& location);

    static std::string GetLocalisedText(const std::string& key);
    // The localised text as a composite format ("{0}", "{1:n0}") over the
    // arguments.
    static std::string GetLocalisedText(const std::string& key,
                                        const std::vector<TBCore::Utils::JsonValue>& formatting);

    static void SendEvent(const std::string& eventName);
    static void SendProgressionEvent(int level, int stage, ProgressPhase phase, ProgressState progressState,
                                     int score);
    // One more rewarded advert offered, counted on the open record that is
    // sent when the app pauses or quits.
    static void IncreaseRewardAdOfferedCount();

    static void PlaySFX(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, int channel, float pitch);
    static void StopSFX(int channel);
    static void PlayMusic(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                          std::function<void()> callback, int channel, float pitch);
    static void PlayOneShotSFX(const AudioClipReference& clip, float volume, int channel, float pitch);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);
    static void TriggerHaptics(HapticType type);

    static void ShowRateUs();
    // None as the body keeps the pop-up's own text.
    static void ShowPopUpInfo(std::function<void()> closedCallback, std::optional<std::string> overrideBodyText);

    // Counts a play in the statistics of use.
    static void RecordNewPlay();

    // Writes every changed bucket, then flushes the player preferences.
    static void Save();
    static int GetInt(const std::string& bucketKey, int defaultValue = 0, const std::string& subKey = "");
    static void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
    // Stores and answers the saved value (0 when none) plus increment.
    static int IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey, int increment);
    static float GetFloat(const std::string& bucketKey, float defaultValue = 0.0f, const std::string& subKey = "");
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    static bool GetBool(const std::string& bucketKey, bool defaultValue = false, const std::string& subKey = "");
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0, const std::string& subKey = "");
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    static std::string GetString(const std::string& bucketKey, const std::string& defaultValue = "",
                                 const std::string& subKey = "");
    static void SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey = "");
    // Never none: empty without a save store.
    template <typename T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "");
    template <typename T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& value, const std::string& subKey = "");
    template <typename K, typename V>
    static Dictionary<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "");
    template <typename K, typename V>
    static void SetDictionary(const std::string& bucketKey, const Dictionary<K, V>& value,
                              const std::string& subKey = "");

private:
    static void OnRewardAdResult(VideoResult result, const std::function<void()>& success);
};

template <typename T>
std::vector<T> Tamble::GetList(const std::string& bucketKey, const std::string& subKey) {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    return core == nullptr ? std::vector<T>{} : core->GetList<T>(bucketKey, subKey);
}

template <typename T>
void Tamble::SetList(const std::string& bucketKey, const std::vector<T>& value, const std::string& subKey) {
    if (TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core()) core->SetList<T>(bucketKey, value, subKey);
}

template <typename K, typename V>
Tamble::Dictionary<K, V> Tamble::GetDictionary(const std::string& bucketKey, const std::string& subKey) {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    return core == nullptr ? Dictionary<K, V>{} : core->GetDictionary<K, V>(bucketKey, subKey);
}

template <typename K, typename V>
void Tamble::SetDictionary(const std::string& bucketKey, const Dictionary<K, V>& value, const std::string& subKey) {
    if (TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core()) {
        core->SetDictionary<K, V>(bucketKey, value, subKey);
    }
}
