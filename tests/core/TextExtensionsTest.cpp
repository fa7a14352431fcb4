// The text alpha helper: the colour keeps red, green and blue, and the alpha
// is capped at 1 with no lower bound.
#include "core/ui/TextExtensions.h"

#include <gtest/gtest.h>

#include "platform/render/Color.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"

namespace {

using TBLocalisation::Localisation::TextExtensions;

struct AlphaCase {
    const char* name;
    float alpha;
    float expected;
};

TEST(TextExtensions, SetTextAlphaCapsAtOneAndKeepsTheColour) {
    testsupport::TestEngine engine;
    platform::Text& text = platform::GameObject::Create("Label").AddComponent<platform::Text>();
    const AlphaCase cases[] = {
        {"within 0..1", 0.25f, 0.25f},
        {"exactly 1", 1.0f, 1.0f},
        {"above 1", 1.5f, 1.0f},
        {"zero", 0.0f, 0.0f},
        {"below 0, kept", -0.5f, -0.5f},
    };
    for (const AlphaCase& c : cases) {
        text.SetColor({0.2f, 0.4f, 0.6f, 0.8f});
        TextExtensions::SetTextAlpha(text, c.alpha);
        EXPECT_EQ(text.GetColor(), (platform::Color{0.2f, 0.4f, 0.6f, c.expected})) << c.name;
    }
}

}  // namespace
