/*
 * Sends sounds to channels by index and turns the player's two switches into one mixer snapshot.
 * Start-up runs in a fixed order: advert events, channels, saved switches, then the snapshot those
 * switches imply. Muting for an advert changes the snapshot and leaves the switches alone, so the
 * right mix can be worked out again afterwards. Snapshots are fetched from the delegate at each
 * change, through a check that its scene object still exists.
 */
#include "core/audio/AudioManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/behaviours/RoutineHelper.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Routine.h"
#include "platform/frame/Time.h"

namespace TBAudio {

namespace {

using TBCore::SaveData::BucketAudio;

// A group called "Music" at index 1 gives "Music Channel (1)".
std::string ChannelObjectName(const platform::AudioMixerGroup& group, size_t index) {
    return group.GetName() + " Channel (" + std::to_string(index) + ")";
}

platform::Routine FadeVolume(platform::Ref<platform::AudioSource> source, float volume, float time) {
    if (!source) co_return;
    const float start = source->GetVolume();
    float t = 0.0f;
    while (t < time) {
        t += platform::Time::deltaTime();
        if (!source) co_return;
        // The last frame usually runs past the end: 2.1 of 2 seconds would give 1.05, and the cap
        // keeps the volume from overshooting its target.
        source->SetVolume(start + (volume - start) * std::min(t / time, 1.0f));
        co_await platform::NextFrame{};
    }
    if (source) source->SetVolume(volume);
}

}  // namespace

void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    // A raw pointer cannot tell that its object is gone, so a delegate that is also a scene object
    // is tracked through a Ref as well. Any other delegate has no such check and must stay alive
    // as long as the manager uses it.
    auto* object = dynamic_cast<platform::Object*>(del);
    m_delegateIsObject = object != nullptr;
    m_delegateObject.Reset(object);
    // Comes before the null check, so the events are subscribed even without a delegate; their
    // handlers then find none and do nothing. Each call adds subscriptions and channels to the
    // lists, so this is to be run once.
    SubscribeToAdEvents();
    if (del == nullptr) return;
    CreateChannels(*del);
    // Has to come before the snapshot is chosen, or the defaults would be applied in place of the
    // player's saved choice.
    LoadSwitches();
    UpdateChannels();
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    // CHANNEL_ONESHOT, which is -1, ends up here. Just the clip is used on this path: delay,
    // looping, pitch and callback have no effect.
    if (channel < 0 || channel >= GetChannelCount()) {
        PlayClipAtPoint(clipRef, platform::Vector3::Zero());
        return;
    }
    // A channel inside the list whose object was destroyed plays nothing; it does not fall back to
    // a free sound.
    if (AudioChannel* target = GetChannel(channel)) {
        target->Play(clipRef, delay, force, looping, std::move(callback), pitch);
    }
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (channel < 0 || channel >= GetChannelCount()) {
        PlayClipAtPoint(clip, platform::Vector3::Zero());
        return;
    }
    if (AudioChannel* target = GetChannel(channel)) target->PlayOneShot(clip, volume, pitch);
}

void AudioManager::Stop(int channel) {
    if (AudioChannel* target = GetChannel(channel)) target->Stop();
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* target = GetChannel(channel);
    if (target == nullptr || target->GetAudioSource() == nullptr) return;
    platform::AudioSource& source = *target->GetAudioSource();
    if (time <= 0.0f) {
        source.SetVolume(volume);
        return;
    }
    // The manager is no behaviour and cannot run a routine itself, so the fade runs on this shared
    // helper.
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    // While quitting there is no carrier any more: the fade ends at once.
    if (carrier == nullptr) {
        source.SetVolume(volume);
        return;
    }
    carrier->Run(FadeVolume(&source, volume, time));
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    UpdateChannels();
    SaveSwitches();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateChannels();
    SaveSwitches();
}

