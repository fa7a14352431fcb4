/*
 * Ties the type names of the game's own server objects to their classes in the object factory,
 * level first and level order second.
 */
#include "game/bindings/GameServerInterface.h"

#include "game/server/Level.h"
#include "game/server/LevelOrder.h"
#include "server/objects/ServerObjectFactory.h"

void GameServerInterface::RegisterServerObjects() {
    using TBServer::Server::ServerObjectFactory;
    ServerObjectFactory::RegisterType<GameRequests::Level>(GameRequests::Level::OBJECT_TYPE);
    ServerObjectFactory::RegisterType<GameRequests::LevelOrder>(GameRequests::LevelOrder::OBJECT_TYPE);
}
