/*
 * Ties the back end's field names to the members of Level, on top of the fields of the base
 * document.
 */
#include "game/server/Level.h"

namespace GameRequests {

using namespace TBServer::Requests;

const FieldTable& Level::Fields() {
    // Built on the first call and shared by all later ones. Fetching the base table inside the
    // initialiser makes sure it exists by then, whatever order the program's files are initialised
    // in.
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("client_id", &Level::clientId),
                                      MapField("fuel_marker", &Level::fuelMarker),
                                      MapField("fuel_manipulator", &Level::fuelManipulator),
                                      MapField("power_manipulator", &Level::powerManipulator),
                                      MapField("friction_override", &Level::frictionOverride),
                                      MapField("static_friction_override", &Level::staticFrictionOverride),
                                      FileField("levelType", &Level::levelType),
                                  });
    return table;
}

}  // namespace GameRequests
