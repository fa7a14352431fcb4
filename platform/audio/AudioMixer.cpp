/*
 * Works out volumes when asked instead of updating them each frame: a fade is stored as two end
 * values, a start time and a length, and GetVolume computes the point reached from the real-time
 * clock. A snapshot starts such a fade on every group of its mixer. The mixer owns its groups and
 * snapshots and never removes one, which keeps the raw pointers between them valid while it lives.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/frame/Log.h"
#include "platform/render/Math.h"
#include "platform/frame/Time.h"

namespace platform {

namespace {

double Now() { return Time::realtimeSinceStartupAsDouble(); }

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

// ---- groups ----

AudioMixerGroup::AudioMixerGroup(AudioMixerKey, AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
    : m_mixer(&mixer),
      m_name(std::move(name)),
      m_path(parent ? parent->m_path + "/" + m_name : m_name),
      m_parent(parent) {}

float AudioMixerGroup::GetVolume() const {
    // No fade is set, either from the start or after an immediate change; returning here also
    // avoids dividing by zero.
    if (m_fadeSeconds <= 0.0) return m_to;
    const double progress = (Now() - m_fadeStart) / m_fadeSeconds;
    if (progress >= 1.0) return m_to;
    // Half a second into a 2-second fade from 1 to 0, progress is 0.25 and the volume 0.75. The
    // lower bound holds the start value if the clock reads before the start.
    return Mathf::LerpUnclamped(m_from, m_to, static_cast<float>(std::max(progress, 0.0)));
}

void AudioMixerGroup::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("AudioMixerGroup '" + m_path + "': volume that is not finite ignored");
        return;
    }
    FadeTo(volume, 0.0f);
}

float AudioMixerGroup::GetEffectiveVolume() const {
    // A group at 0.5 under a master at 0.5 gives 0.25.
    float volume = GetVolume();
    for (const AudioMixerGroup* group = m_parent; group != nullptr; group = group->m_parent) {
        volume *= group->GetVolume();
    }
    return volume;
}

void AudioMixerGroup::FadeTo(float volume, float seconds) {
    // Has to come first, since GetVolume reads the fields set below. A fade interrupted at 0.75
    // goes on from 0.75 without a jump.
    m_from = GetVolume();
    m_to = Mathf::Clamp01(volume);
    m_fadeStart = Now();
    // A length that is negative, zero or not finite becomes 0, which makes the change immediate.
    m_fadeSeconds = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
}

// ---- snapshots ----

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixerKey, AudioMixer& mixer, std::string name, std::map<std::string, float> groupVolumes)
    : m_mixer(&mixer), m_name(std::move(name)) {
    for (auto& [group, volume] : groupVolumes) {
        // A volume that is not finite becomes 1, the same as for a group the snapshot does not
        // name.
        m_volumes.emplace(group, std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f);
    }
}

float AudioMixerSnapshot::GetVolume(const AudioMixerGroup& group) const {
    // Matched by name and not by path, so groups of the same name in different branches get the
    // same volume.
    const auto found = m_volumes.find(group.GetName());
    return found == m_volumes.end() ? 1.0f : found->second;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    for (const auto& group : m_mixer->m_groups) group->FadeTo(GetVolume(*group), timeToReach);
    m_mixer->m_currentSnapshot = this;
}

// ---- the mixer ----

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // make_shared needs a public constructor; the Key parameter is of a private type that outside
    // code cannot name.
    return std::make_shared<AudioMixer>(Key{}, std::move(name));
}

AudioMixer::AudioMixer(Key, std::string name) : m_name(std::move(name)) {}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    // Checked before anything is added, so a refused call leaves the mixer as it was.
    if (parent != nullptr && &parent->GetAudioMixer() != this) {
        throw std::invalid_argument("AudioMixer '" + m_name + "': parent group '" + parent->GetPath() +
                                    "' belongs to another mixer");
    }
    AudioMixerGroup* nestUnder = parent;
    // With "Master" added first, "Music" added without a parent gets the path "Master/Music". The
    // first group finds the list empty and stays at the root.
    if (nestUnder == nullptr && !m_groups.empty()) nestUnder = m_groups.front().get();
    m_groups.push_back(std::make_unique<AudioMixerGroup>(AudioMixerKey{}, *this, std::move(name), nestUnder));
    // The pointer shares the mixer's reference count but points at the group, so holding the group
    // keeps the mixer alive. Growth of the vector moves the unique_ptrs, not the groups.
    return {shared_from_this(), m_groups.back().get()};
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name,
                                                             std::map<std::string, float> groupVolumes) {
    m_snapshots.push_back(
        std::make_unique<AudioMixerSnapshot>(AudioMixerKey{}, *this, std::move(name), std::move(groupVolumes)));
    return {shared_from_this(), m_snapshots.back().get()};
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    const std::string wanted = Lower(subPath);
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& group : m_groups) {
        // The whole path is searched, so a group's name also finds the groups nested below it:
        // "music" matches both "Master/Music" and a child of it.
        if (Lower(group->GetPath()).find(wanted) == std::string::npos) continue;
        found.emplace_back(shared_from_this(), group.get());
    }
    return found;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) {
    for (const auto& snapshot : m_snapshots) {
        // Exact and case-sensitive, unlike the group search; of two snapshots with the same name,
        // the one added first is found.
        if (snapshot->GetName() == name) {
            return {shared_from_this(), snapshot.get()};
        }
    }
    return nullptr;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::GetCurrentSnapshot() {
    if (m_currentSnapshot == nullptr) return nullptr;
    return {shared_from_this(), m_currentSnapshot};
}

}  // namespace platform
