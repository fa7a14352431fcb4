// The audio mixer: a tree of groups that sources are routed into, each with a
// volume, and snapshots that hold a volume per group and move the mixer to
// them over time. Mixers are content, shared by whoever holds them; a group or
// snapshot handed out keeps its mixer alive.
//
// Volumes are linear, 0 (silent) to 1 (full). Transitions run on real time,
// as a device's audio does: a frozen time scale does not freeze the mix.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioMixer;

// Lets only the mixer make its groups and snapshots.
class AudioMixerKey {
    friend class AudioMixer;
    AudioMixerKey() = default;
};

class AudioMixerGroup {
public:
    const std::string& GetName() const { return m_name; }
    // The names from the master down, joined by '/' ("Master/Music").
    const std::string& GetPath() const { return m_path; }
    AudioMixerGroup* GetParent() const { return m_parent; }
    AudioMixer& GetAudioMixer() const { return *m_mixer; }

    // The group's own volume now, part-way through a transition while one runs.
    float GetVolume() const;
    // At once, ending any transition of this group. Clamped to 0..1; a value
    // that is not finite is ignored (logged).
    void SetVolume(float volume);
    // Its own volume times every parent's: what a source routed here is
    // scaled by.
    float GetEffectiveVolume() const;

    AudioMixerGroup(AudioMixerKey, AudioMixer& mixer, std::string name, AudioMixerGroup* parent);
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

private:
    friend class AudioMixerSnapshot;

    void FadeTo(float volume, float seconds);

    AudioMixer* m_mixer;
    std::string m_name;
    std::string m_path;
    AudioMixerGroup* m_parent;
    float m_from = 1.0f;
    float m_to = 1.0f;
    double m_fadeStart = 0.0;
    double m_fadeSeconds = 0.0;
};

class AudioMixerSnapshot {
public:
    const std::string& GetName() const { return m_name; }
    AudioMixer& GetAudioMixer() const { return *m_mixer; }

    // The volume this snapshot gives the group; 1 for a group it does not name.
    float GetVolume(const AudioMixerGroup& group) const;
    // Moves every group of the mixer from its volume now to this snapshot's,
    // linearly over timeToReach seconds; at once for 0 or less. The mixer's
    // current snapshot is this one from the call on.
    void TransitionTo(float timeToReach);

    AudioMixerSnapshot(AudioMixerKey, AudioMixer& mixer, std::string name, std::map<std::string, float> groupVolumes);
    AudioMixerSnapshot(const AudioMixerSnapshot&) = delete;
    AudioMixerSnapshot& operator=(const AudioMixerSnapshot&) = delete;

private:
    AudioMixer* m_mixer;
    std::string m_name;
    // By group name.
    std::map<std::string, float, std::less<>> m_volumes;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
    struct Key {};

public:
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& GetName() const { return m_name; }

    // The first group added is the master; later ones nest under the parent
    // given, or under the master without one. A parent from another mixer is
    // refused (std::invalid_argument).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    // groupVolumes by group name; each clamped to 0..1.
    std::shared_ptr<AudioMixerSnapshot> AddSnapshot(std::string name, std::map<std::string, float> groupVolumes);

    // The groups whose path contains subPath (ignoring ASCII case), in the
    // order they were added; an empty subPath matches every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);
    // Null when the mixer has no snapshot of that name.
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name);
    // The snapshot last transitioned to; null before the first transition.
    std::shared_ptr<AudioMixerSnapshot> GetCurrentSnapshot();

    AudioMixer(Key, std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

private:
    friend class AudioMixerSnapshot;

    std::string m_name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    AudioMixerSnapshot* m_currentSnapshot = nullptr;
};

}  // namespace platform
