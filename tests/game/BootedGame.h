// Helpers for tests that bring the game up through the real start-up: find
// its game manager and tap away what covers the game.
#pragma once

#include <string>
#include <vector>

#include "content/scenes/BootScene.h"
#include "game/level/GameManager.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "tests/support/UIWorld.h"

namespace gametest {

inline GameManager* FindGameManager() {
    std::vector<platform::Scene*> scenes = platform::SceneManager::GetLoadedScenes();
    scenes.push_back(&platform::SceneManager::GetDontDestroyOnLoadScene());
    for (platform::Scene* scene : scenes) {
        for (platform::GameObject* root : scene->GetRootGameObjects()) {
            if (root->GetName() == Content::BootScene::GAME_ROOT_NAME) {
                return root->GetComponentInChildren<GameManager>(true);
            }
        }
    }
    return nullptr;
}

// Taps the centre of the first close button a press would reach.
inline void CloseWhatCoversTheGame() {
    for (platform::Button* button : platform::FindObjectsOfType<platform::Button>()) {
        const platform::GameObject& object = button->GetGameObject();
        if (!object.activeInHierarchy() || object.GetName().find("Close") == std::string::npos) continue;
        const platform::Vector2 centre = testsupport::UIWorld::CentreOf(*button);
        const platform::Graphic* hit = platform::EventSystem::Raycast(centre);
        if (hit == nullptr || !hit->GetTransform().IsChildOf(button->GetTransform())) continue;
        testsupport::UIWorld::Tap(centre);
        return;
    }
}

}  // namespace gametest
