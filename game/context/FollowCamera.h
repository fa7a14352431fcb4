// The camera that follows the train: pointed at each new train, and the
// view the world-anchored HUD places itself by. Without the game's camera
// nothing is moved and there is no view.
#pragma once

namespace platform {
class Camera;
}
class Train;

class FollowCamera {
public:
    virtual ~FollowCamera() = default;

    // resetCamera is true for the first train of a level scene, false for a swap.
    virtual void InitFollowCarriage(Train& train, bool resetCamera) {
        (void)train;
        (void)resetCamera;
    }
    virtual platform::Camera* View() const { return nullptr; }
};
