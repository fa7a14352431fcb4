/*
 * Ties the settings document to the server's answer. Key maps join each JSON key to a member, and
 * the framework's and the game's lists are merged into one table built on first use. An answer is
 * handled in two steps: the partial parse takes the document's own keys and the game id, then
 * IsNewer can reject a copy of another game before its time stamps are compared. The constructor
 * supplies the groups that readers use without a null check.
 */
#include "settings/gamesettings/GameSettings.h"

#include "server/server/Server.h"

namespace TBGameSettings::GameSettings {

using TBServer::Requests::FieldDescriptor;
using TBServer::Requests::MapField;

namespace {

// Kept apart from the framework's list so that the game's keys change in one place; AddMappings
// appends them at the end.
std::vector<FieldDescriptor> ProjectAddMappings() {
    return {
        MapField("gameplaySettings", &GameSettings::gameplaySettings),
        MapField("upgrades", &GameSettings::upgrades),
        MapField("trainSettings", &GameSettings::trainSettings),
        MapField("cameraSettings", &GameSettings::cameraSettings),
        MapField("economySettings", &GameSettings::economySettings),
        MapField("offlineEarningsVideoRewardButton", &GameSettings::offlineEarningsVideoRewardButton),
        MapField("gameOverVideoRewardButton", &GameSettings::gameOverVideoRewardButton),
        MapField("tutorialSettings", &GameSettings::tutorialSettings),
        MapField("seasonSettings", &GameSettings::seasonSettings),
        MapField("projectPushNotificationSettings", &GameSettings::projectPushNotificationSettings),
    };
}

// Where a key differs from its member, Named gives the member's name beside the key, as for
// crossPromotionGlobalSettings.
std::vector<FieldDescriptor> AddMappings() {
    std::vector<FieldDescriptor> fields{
        MapField("gameID", &GameSettings::gameID),
        MapField("abGroup", &GameSettings::abGroup),
        MapField("webImageSettings", &GameSettings::webImageSettings),
        MapField("pushNotificationInfos", &GameSettings::pushNotificationInfos),
        MapField("pushNotificationSettings", &GameSettings::pushNotificationSettings),
        MapField("links", &GameSettings::links),
        MapField("forceConnectionSettings", &GameSettings::forceConnectionSettings),
        MapField("forceConnectionSettingsAndroid", &GameSettings::forceConnectionSettingsAndroid),
        MapField("crossPromotionGlobalSettings", &GameSettings::crossPromotionSettings)
            .Named("crossPromotionSettings"),
        MapField("ratingsSettings", &GameSettings::ratingsSettings),
        MapField("mutationHistorySettings", &GameSettings::mutationHistorySettings),
        MapField("subscriptionSettings", &GameSettings::subscriptionSettings),
        MapField("analyticsSampling", &GameSettings::analitycsSamplingSettings).Named("analitycsSamplingSettings"),
        MapField("firehoseSettings", &GameSettings::firehoseSettings),
        MapField("gdpr", &GameSettings::gdpr),
        MapField("adSettings", &GameSettings::adSettings),
        MapField("adSettingsAndroid", &GameSettings::adSettingsAndroid),
        MapField("adPlacementProviderWaterfall", &GameSettings::adPlacementProviderWaterfall),
        MapField("adPlacementProviderWaterfallAndroid", &GameSettings::adPlacementProviderWaterfallAndroid),
        MapField("marketSettings", &GameSettings::marketSettings),
        MapField("drelkSettings", &GameSettings::drelkSettings),
    };
    // The temporary vector lives until the loop ends, so its descriptors can be moved out instead
    // of copied.
    for (FieldDescriptor& field : ProjectAddMappings()) fields.push_back(std::move(field));
    return fields;
}

// A table of one key, used to read the game id alone without filling the large groups.
const FieldTable& GameIdOnly() {
    static const FieldTable table({MapField("gameID", &GameSettings::gameID)});
    return table;
}

}  // namespace

// Both groups get an object with its defaults here, so a document that has parsed nothing yet can
// already be asked for them.
GameSettings::GameSettings()
    : abGroup("default"), ratingsSettings(std::make_shared<RatingsSettings>()), gdpr(std::make_shared<GDPR>()) {}

const FieldTable& GameSettings::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(), AddMappings());
    return table;
}

bool GameSettings::IsNewer(const ServerObjectBase* cached) const {
    // The game id is tested first, so a copy of another game loses however late its stamp is.
    if (gameID != TBServer::Server::Server::GAME_ID) return false;
    return ServerObjectDocument::IsNewer(cached);
}

std::shared_ptr<AdSettings> GameSettings::GetAdSettings() const {
    // Returns a shared pointer, so the group outlives a replaced document while the caller holds
    // it.
    return adSettingsAndroid != nullptr ? adSettingsAndroid : adSettings;
}

void GameSettings::ParseResponePartial(const TBCore::Utils::JsonTable& responseData, bool initEmptyArrays) {
    ServerObjectDocument::ParseResponePartial(responseData, initEmptyArrays);
    // Must stay beside the base call: IsNewer reads gameID, and without it a partly parsed copy
    // would be judged on an unfilled id.
    FillFields(GameIdOnly(), responseData, initEmptyArrays);
}

}  // namespace TBGameSettings::GameSettings
