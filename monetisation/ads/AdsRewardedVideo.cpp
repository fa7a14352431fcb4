/*
 * Runs rewarded-video and playable adverts for the manager, turning provider notifications into
 * one result per callback. A rewarded request stores its location and callback, calls the provider
 * and then waits for notifications, which meet in FinishRewardAd, EndSkipped, ReportFailure or the
 * network's own skip handler. Two flags remember whether the reward or the close came first, and a
 * timed routine covers a reward that arrives after the close. Playable adverts keep their own
 * location, callback and flag, and have neither wait nor blocker. Both flows mark the manager's
 * advert-started state and raise the shared advert events.
 */
#include "monetisation/ads/AdsRewardedVideo.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "core/facade/GameSettingsAccess.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/RewardAdBlocker.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/ads/AdsProviderBase.h"
#include "monetisation/ads/AdsReports.h"
#include "platform/frame/Log.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBAds::Ads {

namespace {

using TBAnalytics::Analytics::AdRewardSchema;
using TBAnalytics::Analytics::AdSchema;
using TBAnalytics::Analytics::Events;
using TBAnalytics::Analytics::Params;
using VideoResult = AdsManager::VideoResult;

// Hands a result to a callback taken off its field; an exception it throws
// is logged and goes no further.
void Invoke(const std::function<void(VideoResult)>& callback, VideoResult result, const char* what) {
    // An empty callback is normal here: an ending may arrive when no request is pending, and it
    // then tells nobody.
    if (!callback) return;
    try {
        callback(result);
    } catch (const std::exception& error) {
        platform::Log::Error(std::string(AdsManager::kTypeName) + ": the " + what + " callback failed: " + error.what());
    } catch (...) {
        platform::Log::Error(std::string(AdsManager::kTypeName) + ": the " + what + " callback failed");
    }
}

// Each link of the chain may be absent, and a missing service, settings object or group reads as
// disabled.
bool RewardAdBlockerEnabled() {
    const TBCore::Brolvane::GameSettingsAccess* access = TBCore::Brolvane::GameSettings();
    const auto settings = access == nullptr ? nullptr : access->GetGameSettings();
    const auto ads = settings == nullptr ? nullptr : settings->GetAdSettings();
    return ads != nullptr && ads->rewardAdBlockerSettings != nullptr && ads->rewardAdBlockerSettings->enabled;
}

}  // namespace

AdsRewardedVideo::AdsRewardedVideo(AdsManager& manager) : m_manager(manager) {}

// The skip wait holds a raw pointer to this object and the blocker was given the manager, so both
// are ended here before the members go.
AdsRewardedVideo::~AdsRewardedVideo() {
    StopSkippedWait();
    RemoveRewardAdBlocker();
}

// The handlers capture this, so the caller has to drop the subscriptions in its list before this
// object is destroyed.
void AdsRewardedVideo::SubscribeToProviderEvents(std::vector<TBCore::Events::Subscription>& into) {
    using P = AdsProviderBase;
    into.push_back(P::OnRewardedVideoAdOpenedEvent.Subscribe([this] { OnRewardedVideoAdOpened(); }));
    into.push_back(P::OnRewardedVideoAdRewardedEvent.Subscribe(
        [this](const AdPlacement& placement) { OnRewardedVideoAdRewarded(placement); }));
    into.push_back(P::OnRewardedVideoAvailabilityChangedEvent.Subscribe(
        [this](bool available) { OnRewardedVideoAvailabilityChanged(available); }));
    into.push_back(P::OnRewardedVideoAdClosedEvent.Subscribe([this] { OnRewardedVideoAdClosed(); }));
    // Started and ended carry no decision in this flow; the outcome rests on rewarded, closed,
    // failed and skipped.
    into.push_back(P::OnRewardedVideoAdStartedEvent.Subscribe([] {}));
    into.push_back(P::OnRewardedVideoAdEndedEvent.Subscribe([] {}));
    into.push_back(P::OnRewardedVideoAdShowFailedEvent.Subscribe(
        [this](int errorCode, const std::string& error) { OnRewardedVideoAdShowFailed(errorCode, error); }));
    into.push_back(P::OnRewardedVideoAdClickedEvent.Subscribe(
        [this](const AdPlacement& placement) { OnRewardedVideoAdClicked(placement); }));
    into.push_back(P::OnRewardedVideoAdSkippedEvent.Subscribe([this] { OnRewardedVideoAdSkipped(); }));

    into.push_back(P::OnPlayableVideoAdStartedEvent.Subscribe([this] { OnPlayableVideoAdStarted(); }));
    into.push_back(P::OnPlayableVideoAdClosedEvent.Subscribe([this] { OnPlayableVideoAdClosed(); }));
    into.push_back(P::OnPlayableVideoAdRewardedEvent.Subscribe(
        [this](const AdPlacement& placement) { OnPlayableVideoAdRewarded(placement); }));
    into.push_back(P::OnPlayableVideoAdClickedEvent.Subscribe([](const AdPlacement&) {}));
    into.push_back(P::OnPlayableVideoAdShowFailedEvent.Subscribe(
        [this](int errorCode, const std::string& error) { OnPlayableVideoAdShowFailed(errorCode, error); }));
}

