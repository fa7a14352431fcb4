// The first scene's rating interface, handed to the rating manager.
#pragma once

#include "platform/objects/Component.h"

namespace TBRating::Interface {

class RatingInterface : public platform::Component {};

}  // namespace TBRating::Interface
