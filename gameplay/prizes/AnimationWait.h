// Plays a UI animator's state and calls back when it ends, with a way out:
// a state that cannot play (no animator, an inactive object, a state the
// template lacks) calls back at once, and one whose end never comes calls
// back after a time-out. The callback runs once either way.
#pragma once

#include <functional>
#include <string>

namespace platform {
class Component;
}
namespace TBCore::UI {
class UIAnimator;
}

namespace TBGameplay {

class AnimationWait {
public:
    // Longest wait for a state's end, in real seconds.
    static constexpr float TIME_OUT = 5.0f;

    AnimationWait() = delete;

    // The time-out runs on owner; it ends with owner, as does the wait.
    static void Play(TBCore::UI::UIAnimator* animator, const std::string& state, platform::Component& owner,
                     std::function<void()> finished);
    // Whether the state would play now.
    static bool CanPlay(const TBCore::UI::UIAnimator* animator, const std::string& state);
};

}  // namespace TBGameplay
