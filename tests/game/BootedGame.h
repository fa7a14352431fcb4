// Helpers for tests that bring the game up through the real start-up: boot
// it offline at a level, find its game manager and tap away what covers the
// game.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "game/level/GameManager.h"
#include "platform/objects/GameObject.h"
#include "platform/device/Reachability.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "tests/support/TestEngine.h"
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

// Boots the game offline, as the program runs without a back end, with the
// saved level at `levelIndex`; declines the consent a first launch asks for
// and lets the start screen settle. Null (and a failure) when the game is
// not there.
inline GameManager* BootOfflineAtLevel(testsupport::TestEngine& engine, int levelIndex) {
    platform::PlayerPrefs::SetInt(GameManager::LEVEL_KEY, levelIndex);
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
    RegisterContent();
    if (!platform::SceneManager::LoadScene(Content::BootScene::NAME)) {
        ADD_FAILURE() << "the boot scene does not load";
        return nullptr;
    }
    GameManager* game = FindGameManager();
    if (game == nullptr) {
        ADD_FAILURE() << "no game manager";
        return nullptr;
    }
    engine.Step(2);
    // The first launch asks for consent before anything else takes a touch.
    if (auto* consent = platform::FindObjectOfType<TBGDPR::UI::PopUpGDPR>()) {
        platform::Transform* noThanks = consent->GetGameObject().GetTransform().Find("Panel/NoThanks");
        if (noThanks == nullptr) {
            ADD_FAILURE() << "the consent pop-up has no no-thanks button";
            return nullptr;
        }
        testsupport::UIWorld::Tap(
            testsupport::UIWorld::CentreOf(*noThanks->GetGameObject().GetComponent<platform::Button>()));
    }
    engine.StepSeconds(2.5f);
    return game;
}

}  // namespace gametest
