/*
 * Passes static calls from game code on to the facade's access objects. Operations fetch the
 * access object they need at the moment of the call and test it for null, so the class keeps no
 * pointer or other state between calls. A rewarded advert takes the longest path: its result comes
 * back through OnRewardAdResult, which pays the caller or opens a pop-up, with localised text in
 * one case. Saved values go through the core access, where setting a value and asking for the
 * buckets to be written are separate calls.
 */
#include "core/tamble/Tamble.h"

#include <climits>
#include <utility>

#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/facade/RatingAccess.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/formats/Format.h"
#include "platform/device/Reachability.h"

using TBCore::Brolvane;

// ---- adverts and offers ----

void Tamble::EnableBannerAds(bool enabled) {
    // Without an ads access the setting is dropped, not remembered, so a caller that turns banners
    // off before start-up has to ask again afterwards.
    if (Brolvane::AdsAccess* ads = Brolvane::Ads()) ads->SetBannerAdsEnabled(enabled);
}

void Tamble::ShowInterstitialAd(const std::string& location, std::function<void()> finished) {
    // With no ads access finished is dropped uncalled, and a caller that waits for it would wait
    // for good.
    if (Brolvane::AdsAccess* ads = Brolvane::Ads()) ads->ShowInterstitialAd(location, std::move(finished));
}

void Tamble::ShowRewardAd(const std::string& location, std::function<void()> success, std::function<void()> fail) {
    // The network is tested before the ads access, so an offline player gets the pop-up even when
    // there is no ads access.
    const bool offline =
        platform::Reachability::GetInternetReachability() == platform::NetworkReachability::NotReachable;
    if (offline) {
        ShowPopUpInfo(nullptr, std::nullopt);
    } else if (Brolvane::AdsAccess* ads = Brolvane::Ads()) {
        // The handler owns success, which keeps it valid after this method has returned and its
        // parameters are gone.
        ads->ShowRewardAd(location, [success = std::move(success)](VideoResult result) {
            OnRewardAdResult(result, success);
        });
    }
    // Outside the branches, so it also runs when there is no ads access and nothing was requested.
    // A finished advert brings both callbacks: fail from here and success from its result.
    if (fail) fail();
}

// Only Finished pays. The two failures open the same pop-up but differ in its body: Failed
// replaces it with a localised text, FailedNoInternet passes none.
void Tamble::OnRewardAdResult(VideoResult result, const std::function<void()>& success) {
    switch (result) {
        case VideoResult::Failed: ShowPopUpInfo(nullptr, GetLocalisedText(NO_AD_TO_SHOW_KEY)); break;
        case VideoResult::FailedNoInternet: ShowPopUpInfo(nullptr, std::nullopt); break;
        case VideoResult::Skipped: break;
        // A caller that passed no success has nothing to be paid.
        case VideoResult::Finished:
            if (success) success();
            break;
    }
}

std::shared_ptr<Tamble::GameSettings> Tamble::GetGameSettings() {
    const Brolvane::GameSettingsAccess* settings = Brolvane::GameSettings();
    // Null has two sources, a missing access object and an access object without a document, and a
    // caller can't tell them apart.
    return settings == nullptr ? nullptr : settings->GetGameSettings();
}

// Without the core access there is no gate to refuse play.
bool Tamble::CheckCanPlay(std::function<void()> closeCallback) {
    Brolvane::CoreAccess* core = Brolvane::Core();
    // closeCallback is dropped uncalled when core is null; the true answer is then all the caller
    // gets.
    return core == nullptr || core->CheckForConnectionToPlay(std::move(closeCallback));
}

bool Tamble::IsInAirplaneMode() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core != nullptr && core->IsAirplaneMode();
}

bool Tamble::GetSubscribed() {
    const Brolvane::MarketAccess* market = Brolvane::Market();
    // False also covers a market access that isn't there yet, so a subscriber counts as not
    // subscribed until it is published.
    return market != nullptr && market->GetSubscribed();
}

bool Tamble::HasPurchasedNoAds() {
    const Brolvane::MarketAccess* market = Brolvane::Market();
    return market != nullptr && market->HasPurchasedNoAds();
}

void Tamble::TryToShowSpecialOfferAtLocation(const std::string& location) {
    if (Brolvane::MarketAccess* market = Brolvane::Market()) market->TryToShowSpecialOfferAtLocation(location, true);
}

// ---- text and analytics ----

std::string Tamble::GetLocalisedText(const std::string& key) {
    const Brolvane::LocalisationAccess* localisation = Brolvane::Localisation();
    // A missing service gives an empty text, not the key, so a label stays blank instead of
    // showing the key.
    return localisation == nullptr ? std::string() : localisation->GetLocalisedString(key);
}

std::string Tamble::GetLocalisedText(const std::string& key, const std::vector<TBCore::Utils::JsonValue>& formatting) {
    // The arguments are filled in after the lookup, which lets each translation order them as it
    // needs: "{1} of {0}" with 3 and 10 gives "10 of 3".
    return TBCore::Utils::Format::Composite(GetLocalisedText(key), formatting);
}

void Tamble::SendEvent(const std::string& eventName) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) analytics->SendEvent(eventName);
}

