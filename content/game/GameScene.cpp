#include "content/game/GameScene.h"

#include <memory>
#include <vector>

#include "content/game/PassengerTemplate.h"
#include "content/game/TutorialOverlay.h"
#include "content/trains/TrainTemplates.h"
#include "game/camera/GameFollowCamera.h"
#include "game/camera/OverheadCam.h"
#include "game/context/GameContextHolder.h"
#include "game/context/GamePrizes.h"
#include "game/level/GameManager.h"
#include "game/level/GameTrainLevel.h"
#include "game/passengers/GamePassengers.h"
#include "game/passengers/PassengerManager.h"
#include "game/seasons/SeasonsManager.h"
#include "game/ui/GameScreenFlow.h"
#include "game/ui/AudioAutoButton.h"
#include "game/upgrades/UpgradeManagerData.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Content {

namespace {

// Pale green spring, warm clear summer, golden autumn with a nearer mist,
// grey-blue winter with the nearest fog.
std::vector<SeasonsManager::SeasonData> SeasonRecords() {
    using Season = SeasonsManager::Season;
    return {
        {Season::SPRING, {0.78f, 0.86f, 0.76f, 1.0f}, {120.0f, 600.0f}, {0.80f, 0.90f, 0.85f, 1.0f}},
        {Season::SUMMER, {0.95f, 0.92f, 0.80f, 1.0f}, {200.0f, 900.0f}, {0.75f, 0.85f, 0.95f, 1.0f}},
        {Season::AUTUMN, {0.90f, 0.72f, 0.52f, 1.0f}, {90.0f, 450.0f}, {0.85f, 0.75f, 0.60f, 1.0f}},
        {Season::WINTER, {0.70f, 0.76f, 0.88f, 1.0f}, {60.0f, 300.0f}, {0.88f, 0.90f, 0.95f, 1.0f}},
    };
}

}  // namespace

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
    auto& passengers = managers.AddComponent<PassengerManager>();
    passengers.m_passengerTemplate = PassengerTemplate::PASSENGER;
    managers.AddComponent<SeasonsManager>().m_seasonData = SeasonRecords();

    // The game's world has fog; each season sets its colour and range.
    platform::RenderSettings::SetFog(true);
    TutorialOverlay::Build(gameRoot);

    // The one game context: the game's screens, prizes, passengers, camera
    // and level flow.
    auto context = std::make_shared<GameContext>();
    context->Provide(std::make_unique<GameScreenFlow>(&canvas));
    context->Provide(std::make_unique<GamePrizes>());
    context->Provide(std::make_unique<GamePassengers>(passengers));
    context->Provide(std::make_unique<GameFollowCamera>(game));
    context->Provide(std::make_unique<GameTrainLevel>(game));
    context->Provide(game, game);
    GameContextHolder::Hand(gameRoot, std::move(context));
}

}  // namespace Content
