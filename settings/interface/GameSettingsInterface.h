// The first scene's settings interface: the editor-authored start document.
#pragma once

#include "platform/Component.h"

namespace TBGameSettings::Interface {

class GameSettingsInterface : public platform::Component {};

}  // namespace TBGameSettings::Interface
