// The first scene's rating interface, handed to the rating manager.
#pragma once

#include "platform/Component.h"

namespace TBRating::Interface {

class RatingInterface : public platform::Component {};

}  // namespace TBRating::Interface
