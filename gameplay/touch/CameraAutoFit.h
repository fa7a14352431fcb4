// Letterboxes a camera to the reference shape (width over height
// 0.56097174): bars above and below on a narrower screen, left and right on
// a wider one. Once, when started.
#pragma once

#include <memory>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBGameplay {

class CameraAutoFit : public platform::Cloneable<CameraAutoFit> {
public:
    static constexpr const char* kTypeName = "TBGameplay.CameraAutoFit";
    static constexpr float REFERENCE_ASPECT = 0.56097174f;

    void Start() override;
};

// A marker for the advert icon's place in a scene; it does nothing itself.
class AndroidAdIcon : public platform::Cloneable<AndroidAdIcon, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBGameplay.AndroidAdIcon";
};

}  // namespace TBGameplay