// Gives an empty name when there is no rewards provider, so the advert records can still be built.
std::string AdsRewardedVideo::ProviderName() const {
    const AdsProviderBase* provider = m_manager.GetRewardsAdsProvider();
    return provider == nullptr ? std::string() : provider->GetProviderName();
}

// ---- requests ----

bool AdsRewardedVideo::CanShowUserRequestedAd(const std::string& location) const {
    AdsProviderBase* provider = m_manager.GetRewardsAdsProvider();
    return provider != nullptr && provider->IsRewardedVideoAvailable(location);
}

// Without a provider the new request fails before anything is touched, so a request already
// pending keeps its location, flags and callback.
void AdsRewardedVideo::ShowUserRequestedAd(const std::string& location, std::function<void(VideoResult)> onFinish) {
    AdsProviderBase* provider = m_manager.GetRewardsAdsProvider();
    if (provider == nullptr) {
        Invoke(onFinish, VideoResult::Failed, "rewarded video");
        return;
    }
    // This has to come before the location is overwritten, because the replaced request's skip
    // events still name the old one.
    EndReplacedRequest();
    m_currentAdRewardLocation = location;
    Reports::SendLocationEvent(Events::AD_REWARD_DISPLAYED, location);
    // A wait can outlive its request, for example when the network reports a skip after the close.
    // Left running, it would cut short the wait of the new video.
    StopSkippedWait();
    m_rewardAdClosed = false;
    m_rewardAdRewarded = false;

    m_manager.SetAdStarted(true);
    // The callback is stored before the provider is called because the provider may report a
    // result from inside ShowRewardedVideo, and that result must find it.
    m_userRequestedVideoCallback = std::move(onFinish);
    AdsManager::RaiseGuarded("AdStartedShow", [] { AdEvents::SendAdStartedShowEvent(); });
    provider->ShowRewardedVideo(location);
    // A network that failed inside the call has already reported.
    if (m_userRequestedVideoCallback) ShowRewardAdBlocker();
}

// A request still pending when a new one comes is ended first: a closed
// video waiting for its reward counts as skipped, anything else failed.
void AdsRewardedVideo::EndReplacedRequest() {
    // All three conditions describe a closed video still waiting for its reward. The wait is
    // stopped here because EndSkipped does not stop it itself.
    if (m_skippedWaitRoutine && m_rewardAdClosed && m_userRequestedVideoCallback) {
        StopSkippedWait();
        EndSkipped();
        return;
    }
    if (!m_userRequestedVideoCallback) return;
    RemoveRewardAdBlocker();
    ReportFailure(VideoResult::Failed);
}

// Asks the provider again for the same location and leaves the callback and flags alone, so the
// retry belongs to the request already pending. It does nothing without a provider or before a
// first request has set a location.
void AdsRewardedVideo::RetryRewardVideo() {
    AdsProviderBase* provider = m_manager.GetRewardsAdsProvider();
    if (provider == nullptr || m_currentAdRewardLocation.empty()) return;
    provider->ShowRewardedVideo(m_currentAdRewardLocation);
}

// Ends the pending request as Failed. The started mark is cleared and the failed-show event raised
// even if no callback is waiting.
void AdsRewardedVideo::KillRewardAdBlocker() {
    RemoveRewardAdBlocker();
    ReportFailure(VideoResult::Failed);
}

