/*
 * Keeps one process-wide table from lower-cased path to an immutable clip. Register fills it and
 * Load hands out shared pointers from it, so a clip must be registered before it is loaded. The
 * table has no lock.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/frame/Log.h"

namespace platform {

namespace {

using ClipTable = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

// Never destroyed, so a clip can still be loaded from exit-time code.
ClipTable& Clips() {
    static ClipTable* const clips = std::make_unique<ClipTable>().release();
    return *clips;
}

std::string Key(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        // "Audio/Hit" and "AUDIO/hit" become the same key; bytes outside A to Z pass unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string LastSegment(std::string_view path) {
    // "Audio/ButtonPositive" gives "ButtonPositive", a path without a slash gives itself, and one
    // ending in a slash gives an empty name.
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

AudioClip::AudioClip(std::string name, float length)
    : m_name(std::move(name)), m_length(std::isfinite(length) && length > 0.0f ? length : 0.0f) {}

void AudioClip::Register(std::string_view path, float length) {
    Clips()[Key(path)] = std::make_shared<const AudioClip>(LastSegment(path), length);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    const auto found = Clips().find(Key(path));
    if (found == Clips().end()) {
        Log::Warning("AudioClip: no clip at '" + std::string(path) + "'");
        return nullptr;
    }
    return found->second;
}

}  // namespace platform
