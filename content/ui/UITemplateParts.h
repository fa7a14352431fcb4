// Small builders shared by the UI templates: an object with a rectangle, a
// text read from the language file, and the pop-up animator with its
// "Intro", "Idle" and "Outro" states.
#pragma once

#include <string>

#include "platform/render/Color.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/render/Math.h"
#include "platform/ui/RectTransform.h"

namespace Content::UITemplateParts {

// The layout every message pop-up shares: a shade over the game, a panel,
// its text and its button.
constexpr platform::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr platform::Vector2 kPanelSize{900.0f, 700.0f};
constexpr platform::Vector2 kTextSize{800.0f, 400.0f};
constexpr platform::Vector2 kTextOffset{0.0f, 80.0f};
constexpr platform::Vector2 kButtonSize{400.0f, 140.0f};
constexpr platform::Vector2 kButtonOffset{0.0f, -240.0f};

// A child with a rectangle filling its parent.
platform::RectTransform& AddStretched(std::string name, platform::GameObject& parent);
// A child with a rectangle of the given size, centred at offset from the
// parent's centre.
platform::RectTransform& AddCentred(std::string name, platform::GameObject& parent, platform::Vector2 size,
                                    platform::Vector2 offset = {});
// The text shows the key's localised text from the moment the template
// wakes; its own text stays only where no localisation runs.
void Localise(platform::Text& text, const char* key);
// An animator whose default state "Intro" runs once into the looping
// "Idle", with "Outro" for closing, and the UI animator that knows all three.
void AddPopUpAnimation(platform::GameObject& popUp);

}  // namespace Content::UITemplateParts
