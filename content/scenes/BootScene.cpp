/*
 * Builds the first scene in two halves: the game root, filled while inactive, and a start-up
 * object that carries the service interfaces and the Bootstrap pointing at them. Register only
 * stores Build under the scene's name; the objects appear when the scene manager calls it. Control
 * then passes through GameScene::Fill to AddStartUp, which fills the interfaces, writes their
 * addresses into Bootstrap's fields and gives it the game root to run. Those addresses are plain
 * pointers to components on the same object, so they hold only as long as the components do.
 */
#include "content/scenes/BootScene.h"

#include "analytics/Analytics.h"
#include "content/audio/GameAudio.h"
#include "content/configs/GameSettingsConfig.h"
#include "content/game/GameScene.h"
#include "content/ui/CoreUITemplates.h"
#include "content/ui/CrossPromotionTemplates.h"
#include "content/ui/GDPRTemplates.h"
#include "content/ui/RatingTemplates.h"
#include "content/ui/RewardAdBlockerTemplate.h"
#include "content/ui/ServerTemplates.h"
#include "content/ui/SpecialOfferTemplate.h"
#include "content/ui/SubscriptionTemplates.h"
#include "core/interface/AudioInterface.h"
#include "core/interface/CoreInputInterface.h"
#include "core/interface/CoreUIInterface.h"
#include "core/startup/Bootstrap.h"
#include "core/ui/PopUpSettings.h"
#include "game/ProjectSaveDataInterface.h"
#include "game/bindings/GameServerInterface.h"
#include "monetisation/ads/AdsInterface.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/rating/RatingInterface.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "server/ServerInterface.h"
#include "settings/interface/GDPRInterface.h"
#include "settings/interface/GameSettingsInterface.h"

namespace Content {

namespace {

// The interfaces go on first so they are in place, and awake, before the
// start-up component wakes and hands them to the services.
void AddStartUp(platform::GameObject& object, platform::GameObject& gameRoot) {
    auto& coreUI = object.AddComponent<TBCore::Interface::CoreUIInterface>();
    // Needs the object as well as the interface, because it also creates the event system and the
    // core canvas as children of it.
    CoreUITemplates::FillInterface(coreUI, object);
    // Pop-ups are listed by template path, so a new one that should hold back the game's input has
    // to be added here by hand.
    auto& input = object.AddComponent<TBCore::Interface::CoreInputInterface>();
    // Touches meant for a pop-up must not reach the game beneath it.
    input.m_popUpsToStopInput = {TBUserInterface::PopUpSettings::TEMPLATE_PATH, CoreUITemplates::INFO_POP_UP,
                                 CoreUITemplates::FORCE_CONNECTION_POP_UP, SpecialOfferTemplate::PATH,
                                 SubscriptionTemplates::SUBSCRIPTION_POP_UP, RatingTemplates::RATE_POP_UP};
    auto& server = object.AddComponent<GameServerInterface>();
    ServerTemplates::FillInterface(server);
    auto& saveData = object.AddComponent<ProjectSaveDataInterface>();
    auto& crossPromotion = object.AddComponent<TBCrossPromotion::Interface::CrossPromotionInterface>();
    CrossPromotionTemplates::FillInterface(crossPromotion);
    auto& gdpr = object.AddComponent<TBGDPR::Interface::GDPRInterface>();
    GDPRTemplates::FillInterface(gdpr);
    auto& market = object.AddComponent<TBMarket::Interface::MarketInterface>();
    market.m_templateSpecialOffer = SpecialOfferTemplate::PATH;
    SubscriptionTemplates::FillInterface(market);
    auto& rating = object.AddComponent<TBRating::Interface::RatingInterface>();
    RatingTemplates::FillInterface(rating);
    auto& audio = object.AddComponent<TBAudio::Interface::AudioInterface>();
    GameAudio::Fill(audio);
    auto& gameSettings = object.AddComponent<TBGameSettings::Interface::GameSettingsInterface>();
    GameSettingsConfig::FillInterface(gameSettings);
    auto& ads = object.AddComponent<AdsInterface>();
    ads.m_templateRewardAdBlocker = RewardAdBlockerTemplate::PATH;

    auto& bootstrap = object.AddComponent<TBCore::Bootstrap>();
    // The eleven interfaces added above are matched by eleven assignments. A new service needs
    // both the component and its line here, or Bootstrap is left with the field's default.
    bootstrap.m_coreUIInterface = &coreUI;
    bootstrap.m_inputInterface = &input;
    bootstrap.m_serverInterface = &server;
    bootstrap.m_saveDataInterface = &saveData;
    bootstrap.m_crossPromotionInterface = &crossPromotion;
    bootstrap.m_gdprInterface = &gdpr;
    bootstrap.m_marketInterface = &market;
    bootstrap.m_ratingInterface = &rating;
    bootstrap.m_audioInterface = &audio;
    bootstrap.m_gameSettingsInterface = &gameSettings;
    bootstrap.m_adsInterface = &ads;
    // A list with one entry, the root that Build has left inactive.
    bootstrap.m_sceneExecutionOrder = {&gameRoot};

    object.AddComponent<TBGameplay::Analytics>();
}

}  // namespace

// Has to run before the scene is asked for by name.
void BootScene::Register() { platform::SceneManager::RegisterScene(NAME, &BootScene::Build); }

// The scene argument is not needed, as both objects are created without a parent.
void BootScene::Build(platform::Scene& /*scene*/) {
    // The game's managers hang under this root as they are added.
    platform::GameObject& gameRoot = platform::GameObject::Create(GAME_ROOT_NAME);
    // Switched off before Fill adds anything, so the game's components do not start up ahead of
    // the services they rely on.
    gameRoot.SetActive(false);
    GameScene::Fill(gameRoot);

    // Comes second because the start-up object stores the address of the finished game root.
    AddStartUp(platform::GameObject::Create(START_UP_OBJECT_NAME), gameRoot);
}

}  // namespace Content
