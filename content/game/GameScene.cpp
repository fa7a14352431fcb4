#include "content/game/GameScene.h"

#include <memory>

#include "content/trains/TrainTemplates.h"
#include "game/camera/GameFollowCamera.h"
#include "game/camera/OverheadCam.h"
#include "game/context/GameContextHolder.h"
#include "game/context/GamePrizes.h"
#include "game/level/GameManager.h"
#include "game/level/GameTrainLevel.h"
#include "game/ui/GameScreenFlow.h"
#include "game/ui/AudioAutoButton.h"
#include "game/upgrades/UpgradeManagerData.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Content {

void GameScene::Fill(platform::GameObject& gameRoot) {
    auto& canvasObject = platform::GameObject::Create(CANVAS, &gameRoot);
    // The screens and the HUD place themselves inside the canvas's rect.
    canvasObject.AddComponent<platform::RectTransform>();
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    // Below the core canvas, so its pop-ups and covers sit over the game and take the touches.
    canvas.SetSortingOrder(-1);
    canvasObject.AddComponent<platform::CanvasScaler>();
    canvasObject.AddComponent<platform::GraphicRaycaster>();

    auto& hudParent = platform::GameObject::Create(UNIT_HUD_PARENT, &canvasObject);
    hudParent.AddComponent<platform::RectTransform>().Stretch();

    auto& cameraObject = platform::GameObject::Create(CAMERA, &gameRoot);
    cameraObject.SetTag(platform::Camera::MAIN_CAMERA_TAG);
    cameraObject.AddComponent<platform::Camera>();
    cameraObject.AddComponent<OverheadCam>();

    // The upgrades and the catalogue come first: the train the game manager
    // makes reads both.
    auto& managers = platform::GameObject::Create(MANAGERS, &gameRoot);
    managers.AddComponent<UpgradeManagerData>();
    auto& cosmetics = managers.AddComponent<TBGameplay::CosmeticManager>();
    cosmetics.m_cosmetics = TrainTemplates::Catalogue();
    cosmetics.m_defaultCosmetic = TrainTemplates::DefaultCosmetic();
    // Every press on a control of the game's screens and pop-ups clicks.
    managers.AddComponent<AudioAutoButton>();
    auto& game = managers.AddComponent<GameManager>();
    game.m_canvas.Reset(&canvas);
    game.m_camera.Reset(&cameraObject);
    game.m_trainTemplate = TrainTemplates::TRAIN;
    game.m_unitHUDParent.Reset(&hudParent);

    // The one game context: the game's screens, prizes, camera and level
    // flow; passengers keep their defaults.
    auto context = std::make_shared<GameContext>();
    context->Provide(std::make_unique<GameScreenFlow>(&canvas));
    context->Provide(std::make_unique<GamePrizes>());
    context->Provide(std::make_unique<GameFollowCamera>(game));
    context->Provide(std::make_unique<GameTrainLevel>(game));
    context->Provide(game, game);
    GameContextHolder::Hand(gameRoot, std::move(context));
}

}  // namespace Content
