// The first scene's advert interface, handed to the advert manager.
#pragma once

#include "platform/Component.h"

class AdsInterface : public platform::Component {};
