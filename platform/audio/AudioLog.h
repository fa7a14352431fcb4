// What the headless audio backend played: every start, one-shot, free sound
// and stop, in call order, so tests can see what a player would have heard.
// Only the latest MAX_EVENTS are kept, so a long run does not grow without
// bound. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct AudioEvent {
    enum class Kind { Play, PlayOneShot, PlayClipAtPoint, Stop };

    Kind kind = Kind::Play;
    // Empty for a stop.
    std::string clip;
    // The mixer group the source plays into; empty outside the mixer.
    std::string group;
    // The name of the source's object; empty for a free sound.
    std::string source;
    // The source's volume (times the one-shot's scale), before the mixer.
    float volume = 1.0f;
    // What reached the speaker when it started: the volume times the group's
    // effective volume.
    float audibleVolume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Seconds between the call and the sound's start.
    double delay = 0.0;
    // Real seconds since start-up at the call.
    double time = 0.0;
};

class AudioLog {
public:
    static constexpr size_t MAX_EVENTS = 4096;

    // Oldest first.
    static std::vector<AudioEvent> GetEvents();
    static void Clear();

    // Called by the audio backend.
    static void Record(AudioEvent event);
};

}  // namespace platform
