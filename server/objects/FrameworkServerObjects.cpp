#include "server/objects/FrameworkServerObjects.h"

#include "server/objects/ServerObjectFactory.h"
#include "server/player/Player.h"
#include "server/requests/GDPRConsentRecord.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBServer::Server {

void RegisterFrameworkServerObjects() {
    // One line per type, in the back end's order, as each class is built:
    //     ServerObjectFactory::RegisterType<Player>("player");
    ServerObjectFactory::RegisterType<Requests::Player>(Requests::Player::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<TBGameSettings::GameSettings::GameSettings>(
        TBGameSettings::GameSettings::GameSettings::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<Requests::GDPRConsentRecord>(Requests::GDPRConsentRecord::OBJECT_TYPE);
}

}  // namespace TBServer::Server
