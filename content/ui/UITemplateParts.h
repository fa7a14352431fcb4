// Small builders shared by the UI templates: an object with a rectangle, and
// the pop-up animator with its "Intro", "Idle" and "Outro" states.
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"

namespace Content::UITemplateParts {

// A child with a rectangle filling its parent.
platform::RectTransform& AddStretched(std::string name, platform::GameObject& parent);
// A child with a rectangle of the given size, centred at offset from the
// parent's centre.
platform::RectTransform& AddCentred(std::string name, platform::GameObject& parent, platform::Vector2 size,
                                    platform::Vector2 offset = {});
// An animator whose default state "Intro" runs once into the looping
// "Idle", with "Outro" for closing, and the UI animator that knows all three.
void AddPopUpAnimation(platform::GameObject& popUp);

}  // namespace Content::UITemplateParts
