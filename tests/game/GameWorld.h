// The game scene's pieces the camera, the HUD and the level scenes meet: a
// game manager that loads no level on its own, its camera rig, the canvas
// the fuel gauge hangs from, and the content's trains, levels and catalogue;
// the rig, the canvas and the manager carry a context of the game's camera
// and level flow.
#pragma once

#include "content/levels/LevelScenes.h"
#include "content/trains/TrainTemplates.h"
#include "game/camera/GameFollowCamera.h"
#include "game/camera/OverheadCam.h"
#include "game/context/GameContextHolder.h"
#include "game/level/GameManager.h"
#include "game/level/GameTrainLevel.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "game/train/Train.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "settings/gamesettings/GameSettings.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

namespace cameratest {

class GameWorld {
public:
    GameWorld() {
        Content::TrainTemplates::Register();
        Content::LevelScenes::Register();
        auto* cosmetics = TBGameplay::CosmeticManager::Instance();
        cosmetics->m_cosmetics = Content::TrainTemplates::Catalogue();
        cosmetics->m_defaultCosmetic = Content::TrainTemplates::DefaultCosmetic();

        RegisterUpgrade(ProjectUpgrades::FUEL, 100.0f);
        RegisterUpgrade(ProjectUpgrades::POWER, 20.0f);

        auto& rig = platform::GameObject::Create("CameraRig");
        rig.SetTag(platform::Camera::MAIN_CAMERA_TAG);
        camera = &rig.AddComponent<platform::Camera>();
        cam = &rig.AddComponent<OverheadCam>();

        auto& canvasObject = platform::GameObject::Create("Canvas");
        canvasObject.AddComponent<platform::RectTransform>();
        canvas = &canvasObject.AddComponent<platform::Canvas>();
        hudParent = &platform::GameObject::Create("UnitHUDs", &canvasObject);
        hudParent->AddComponent<platform::RectTransform>().Stretch();

        auto& gameObject = platform::GameObject::Create("GameManager");
        gameObject.SetActive(false);
        game = &gameObject.AddComponent<GameManager>();
        game->m_loadScenarios = false;
        game->m_camera.Reset(&rig);
        game->m_trainTemplate = Content::TrainTemplates::TRAIN;
        game->m_unitHUDParent.Reset(hudParent);
        context->Provide(std::make_unique<GameFollowCamera>(*game));
        context->Provide(std::make_unique<GameTrainLevel>(*game));
        context->Provide(*game, *game);
        for (platform::GameObject* object : {&rig, &canvasObject, &gameObject}) GameContextHolder::Hand(*object, context);
        gameObject.SetActive(true);
    }

    // An upgrade whose value stays at value whatever its level.
    static void RegisterUpgrade(const char* name, float value) {
        TBGameSettings::GameSettings::GameSettings::UpgradeSettings settings;
        settings.upgradeName = name;
        settings.cost = std::make_shared<TBGameSettings::GameSettings::GameSettings::UpgradeSettings::Cost>();
        settings.value = std::make_shared<TBGameSettings::GameSettings::GameSettings::UpgradeSettings::Value>();
        settings.value->initialValue = value;
        TBGameplay::UpgradeManager::Instance()->Register(name, settings, 0);
    }

    Train* TrainOf() const { return game->GetTrain(); }

    testsupport::TestEngine engine;
    std::shared_ptr<GameContext> context = std::make_shared<GameContext>();
    platform::Camera* camera = nullptr;
    OverheadCam* cam = nullptr;
    platform::Canvas* canvas = nullptr;
    platform::GameObject* hudParent = nullptr;
    GameManager* game = nullptr;
};

}  // namespace cameratest