const AudioSoundList* AudioManager::GetAudioSoundList() const {
    IDelegate* del = Delegate();
    return del == nullptr ? nullptr : del->GetAudioSoundList();
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, platform::Vector3 /*position*/) {
    if (clip.audioClip == nullptr) return;
    platform::AudioSource::PlayClipAtPoint(clip.audioClip, platform::Vector3::Zero(), 1.0f);
}

AudioChannel* AudioManager::GetChannel(int channel) const {
    if (channel < 0 || channel >= GetChannelCount()) return nullptr;
    return m_channels[static_cast<size_t>(channel)].Get();
}

// ---- start-up ----

void AudioManager::SubscribeToAdEvents() {
    using TBAds::Ads::AdEvents;
    // The handlers capture this, so their subscriptions are kept in the manager. Both the shown
    // and the failed event bring the sound back, since an advert that fails after the mute would
    // otherwise leave the game silent.
    m_adSubscriptions.push_back(AdEvents::AdStartedShow.Subscribe([this] { MuteForAdvert(); }));
    m_adSubscriptions.push_back(AdEvents::AdShown.Subscribe([this](const std::string&) { UpdateChannels(); }));
    m_adSubscriptions.push_back(AdEvents::AdFailedShow.Subscribe([this] { UpdateChannels(); }));
}

void AudioManager::CreateChannels(IDelegate& del) {
    const std::shared_ptr<platform::AudioMixer> mixer = del.GetAudioMixer();
    if (mixer == nullptr) return;
    const auto groups = mixer->FindMatchingGroups("");
    for (size_t i = 0; i < groups.size(); ++i) {
        platform::GameObject& object = platform::GameObject::Create(ChannelObjectName(*groups[i], i));
        // The list is filled once, at start-up, so the channels must outlast the scene they were
        // made in.
        platform::DontDestroyOnLoad(object);
        auto& channel = object.AddComponent<AudioChannel>();
        channel.Init(groups[i]);
        // Appended in group order, so a channel's index equals its group's index, which the
        // CHANNEL constants rely on.
        m_channels.emplace_back(&channel);
    }
}

// ---- the switches ----

void AudioManager::LoadSwitches() {
    TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    if (core == nullptr) return;
    // With nothing saved yet the default of 1 leaves the switch on; a stored number other than 1
    // reads as off.
    m_musicEnabled = core->GetInt(BucketAudio::MUSIC_ENABLED, 1) == 1;
    m_sfxEnabled = core->GetInt(BucketAudio::SFX_ENABLED, 1) == 1;
}

void AudioManager::SaveSwitches() const {
    TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    if (core == nullptr) return;
    core->SetBool(BucketAudio::MUSIC_ENABLED, m_musicEnabled);
    core->SetBool(BucketAudio::SFX_ENABLED, m_sfxEnabled);
}

// ---- snapshots ----

void AudioManager::UpdateChannels() {
    IDelegate* del = Delegate();
    if (del == nullptr) return;
    // The four cases cover each pairing of the switches: music off with effects on, for example,
    // picks the effects snapshot.
    if (m_musicEnabled && m_sfxEnabled) {
        TransitionTo(del->GetAllSnapshot());
    } else if (m_musicEnabled) {
        TransitionTo(del->GetMusicSnapshot());
    } else if (m_sfxEnabled) {
        TransitionTo(del->GetSFXSnapshot());
    } else {
        TransitionTo(del->GetNoneSnapshot());
    }
}

void AudioManager::MuteForAdvert() {
    if (IDelegate* del = Delegate()) TransitionTo(del->GetNoneSnapshot());
}

void AudioManager::TransitionTo(const std::shared_ptr<platform::AudioMixerSnapshot>& snapshot) {
    // A time of 0 asks for the change at once. When the delegate has no such snapshot, the mix
    // stays as it was.
    if (snapshot != nullptr) snapshot->TransitionTo(0.0f);
}

AudioManager::IDelegate* AudioManager::Delegate() const {
    if (m_delegateIsObject && m_delegateObject == nullptr) return nullptr;
    return m_delegate;
}

}  // namespace TBAudio
