// A perspective camera looking along its object's forward axis. Viewport
// points run from (0, 0) at the lower left to (1, 1) at the upper right of
// the camera's rectangle; their z is the depth in front of the camera
// (negative behind it). Headless: it draws nothing, only answers projections.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Camera : public Cloneable<Camera> {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

    // Vertical, in degrees; refused (logged) outside (0, 180).
    float GetFieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float GetNearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float distance) { m_nearClipPlane = distance; }
    float GetFarClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float distance) { m_farClipPlane = distance; }

    // The part of the screen drawn to, as shares of the screen (0..1).
    Rect GetRect() const { return m_rect; }
    void SetRect(Rect rect) { m_rect = rect; }
    // The rectangle in screen pixels.
    Rect GetPixelRect() const;
    // Width over height of the pixel rectangle.
    float GetAspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // In screen pixels from the lower left, z the depth.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fieldOfView = DEFAULT_FIELD_OF_VIEW;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    Rect m_rect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace platform
