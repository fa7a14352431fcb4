/*
 * Looks up the manager's camera object on every call and stores no pointer to it, so a replaced
 * camera is picked up at once; with no camera, following does nothing and View returns null.
 */
#include "game/camera/GameFollowCamera.h"

#include "game/camera/OverheadCam.h"
#include "game/level/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"

GameFollowCamera::GameFollowCamera(GameManager& game) : m_game(game) {}

void GameFollowCamera::InitFollowCarriage(Train& train, bool resetCamera) {
    platform::GameObject* camera = m_game ? m_game->Camera() : nullptr;
    if (auto* follow = camera != nullptr ? camera->GetComponent<OverheadCam>() : nullptr) {
        follow->InitFollowCarriage(train, resetCamera);
    }
}

platform::Camera* GameFollowCamera::View() const {
    platform::GameObject* camera = m_game ? m_game->Camera() : nullptr;
    if (camera == nullptr) return nullptr;
    if (auto* rig = camera->GetComponent<OverheadCam>()) return rig->Camera();
    return camera->GetComponent<platform::Camera>();
}
