#include "server/objects/FrameworkServerObjects.h"

#include "server/objects/ServerObjectFactory.h"

namespace TBServer::Server {

void RegisterFrameworkServerObjects() {
    // One line per type, in the back end's order, as each class is built:
    //     ServerObjectFactory::RegisterType<Player>("player");
}

}  // namespace TBServer::Server