// ---- the network's notifications ----

void AdsRewardedVideo::OnRewardedVideoAdOpened() {
    // Once the video is open the blocker has no more to cover, so it goes before the shown record
    // is sent.
    m_manager.SetAdStarted(true);
    RemoveRewardAdBlocker();
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionShown);
}

void AdsRewardedVideo::OnRewardedVideoAvailabilityChanged(bool available) {
    AdEvents::SendRewardAdAvailabilityEvent(available);
}

// The reward finishes the request only if the close came first. Otherwise it is just noted: reward
// then close leaves m_rewardAdRewarded true for OnRewardedVideoAdClosed, while close then reward
// finishes here.
void AdsRewardedVideo::OnRewardedVideoAdRewarded(const AdPlacement& /*placement*/) {
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionRewarded);
    Reports::SendLocationEvent(Events::AD_REWARD_REWARDED, m_currentAdRewardLocation);
    if (m_rewardAdClosed) {
        FinishRewardAd();
    } else {
        m_rewardAdRewarded = true;
    }
}

void AdsRewardedVideo::OnRewardedVideoAdClosed() {
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionClosed);
    Reports::SendLocationEvent(Events::AD_REWARD_CLOSED, m_currentAdRewardLocation);
    if (m_rewardAdRewarded) {
        FinishRewardAd();
        return;
    }
    // No reward yet, so the request stays open for REWARD_FAILED_WAIT seconds. A reward in that
    // time ends it as Finished; otherwise OnSkippedWaitOver ends it as Skipped. An earlier wait is
    // stopped first so that one handle stands for one running wait.
    m_rewardAdClosed = true;
    StopSkippedWait();
    m_skippedWaitRoutine = TBCore::Utils::RoutineHelper::Instance()->Run(
        SkippedWaitRoutine(platform::Ref<AdsManager>(m_manager), this));
}

void AdsRewardedVideo::OnRewardedVideoAdShowFailed(int errorCode, const std::string& error) {
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionFailed);
    // The message joins code and text without a separator: code 7 with "no fill" is sent as "7no
    // fill".
    Reports::SendLocationEvent(Events::AD_REWARD_FAILED, m_currentAdRewardLocation, Params::MESSAGE,
                               std::to_string(errorCode) + error);
    // A missing connection ends the request at once, without giving the blocker a chance to retry.
    if (errorCode == AdsManager::ERROR_CODE_NO_INTERNET) {
        RemoveRewardAdBlocker();
        ReportFailure(VideoResult::FailedNoInternet);
        return;
    }
    // While a blocker is up, a failure need not be final: the callback stays stored and a later
    // notification or KillRewardAdBlocker ends the request. With no blocker, or one that is
    // finished, the failure is reported now.
    if (TBCore::UI::RewardAdBlocker* blocker = m_rewardAdBlocker.Get()) {
        blocker->AdShowFailed();
        // The blocker retries, or gives up later through KillRewardAdBlocker.
        if (!blocker->IsFinished()) return;
        RemoveRewardAdBlocker();
    }
    ReportFailure(VideoResult::Failed);
}

void AdsRewardedVideo::OnRewardedVideoAdClicked(const AdPlacement& /*placement*/) {
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionClicked);
}

// A network that says itself that the video was skipped.
void AdsRewardedVideo::OnRewardedVideoAdSkipped() {
    Reports::AddSchema<AdRewardSchema>(ProviderName(), &AdSchema::SetInteractionSkipped);
    // Clearing the closed flag also disarms a skip wait that may still be running, since
    // OnSkippedWaitOver acts only while it is set. The same request is therefore not ended a
    // second time.
    m_rewardAdRewarded = false;
    m_rewardAdClosed = false;
    CallRewardCallback(VideoResult::Skipped);
    Reports::SendLocationEvent(Events::AD_REWARD_SKIPPED, m_currentAdRewardLocation);
    const std::string location = m_currentAdRewardLocation;
    AdsManager::RaiseGuarded("RewardAdShown", [&location] { AdEvents::SendRewardAdShownEvent(location); });
    AdsManager::RaiseGuarded("AdShown", [&location] { AdEvents::SendAdShownEvent(location); });
    m_manager.SetAdStarted(false);
}

// ---- endings ----

