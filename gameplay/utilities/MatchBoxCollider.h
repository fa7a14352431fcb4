// A marker placed by designers beside a box collider; it has no behaviour.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBGameplay {

class MatchBoxCollider : public platform::Cloneable<MatchBoxCollider> {
public:
    static constexpr const char* kTypeName = "TBGameplay.MatchBoxCollider";
};

}  // namespace TBGameplay
