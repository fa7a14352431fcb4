// The first scene's core UI interface: the templates and canvas of the core
// UI and of the connection gate.
#pragma once

#include "platform/Component.h"

namespace TBCore::Interface {

class CoreUIInterface : public platform::Component {};

}  // namespace TBCore::Interface
