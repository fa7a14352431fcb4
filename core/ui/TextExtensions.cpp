/*
 * Changes a text's alpha by reading its colour, replacing one channel and setting the colour back.
 */
#include "core/ui/TextExtensions.h"

#include <algorithm>

#include "platform/ui/Graphics.h"

namespace TBLocalisation::Localisation {

void TextExtensions::SetTextAlpha(platform::Text& text, float alpha) {
    platform::Color color = text.GetColor();
    color.a = std::min(alpha, 1.0f);
    text.SetColor(color);
}

}  // namespace TBLocalisation::Localisation
