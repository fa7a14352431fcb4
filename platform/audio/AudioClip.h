// A sound asset: a name and a length in seconds. Headless, so there are no
// samples; the length is what decides when a playing sound ends. Clips are
// registered by resource path ("Audio/ButtonPositive") and shared by whoever
// loads them. Look-up ignores ASCII case, as for other resources.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AudioClip {
public:
    // The rate a clip's delay in samples is counted at.
    static constexpr int REFERENCE_SAMPLE_RATE = 44100;

    // A length that is negative or not finite counts as 0.
    AudioClip(std::string name, float length);

    const std::string& GetName() const { return m_name; }
    float GetLength() const { return m_length; }

    // The clip is named by the path's last segment. A later registration
    // under the same path replaces the earlier one; clips already loaded stay
    // as they were.
    static void Register(std::string_view path, float length);
    // Null (logged) for an unknown path.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);

private:
    std::string m_name;
    float m_length;
};

}  // namespace platform
