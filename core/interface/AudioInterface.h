// The first scene's audio interface: the mixer, its snapshots and the sound list.
#pragma once

#include "platform/Component.h"

namespace TBAudio::Interface {

class AudioInterface : public platform::Component {};

}  // namespace TBAudio::Interface