void Tamble::SendProgressionEvent(int level, int stage, ProgressPhase phase, ProgressState progressState, int score) {
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendProgressionEvent(level, stage, phase, progressState, score);
    }
}

void Tamble::IncreaseRewardAdOfferedCount() {
    Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics();
    if (analytics == nullptr) return;
    const auto schema = analytics->GetOrJoinEvent<TBAnalytics::Analytics::RewardAdOfferedSchema>();
    // The count lives on the record, not in this class: a record that holds 4 is set to 5. Without
    // a record the offer goes uncounted.
    if (schema != nullptr) schema->SetOfferedCount(schema->GetOfferedCount() + 1);
}

// ---- audio and haptics ----

void Tamble::PlaySFX(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                     std::function<void()> callback, int channel, float pitch) {
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) {
        // Without an audio access callback never runs, so game flow that hangs on the end of a
        // sound would stop here.
        audio->PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
    }
}

void Tamble::StopSFX(int channel) {
    // Only the channel is passed on. Nothing checks that an effect is playing there, so a channel
    // used for music is handed over just the same.
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) audio->Stop(channel);
}

void Tamble::PlayMusic(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping,
                       std::function<void()> callback, int channel, float pitch) {
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) {
        audio->PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
    }
}

void Tamble::PlayOneShotSFX(const AudioClipReference& clip, float volume, int channel, float pitch) {
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) audio->PlayOneShotSFX(clip, volume, channel, pitch);
}

void Tamble::SetChannelVolume(int channel, float volume) {
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) audio->SetChannelVolume(channel, volume);
}

void Tamble::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (Brolvane::AudioAccess* audio = Brolvane::Audio()) audio->SetChannelVolumeInTime(channel, volume, time);
}

void Tamble::TriggerHaptics(HapticType type) {
    if (Brolvane::HapticsAccess* haptics = Brolvane::Haptics()) haptics->Trigger(type);
}

// ---- pop-ups and plays ----

void Tamble::ShowRateUs() {
    if (Brolvane::RatingAccess* rating = Brolvane::Rating()) rating->TryShowRatingPopUp();
}

void Tamble::ShowPopUpInfo(std::function<void()> closedCallback, std::optional<std::string> overrideBodyText) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) {
        core->ShowPopUpInfo(std::move(closedCallback), std::move(overrideBodyText));
    }
}

void Tamble::RecordNewPlay() {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return;
    // The core access can be there without the statistics, hence the second test; the play then
    // goes uncounted.
    if (const auto useStats = core->GetUseStats()) useStats->RecordANewPlay();
}

// ---- saved values ----

void Tamble::Save() {
    // None of the setters below calls Save; a caller that wants the changed buckets written now
    // calls it after its last set.
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SaveBucketData();
}

int Tamble::GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    // A missing core access yields the caller's default, and the result alone doesn't tell this
    // from a stored value that equals it.
    return core == nullptr ? defaultValue : core->GetInt(bucketKey, defaultValue, subKey);
}

void Tamble::SetInt(const std::string& bucketKey, int value, const std::string& subKey) {
    // Without a core access the value is lost without notice: after SetInt with 5, GetInt with
    // default 0 still answers 0.
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetInt(bucketKey, value, subKey);
}

// Mind the argument order: the sub key comes second here but last in GetInt and SetInt.
int Tamble::IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey, int increment) {
    // A sum beyond the int range stays at its end instead of wrapping round.
    int sum = 0;
    // The builtin reports an overflow, where a plain signed addition would be undefined. The sign
    // of increment is enough to pick the end, as only a positive one can pass the top: INT_MAX - 2
    // plus 5 gives INT_MAX, and INT_MIN + 1 plus -3 gives INT_MIN.
    if (__builtin_add_overflow(GetInt(bucketKey, 0, subKey), increment, &sum)) {
        sum = increment > 0 ? INT_MAX : INT_MIN;
    }
    // Without a core access the read gives 0 and this stores nothing, so repeated calls with
    // increment 1 each answer 1.
    SetInt(bucketKey, sum, subKey);
    return sum;
}

float Tamble::GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core == nullptr ? defaultValue : core->GetFloat(bucketKey, defaultValue, subKey);
}

void Tamble::SetFloat(const std::string& bucketKey, float value, const std::string& subKey) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetFloat(bucketKey, value, subKey);
}

bool Tamble::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core == nullptr ? defaultValue : core->GetBool(bucketKey, defaultValue, subKey);
}

void Tamble::SetBool(const std::string& bucketKey, bool value, const std::string& subKey) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetBool(bucketKey, value, subKey);
}

int64_t Tamble::GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    return core == nullptr ? defaultValue : core->GetLong(bucketKey, defaultValue, subKey);
}

void Tamble::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetLong(bucketKey, value, subKey);
}

std::string Tamble::GetString(const std::string& bucketKey, const std::string& defaultValue,
                              const std::string& subKey) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    // Returned by value, so the result stays valid even when defaultValue refers to a temporary,
    // as the declared default "" does.
    return core == nullptr ? defaultValue : core->GetString(bucketKey, defaultValue, subKey);
}

void Tamble::SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetString(bucketKey, value, subKey);
}
