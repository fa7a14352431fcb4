// The first scene's save interface, through which the game adds its save buckets.
#pragma once

#include "platform/Component.h"

namespace TBCore::Interface {

class SaveDataInterface : public platform::Component {};

}  // namespace TBCore::Interface
