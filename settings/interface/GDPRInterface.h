// The first scene's consent interface: the consent data and the consent pop-up template.
#pragma once

#include "platform/Component.h"

namespace TBGDPR::Interface {

class GDPRInterface : public platform::Component {};

}  // namespace TBGDPR::Interface
