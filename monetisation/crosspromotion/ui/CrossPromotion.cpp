/*
 * Plays a location's adverts as a chain of frame routines. PlayAd stores the callbacks and
 * PlayAdInternal picks a video, a static picture or a timed pause; the routine it starts ends in
 * the played callback and CheckWhatPlayNext, which either stops or starts the next play. A video
 * that is not ready in time falls back to the picture, and a picture that cannot be had ends the
 * chain with the error callback. The loop counter decides whether the same advert comes again or
 * the location's index moves on, and a play hold keeps the location's record unchanged meanwhile.
 */
#include "monetisation/crosspromotion/ui/CrossPromotion.h"

#include <algorithm>
#include <utility>

#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/webimages/WebImage.h"
#include "monetisation/ads/AdEvents.h"
#include "monetisation/crosspromotion/CrossPromotionLocation.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "server/requests/CrossPromotionAd.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "platform/frame/Time.h"
#include "platform/objects/Lifetime.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"

namespace TBCrossPromotion::UI {

namespace {

bool IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

}  // namespace

// The location, callbacks, player, hold and subscriptions keep their defaults. The hold is
// move-only, so a defaulted copy constructor would be deleted.
CrossPromotion::CrossPromotion(const CrossPromotion& other)
    : Cloneable(other),
      m_image(other.m_image),
      m_visualContainer(other.m_visualContainer),
      m_loadingSpinner(other.m_loadingSpinner),
      m_visualDependencies(other.m_visualDependencies) {}

void CrossPromotion::Awake() {
    m_onAdStartedShow = TBAds::Ads::AdEvents::AdStartedShow.Subscribe([this] { Mute(true); });
    m_onAdShown = TBAds::Ads::AdEvents::AdShown.Subscribe([this](const std::string&) { Mute(false); });
}

void CrossPromotion::OnDisable() {
    // A stopped routine never reaches CheckWhatPlayNext, so the hold has to be released here, or
    // the location would go on waiting with a newer record.
    StopAllRoutines();
    SetPlaying(false);
}

void CrossPromotion::OnDestroy() {
    BaseBehaviour::OnDestroy();
    m_onAdStartedShow.Unsubscribe();
    m_onAdShown.Unsubscribe();
    SetPlaying(false);
}

void CrossPromotion::Initialize(CrossPromotionLocationPtr location, std::vector<VisualDependency> visualDependencies) {
    SetLocation(std::move(location));
    m_visualDependencies = std::move(visualDependencies);
}

void CrossPromotion::SetLocation(CrossPromotionLocationPtr location) {
    // Ends the hold on the old location before the pointer changes. With the playing flag left
    // set, the next SetPlaying(true) would return early and the new location would never be held.
    SetPlaying(false);
    m_adLocation = std::move(location);
}

// The callbacks of an advert that cannot play run while the widget's object
// still stands, so a host that reads or removes it in its callback finds it.
void CrossPromotion::PlayAd(std::function<void()> videoPlayedCallback, std::function<void()> videoErrorCallback,
                            bool continuedPlay) {
    if (IsOnline() && m_adLocation != nullptr && m_adLocation->CanShow()) {
        m_videoPlayedCallback = std::move(videoPlayedCallback);
        m_videoErrorCallback = std::move(videoErrorCallback);
        m_continuedPlay = continuedPlay;
        PlayAdInternal(false);
        return;
    }
    const platform::Ref<CrossPromotion> self(this);
    if (m_visualContainer) Hide();
    if (videoPlayedCallback) videoPlayedCallback();
    if (videoErrorCallback) videoErrorCallback();
    if (self && !self->m_visualContainer) platform::Destroy(self->GetGameObject());
}

// A replay is a further loop of the same advert: it leaves the container visible and keeps the
// picture already loaded. A first play hides everything until its video or picture is ready.
void CrossPromotion::PlayAdInternal(bool replay) {
    if (!m_adLocation->IsIndexInLimits()) {
        Hide();
    } else {
        m_adLocation->UpdateAd();
        if (m_adLocation->IsEmptyAd()) {
            Hide();
            // The pause ends like an advert, with the played callback and CheckWhatPlayNext, so
            // continued play moves past an empty slot.
            StartRoutine(WaitTime(m_adLocation->GetTimer()));
            TryCacheNextVideo();
        } else {
            if (!replay) {
                Hide();
                LoadImage();
                TryCacheNextVideo();
            }
            const std::optional<std::string> videoPath = m_adLocation->GetVideoPath();
            if (videoPath.has_value()) {
                StartRoutine(PlayVideo(*videoPath));
            } else {
                StartRoutine(StartStaticAd());
            }
        }
    }
    AfterPlayActions();
}

// The loop counter is the widget's own, so a host made for one showing
// starts the advert's loops afresh.
void CrossPromotion::AfterPlayActions() {
    const int loops = m_adLocation->GetLoopCount();
    // Counts a play when it is started, not when it ends. With a loop count of 2 the counter goes
    // 0, 1, 2, and the third start moves the index and sets it back to 0, so the advert plays
    // three times. A count of 0 plays it once, and a negative count repeats it without moving the
    // index.
    if (m_currentLoopCounter < loops || loops < 0) {
        ++m_currentLoopCounter;
    } else {
        m_adLocation->BumpIndex();
        m_currentLoopCounter = 0;
    }
}

void CrossPromotion::CheckWhatPlayNext() {
    if (!m_continuedPlay) {
        SetPlaying(false);
        return;
    }
    // PlayVideo sets up its sound only when it creates a player, so each continued play starts
    // with a new one. The hold is kept from one advert to the next.
    if (platform::VideoPlayer* player = m_videoPlayer.Get()) platform::DestroyImmediate(*player);
    m_videoPlayer.Reset();
    // A counter other than 0 means that the same advert still has loops to play; 0 means that the
    // index has moved.
    PlayAdInternal(m_currentLoopCounter != 0);
}

void CrossPromotion::LoadImage() {
    m_texture = nullptr;
    const std::optional<std::string> imagePath = m_adLocation->GetImage();
    if (!imagePath.has_value()) {
        m_imageLoading = false;
        return;
    }
    m_imageLoading = true;
    if (m_loadingSpinner) m_loadingSpinner->AddRequest();
    const platform::Ref<CrossPromotion> self(this);
    // The picture is requested even when a video is cached, because PlayVideo falls back to it.
    // The answer may come after the widget has gone, so the callbacks check the reference before
    // they touch a member.
    ImageRequest(
        *imagePath,
        [self](const TBCore::Utils::ServerImage& image) {
            if (!self) return;
            self->m_texture = image.texture;
            self->m_imageLoading = false;
        },
        [self](const std::string&) {
            if (!self) return;
            self->m_texture = nullptr;
            self->m_imageLoading = false;
        },
        nullptr, std::to_string(GetInstanceId()),
        static_cast<float>(::TBCrossPromotion::CrossPromotion::CrossPromotionManager::MaxWaitTime()));
}

void CrossPromotion::LoadImageError() {
    Hide();
    SetPlaying(false);
    if (m_videoErrorCallback) m_videoErrorCallback();
}

void CrossPromotion::StartWaitRoutine() {
    int64_t ms = m_adLocation->GetTimer();
    // An advert without a positive display time uses the time from the settings, also in
    // milliseconds.
    if (ms <= 0) {
        using TBGameSettings::GameSettings::CrossPromotionSettings;
        ms = TBCore::Brolvane::GameSettingsAccess::CurrentGroup(
                 &TBGameSettings::GameSettings::GameSettings::crossPromotionSettings)
                 ->ambientImageBackupDisplayTime;
    }
    StartRoutine(WaitTime(ms));
}

void CrossPromotion::Fade() {
    platform::VideoPlayer* player = m_videoPlayer.Get();
    if (player == nullptr || !m_image) return;
    const auto frames = static_cast<float>(player->GetFrameCount());
    const auto frame = static_cast<float>(player->GetFrame());
    const float k = std::min(frame, frames - frame);
    // Turns the fade time into frames, taking the fixed time step as the length of a video frame.
    // With a step of 0.02 s that is 25 frames, so in a video of 300 frames both frame 10 and frame
    // 290 have k = 10 and alpha 0.4, and frame 150 is opaque.
    const float fadeFrames = FADE_TIME / platform::Time::fixedDeltaTime();
    const float alpha = k < fadeFrames ? std::clamp(k / fadeFrames, 0.0f, 1.0f) : 1.0f;
    platform::Color colour = m_image->GetColor();
    colour.a = alpha;
    m_image->SetColor(colour);
}

void CrossPromotion::ShowTexture(std::shared_ptr<platform::Texture2D> texture, float alpha) {
    if (!m_image) return;
    // White leaves the texture's own colours unchanged, and setting alpha here replaces whatever
    // the last Fade left on the image.
    platform::Color white = platform::Color::White();
    white.a = alpha;
    m_image->SetColor(white);
    m_image->SetTexture(std::move(texture));
}

platform::Routine CrossPromotion::PlayVideo(std::string videoPath) {
    // The hold starts before preparation, so the record cannot change while the video is still
    // loading.
    SetPlaying(true);
    if (!m_videoPlayer) {
        auto& player = GetGameObject().AddComponent<platform::VideoPlayer>();
        player.SetPlayOnAwake(false);
        m_videoPlayer.Reset(&player);
        // A muted location gets no audio source at all, which leaves Mute nothing to act on.
        if (m_adLocation->GetMuted()) {
            player.SetAudioOutputMode(platform::VideoAudioOutputMode::None);
            player.EnableAudioTrack(0, false);
        } else {
            auto& source = GetGameObject().AddComponent<platform::AudioSource>();
            m_audioSource.Reset(&source);
            player.SetAudioOutputMode(platform::VideoAudioOutputMode::AudioSource);
            player.EnableAudioTrack(0, true);
            player.SetTargetAudioSource(0, &source);
        }
    }
    m_videoPlayer->SetUrl(videoPath);
    m_videoPlayer->Prepare();

    const auto maxWait = static_cast<float>(::TBCrossPromotion::CrossPromotion::CrossPromotionManager::MaxWaitTime());
    // Preparing is first looked at in the next frame, so with no wait
    // allowed a video plays only when it is ready by then.
    float waited = 0.0f;
    co_await platform::NextFrame{};
    // The player is tested again after each frame, because it can be destroyed while the routine
    // is suspended.
    while (m_videoPlayer && !m_videoPlayer->IsPrepared()) {
        waited += platform::Time::deltaTime();
        if (waited > maxWait) {
            m_videoPlayer->Stop();
            // The fallback belongs to the same play: the loop counter is not moved a second time.
            StartRoutine(StartStaticAd());
            co_return;
        }
        co_await platform::NextFrame{};
    }
    if (!m_videoPlayer) co_return;

    Show();
    // Continued play starts transparent and lets Fade raise the alpha; a single showing has no
    // fade, so it starts opaque.
    ShowTexture(m_videoPlayer->GetTexture(), m_continuedPlay ? 0.0f : 1.0f);
    if (m_loadingSpinner) m_loadingSpinner->RemoveRequest();
    m_videoPlayer->Play();

    while (m_videoPlayer && m_videoPlayer->IsPlaying()) {
        if (m_continuedPlay) Fade();
        co_await platform::NextFrame{};
    }

    if (platform::AudioSource* source = m_audioSource.Get()) platform::DestroyImmediate(*source);
    m_audioSource.Reset();
    // Runs after each video, so in continued play the host hears of every loop. The hold is still
    // in place during the call.
    if (m_videoPlayedCallback) m_videoPlayedCallback();
    CheckWhatPlayNext();
}

platform::Routine CrossPromotion::StartStaticAd() {
    while (m_imageLoading) co_await platform::NextFrame{};
    if (m_loadingSpinner) m_loadingSpinner->RemoveRequest();
    // No texture means that the advert has no picture address or that the request failed; both end
    // as an error. On a replay the texture of the first play is still here.
    if (m_texture == nullptr) {
        LoadImageError();
        co_return;
    }
    SetPlaying(true);
    Show();
    ShowTexture(m_texture, 1.0f);
    StartWaitRoutine();
}

platform::Routine CrossPromotion::WaitTime(int64_t ms) {
    co_await platform::WaitForSeconds{static_cast<float>(ms) / 1000.0f};
    if (m_videoPlayedCallback) m_videoPlayedCallback();
    CheckWhatPlayNext();
}

void CrossPromotion::PressedAdd() {
    if (TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio()) {
        if (const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList()) {
            audio->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
        }
    }
    // The button sound comes first, so a tap is heard even when there is no location or link to
    // open.
    if (m_adLocation == nullptr) return;
    const std::optional<std::string> url = m_adLocation->GetActionUrl();
    if (url.has_value() && !url->empty()) platform::SystemUrl::OpenURL(*url);
}

void CrossPromotion::Show() {
    if (m_visualContainer) m_visualContainer->SetActive(true);
    for (const VisualDependency& dependency : m_visualDependencies) {
        // A dependency with show set to false works the other way round: it is switched off here
        // and on again by Hide.
        if (dependency.sceneObject) dependency.sceneObject->SetActive(dependency.show);
    }
}

void CrossPromotion::Hide() {
    if (m_visualContainer) m_visualContainer->SetActive(false);
    for (const VisualDependency& dependency : m_visualDependencies) {
        if (dependency.sceneObject) dependency.sceneObject->SetActive(!dependency.show);
    }
}

void CrossPromotion::Mute(bool mute) {
    if (platform::AudioSource* source = m_audioSource.Get()) source->SetMute(mute);
}

bool CrossPromotion::HasVideosToShow() const { return m_adLocation != nullptr && m_adLocation->CanShow(); }

std::string CrossPromotion::GetCurrentAdAnalyticName() const {
    if (m_adLocation == nullptr) return {};
    const auto ad = m_adLocation->GetAd();
    return ad != nullptr ? ad->name.value_or("") : std::string();
}

void CrossPromotion::TryCacheNextVideo() {
    if (m_adLocation != nullptr) m_adLocation->CacheNext();
}

void CrossPromotion::SetPlaying(bool playing) {
    // The flag lets a widget take at most one hold at a time, so repeated calls from the routines,
    // OnDisable and OnDestroy change nothing.
    if (playing == m_holding) return;
    m_holding = playing;
    if (!playing) {
        m_playHold.Release();
    } else if (m_adLocation != nullptr) {
        m_playHold = m_adLocation->HoldForPlay();
    }
}

}  // namespace TBCrossPromotion::UI