void AdsRewardedVideo::FinishRewardAd() {
    // The copy keeps both events on the finished video's location, even if a listener starts
    // another request and changes the field.
    const std::string location = m_currentAdRewardLocation;
    AdsManager::RaiseGuarded("RewardAdShown", [&location] { AdEvents::SendRewardAdShownEvent(location); });
    AdsManager::RaiseGuarded("AdShown", [&location] { AdEvents::SendAdShownEvent(location); });
    // The state is reset and the wait stopped before the callback runs. A callback that
    // immediately requests another video then starts from cleared flags, and nothing here undoes
    // its started mark afterwards.
    m_manager.SetAdStarted(false);
    m_rewardAdClosed = false;
    m_rewardAdRewarded = false;
    StopSkippedWait();
    CallRewardCallback(VideoResult::Finished);
}

// The weak reference is tested before self is used: the manager owns this object, so a living
// manager means that self can be used.
platform::Routine AdsRewardedVideo::SkippedWaitRoutine(platform::Ref<AdsManager> manager, AdsRewardedVideo* self) {
    co_await platform::WaitForSecondsRealtime{AdsManager::REWARD_FAILED_WAIT};
    if (manager) self->OnSkippedWaitOver();
}

void AdsRewardedVideo::OnSkippedWaitOver() {
    // The routine is at its last step, so the handle is emptied first; StopSkippedWait then has
    // nothing to stop. The check below leaves a request alone that was finished or failed in the
    // meantime.
    m_skippedWaitRoutine = {};
    if (m_rewardAdClosed && m_userRequestedVideoCallback) EndSkipped();
}

// The closed video's reward did not come.
void AdsRewardedVideo::EndSkipped() {
    // Taken before the callback, which may start a new request and overwrite the field; the events
    // below must name the skipped video.
    const std::string location = m_currentAdRewardLocation;
    m_rewardAdRewarded = false;
    m_rewardAdClosed = false;
    CallRewardCallback(VideoResult::Skipped);
    AdsManager::RaiseGuarded("RewardAdSkipped", [&location] { AdEvents::SendRewardAdSkipped(location); });
    AdsManager::RaiseGuarded("AdShown", [&location] { AdEvents::SendAdShownEvent(location); });
    Reports::SendLocationEvent(Events::AD_REWARD_SKIPPED, location);
    m_manager.SetAdStarted(false);
}

// Leaves the blocker to its callers, each of which has removed it or found none before coming
// here.
void AdsRewardedVideo::ReportFailure(VideoResult result) {
    CallRewardCallback(result);
    m_manager.SetAdStarted(false);
    AdsManager::RaiseGuarded("AdFailedShow", [] { AdEvents::SendAdFailedShowEvent(); });
}

