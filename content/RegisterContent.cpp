/*
 * Runs the registration function of each content group in one fixed sequence, from audio clips and
 * texts through interface templates and configurations to trains, levels and the boot scene.
 * Nothing is returned or checked here, and there is no guard against a second call, which would
 * run every registration again. A new content group needs both its include and a call in this
 * list: without the call the program still compiles, but the group is not registered.
 */
#include "content/RegisterContent.h"

#include "content/audio/GameAudio.h"
#include "content/configs/AdsSdkConfigContent.h"
#include "content/configs/AnalyticsSdkConfigContent.h"
#include "content/configs/CacheSnapshot.h"
#include "content/configs/DataStreamConfig.h"
#include "content/configs/GameSettingsConfig.h"
#include "content/debug/DebuggerSettingsContent.h"
#include "content/game/DormantScreenTemplates.h"
#include "content/game/OfflineEarningsTemplates.h"
#include "content/game/PassengerTemplate.h"
#include "content/game/PrizeTemplates.h"
#include "content/game/ScreenTemplates.h"
#include "content/levels/LevelScenes.h"
#include "content/localisation/LocalisationFiles.h"
#include "content/scenes/BootScene.h"
#include "content/trains/TrainTemplates.h"
#include "content/ui/CoreUITemplates.h"
#include "content/ui/CrossPromotionTemplates.h"
#include "content/ui/GDPRTemplates.h"
#include "content/ui/RatingTemplates.h"
#include "content/ui/RewardAdBlockerTemplate.h"
#include "content/ui/ServerTemplates.h"
#include "content/ui/SettingsPopUpTemplates.h"
#include "content/ui/SpecialOfferTemplate.h"
#include "content/ui/SubscriptionTemplates.h"

void RegisterContent() {
    // Only the clips' paths and lengths are registered here. The mixer and the sound list are made
    // later, when GameAudio::Fill is called for an audio interface, and Fill loads the clips by
    // these same paths.
    Content::GameAudio::RegisterClips();
    Content::LocalisationFiles::Register();
    Content::CoreUITemplates::Register();
    Content::GDPRTemplates::Register();
    Content::ServerTemplates::Register();
    Content::SettingsPopUpTemplates::Register();
    Content::RewardAdBlockerTemplate::Register();
    Content::SpecialOfferTemplate::Register();
    Content::CrossPromotionTemplates::Register();
    Content::SubscriptionTemplates::Register();
    Content::RatingTemplates::Register();
    Content::DebuggerSettingsContent::Register();
    Content::OfflineEarningsTemplates::Register();
    Content::PrizeTemplates::Register();
    Content::ScreenTemplates::Register();
    Content::DormantScreenTemplates::Register();
    Content::GameSettingsConfig::Register();
    Content::DataStreamConfig::Register();
    Content::AnalyticsSdkConfigContent::Register();
    Content::AdsSdkConfigContent::Register();
    Content::CacheSnapshot::Register();
    Content::TrainTemplates::Register();
    Content::PassengerTemplate::Register();
    Content::LevelScenes::Register();
    Content::BootScene::Register();
}
