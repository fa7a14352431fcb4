// The first scene's input interface; without one the start-up makes no input controller.
#pragma once

#include "platform/Component.h"

namespace TBCore::Interface {

class CoreInputInterface : public platform::Component {};

}  // namespace TBCore::Interface