// The callback leaves its field before it runs, so a request it makes is a
// new one and never ends this one twice.
void AdsRewardedVideo::CallRewardCallback(VideoResult result) {
    std::function<void(VideoResult)> callback = std::move(m_userRequestedVideoCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // other methods test this field to see whether a request is pending.
    m_userRequestedVideoCallback = nullptr;
    Invoke(callback, result, "rewarded video");
}

// Can be called at any time: an empty handle returns at once, and the handle is cleared even when
// the carrier is already gone.
void AdsRewardedVideo::StopSkippedWait() {
    if (!m_skippedWaitRoutine) return;
    if (auto* carrier = TBCore::Utils::RoutineHelper::Instance()) carrier->Stop(m_skippedWaitRoutine);
    m_skippedWaitRoutine = {};
}

// ---- the reward-advert blocker ----

void AdsRewardedVideo::ShowRewardAdBlocker() {
    // The blocker is optional. It needs the setting, a delegate that names a popup and a popup
    // that opens; if one is missing, the request goes on without it.
    if (!RewardAdBlockerEnabled()) return;
    const AdsManager::IDelegate* del = m_manager.GetDelegate();
    const std::optional<std::string> path = del == nullptr ? std::nullopt : del->GetRewardAdBlocker();
    if (!path) return;
    // The field holds one blocker, so an earlier one is destroyed before the reference to it is
    // replaced.
    RemoveRewardAdBlocker();
    auto* blocker = TBCore::UI::PopUpBase::ShowPopup<TBCore::UI::RewardAdBlocker>(*path, nullptr);
    if (blocker == nullptr) return;
    blocker->Init(&m_manager);
    m_rewardAdBlocker = platform::Ref<TBCore::UI::RewardAdBlocker>(*blocker);
}

void AdsRewardedVideo::RemoveRewardAdBlocker() {
    if (TBCore::UI::RewardAdBlocker* blocker = m_rewardAdBlocker.Get()) {
        // Init gets null in place of the manager that ShowRewardAdBlocker passed, before the
        // object is destroyed.
        blocker->Init(nullptr);
        platform::Destroy(blocker->GetGameObject());
    }
    m_rewardAdBlocker = {};
}

// ---- playable adverts ----

bool AdsRewardedVideo::CanShowPlayableAd(const std::string& location) const {
    AdsProviderBase* provider = m_manager.GetPlayableAdsProvider();
    return provider != nullptr && provider->IsPlayableVideoAvailable(location);
}

// The callback and location are stored before the provider is called, so a notification raised
// inside the call finds them.
void AdsRewardedVideo::ShowPlayableAd(std::function<void(VideoResult)> onFinish, const std::string& location) {
    AdsProviderBase* provider = m_manager.GetPlayableAdsProvider();
    if (provider == nullptr) {
        Invoke(onFinish, VideoResult::Failed, "playable");
        return;
    }
    m_currentPlayableAdLocation = location;
    Reports::SendLocationEvent(Events::AD_PLAYABLE_DISPLAYED, location);
    m_manager.SetAdStarted(true);
    m_playableAdVideoCallback = std::move(onFinish);
    AdsManager::RaiseGuarded("AdStartedShow", [] { AdEvents::SendAdStartedShowEvent(); });
    provider->ShowPlayableVideo(location);
}

void AdsRewardedVideo::OnPlayableVideoAdStarted() { m_manager.SetAdStarted(true); }

void AdsRewardedVideo::OnPlayableVideoAdRewarded(const AdPlacement& /*placement*/) {
    Reports::SendLocationEvent(Events::AD_PLAYABLE_REWARDED, m_currentPlayableAdLocation);
    m_playableAdRewarded = true;
}

void AdsRewardedVideo::OnPlayableVideoAdClosed() {
    // Cleared before the callback, so a playable advert started from it keeps its own started
    // mark.
    m_manager.SetAdStarted(false);
    Reports::SendLocationEvent(Events::AD_PLAYABLE_CLOSED, m_currentPlayableAdLocation);
    // The flag is read and reset before the callback, so the next playable starts unrewarded.
    // There is no wait as for rewarded videos: a close with no reward noted gives Failed at once,
    // not Skipped.
    const bool rewarded = m_playableAdRewarded;
    m_playableAdRewarded = false;
    CallPlayableCallback(rewarded ? VideoResult::Finished : VideoResult::Failed);
    const std::string location = m_currentPlayableAdLocation;
    AdsManager::RaiseGuarded("PlayableAdShown", [] { AdEvents::SendPlayableAdShownEvent(); });
    AdsManager::RaiseGuarded("AdShown", [&location] { AdEvents::SendAdShownEvent(location); });
}

void AdsRewardedVideo::OnPlayableVideoAdShowFailed(int errorCode, const std::string& error) {
    Reports::SendLocationEvent(Events::AD_PLAYABLE_FAILED, m_currentPlayableAdLocation, Params::MESSAGE,
                               std::to_string(errorCode) + error);
    // The no-connection code keeps its own result. A playable failure is final here, with no
    // blocker and no retry.
    CallPlayableCallback(errorCode == AdsManager::ERROR_CODE_NO_INTERNET ? VideoResult::FailedNoInternet
                                                                         : VideoResult::Failed);
    AdsManager::RaiseGuarded("AdFailedShow", [] { AdEvents::SendAdFailedShowEvent(); });
    m_manager.SetAdStarted(false);
}

// Empties the field before the call, as CallRewardCallback does, so a playable requested from the
// callback keeps the callback it stores.
void AdsRewardedVideo::CallPlayableCallback(VideoResult result) {
    std::function<void(VideoResult)> callback = std::move(m_playableAdVideoCallback);
    m_playableAdVideoCallback = nullptr;
    Invoke(callback, result, "playable");
}

}  // namespace TBAds::Ads
