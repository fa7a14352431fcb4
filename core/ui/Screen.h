// A full-screen screen on the framework's screen stack. Its back button and a
// click on its dimmed background both leave it.
#pragma once

#include <memory>

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/Cloneable.h"

namespace TBUserInterface {

class Screen : public platform::Cloneable<Screen, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBUserInterface.Screen";

    virtual void OnBackPressed();
    virtual void OnBlackClicked();
};

}  // namespace TBUserInterface
