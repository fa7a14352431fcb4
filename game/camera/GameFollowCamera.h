// The follow camera on the game manager's camera object: the overhead rig
// when it carries one, whose camera is also the HUD's view; else a plain
// camera on that object, which only gives the view.
#pragma once

#include "game/context/FollowCamera.h"
#include "platform/objects/Ref.h"

class GameManager;

class GameFollowCamera : public FollowCamera {
public:
    explicit GameFollowCamera(GameManager& game);

    void InitFollowCarriage(Train& train, bool resetCamera) override;
    platform::Camera* View() const override;

private:
    platform::Ref<GameManager> m_game;
};
