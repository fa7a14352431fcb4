// Editor curves: Hermite segments through keys with tangents, held at the ends.
#include <gtest/gtest.h>

#include <limits>

#include "platform/render/AnimationCurve.h"

using platform::AnimationCurve;
using platform::Keyframe;

// Checks how a curve is evaluated and how its key list is kept. Between two keys the value follows
// a cubic shaped by their tangents; outside the keys the nearest end value holds. Evaluation looks
// for the segment around a time, so the keys must stay sorted with one key per time.
TEST(AnimationCurve, EvaluatesBetweenKeysAndHoldsTheEnds) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 30.0f, 100.0f, 50.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    // A hump 0 -> 1 -> 0 with slopes 4 and -4, as a jump height curve is written.
    const AnimationCurve hump({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, 0.0f}});
    // Linear at 20 gives 30 + 0.2 * 20 = 34. The ease at 0.2 is a tenth of the way, so 10 * 0.028
    // = 0.28. The hump halfway up gives 0.5 + 0.25 = 0.75, the slope of 4 adding the 0.25.
    const Case cases[] = {
        {"linear inside", line, 20.0f, 34.0f},
        {"linear before the first key", line, -5.0f, 30.0f},
        {"linear after the last key", line, 250.0f, 50.0f},
        {"ease at its middle", ease, 1.0f, 5.0f},
        {"ease near the start is slow", ease, 0.2f, 10.0f * (3 * 0.01f - 2 * 0.001f)},
        {"hump on its key", hump, 0.5f, 1.0f},
        {"hump: tangent lifts the first half", hump, 0.25f, 0.5f + 0.125f * 4.0f * 0.5f},
        {"hump: mirrored second half", hump, 0.75f, 0.5f + 0.125f * 4.0f * 0.5f},
        {"empty curve", AnimationCurve(), 3.0f, 0.0f},
        {"one key", AnimationCurve({{1.0f, 7.0f}}), -3.0f, 7.0f},
        {"not a number holds the first key", line, std::numeric_limits<float>::quiet_NaN(), 30.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.name;
}

TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
    // Two keys share time 1; the later one, with value 11, wins.
    AnimationCurve curve({{2.0f, 20.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 11.0f}});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.GetKeys()[1].value, 11.0f);
    // A taken time is refused with -1, while a free one returns the new key's index.
    EXPECT_EQ(curve.AddKey(1.0f, 5.0f), -1);
    EXPECT_EQ(curve.AddKey(1.5f, 5.0f), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 5.0f);
    curve.RemoveKey(2);
    // An index outside the list is ignored.
    curve.RemoveKey(9);
    EXPECT_EQ(curve.length(), 3);
}

// An infinite tangent holds the left value until the next key's time is reached.
TEST(AnimationCurve, InfiniteTangentSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 2.0f, inf, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 2.0f);
}
