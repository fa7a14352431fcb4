// Shared by the audio suites: the game's clips, mixer and sound list on an
// audio interface, the save store published on the facade (or not), and an
// audio manager made over them and published too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/audio/GameAudio.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/interface/AudioInterface.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/audio/AudioLog.h"
#include "platform/objects/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace audiotest {

using TBAudio::AudioClipReference;
using TBAudio::AudioManager;
using TBCore::Brolvane;
using TBCore::SaveData::BucketAudio;
using TBCore::SaveData::SaveDataManager;

// Frames of 1/8 s add up exactly, so fades and lengths land on frames.
constexpr float FRAME = 0.125f;

// A store loaded from the player preferences as they are now.
inline std::shared_ptr<SaveDataManager> LoadStore() {
    auto store = std::make_shared<SaveDataManager>();
    store->Initialise(nullptr);
    return store;
}

inline void PublishCore(std::shared_ptr<SaveDataManager> store) {
    Brolvane::InitialiseCoreBrolvane(std::move(store), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A clip of its own, so a test can tell plays apart by name.
inline AudioClipReference MakeClip(const std::string& name, float length, float volume = 1.0f) {
    return {std::make_shared<const platform::AudioClip>(name, length), volume};
}

inline std::vector<platform::AudioEvent> EventsOf(platform::AudioEvent::Kind kind) {
    std::vector<platform::AudioEvent> found;
    for (const auto& event : platform::AudioLog::GetEvents()) {
        if (event.kind == kind) found.push_back(event);
    }
    return found;
}

class AudioWorld {
public:
    struct Options {
        bool withSaveStore = true;
        bool withDelegate = true;
        // Off to keep what an earlier run saved in the preferences.
        bool freshStorage = true;
    };

    AudioWorld() : AudioWorld(Options{}) {}
    explicit AudioWorld(Options options) : m_engine(FRAME) {
        if (options.freshStorage) testsupport::UseMemoryStorage();
        platform::AudioLog::Clear();
        Content::GameAudio::RegisterClips();
        m_interface = &platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
        Content::GameAudio::Fill(*m_interface);
        if (options.withSaveStore) {
            m_store = LoadStore();
            PublishCore(m_store);
        }
        m_withDelegate = options.withDelegate;
    }

    // Made on first use, so a test can save switches before it starts.
    AudioManager& Manager() {
        if (m_manager == nullptr) {
            m_manager = std::make_shared<AudioManager>();
            m_manager->Initialise(m_withDelegate ? m_interface : nullptr);
            Brolvane::InitialiseAudioBrolvane(m_manager);
        }
        return *m_manager;
    }
    Brolvane::AudioAccess& Access() {
        Manager();
        return *Brolvane::Audio();
    }
    platform::AudioSource& Source(int channel) { return *Manager().GetChannel(channel)->GetAudioSource(); }
    float Audible(int channel) { return Source(channel).GetAudibleVolume(); }
    std::string CurrentSnapshot() const {
        auto snapshot = m_interface->m_audioMixer->GetCurrentSnapshot();
        return snapshot ? snapshot->GetName() : "";
    }

    testsupport::TestEngine m_engine;
    std::shared_ptr<SaveDataManager> m_store;
    TBAudio::Interface::AudioInterface* m_interface = nullptr;

private:
    bool m_withDelegate = true;
    std::shared_ptr<AudioManager> m_manager;
};

}  // namespace audiotest
