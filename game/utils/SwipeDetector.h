// Tells fast, long pointer strokes apart by direction. Each event is named
// for the side the stroke comes from: a stroke towards the left raises
// m_onSwipeRight.
#pragma once

#include <functional>

#include "platform/objects/Component.h"
#include "platform/render/Math.h"

class SwipeDetector : public platform::Component {
public:
    // Degrees, pixels, pixels per second.
    float m_maxAngleDiff = 45.0f;
    float m_minDist = 60.0f;
    float m_minSpeed = 1500.0f;
    std::function<void()> m_onSwipeUp;
    std::function<void()> m_onSwipeDown;
    std::function<void()> m_onSwipeLeft;
    std::function<void()> m_onSwipeRight;

    void Update() override;

private:
    void Released(platform::Vector2 position);

    platform::Vector2 m_pressPosition;
    float m_pressTime = 0.0f;
};
