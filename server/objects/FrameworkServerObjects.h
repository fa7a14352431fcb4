// The framework's own server-object types, registered by the back-end
// client's start-up right after the game's.
#pragma once

namespace TBServer::Server {

// Registers each framework type under its "object_type" name, in a fixed
// order. Since the first registration of a name wins, a game class
// registered before under one of these names keeps it.
void RegisterFrameworkServerObjects();

}  // namespace TBServer::Server
