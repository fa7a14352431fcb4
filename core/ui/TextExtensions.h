// Helpers on the engine's UI text.
#pragma once

namespace platform {
class Text;
}

namespace TBLocalisation::Localisation {

class TextExtensions {
public:
    TextExtensions() = delete;

    // Red, green and blue stay; the alpha is capped at 1 but has no lower
    // bound.
    static void SetTextAlpha(platform::Text& text, float alpha);
};

}  // namespace TBLocalisation::Localisation
