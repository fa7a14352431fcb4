/*
 * Builds scenes from plain boxes and drives them with simulated pointer events. The box builders
 * stack: a button is made from an image and an image from a rectangle, so all three share one way
 * of placing. The pointer methods hand over the input first and then step the engine one frame.
 */
#include "tests/support/UIWorld.h"

#include "platform/frame/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"

namespace testsupport {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

}  // namespace

UIWorld::UIWorld() {
    if (platform::EventSystem::current() == nullptr) {
        platform::GameObject::Create("EventSystem").AddComponent<platform::EventSystem>();
    }
}

platform::Canvas& UIWorld::AddCanvas(const std::string& name, int sortingOrder, platform::GameObject* parent) {
    platform::GameObject& object = platform::GameObject::Create(name, parent);
    object.AddComponent<platform::RectTransform>();
    auto& canvas = object.AddComponent<platform::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    object.AddComponent<platform::GraphicRaycaster>();
    return canvas;
}

platform::RectTransform& UIWorld::AddRect(const std::string& name, platform::GameObject& parent,
                                          platform::Rect area) {
    auto& rect = platform::GameObject::Create(name, &parent).AddComponent<platform::RectTransform>();
    // With both anchors and the pivot at the lower-left corner, the anchored position is the box's
    // own lower-left corner and the size delta its full size: an area at (10, 20) of 100 x 50
    // spans x 10 to 110 and y 20 to 70.
    rect.SetAnchorMin(platform::Vector2::Zero());
    rect.SetAnchorMax(platform::Vector2::Zero());
    rect.SetPivot(platform::Vector2::Zero());
    rect.SetAnchoredPosition(area.min());
    rect.SetSizeDelta(area.size());
    return rect;
}

platform::Image& UIWorld::AddImage(const std::string& name, platform::GameObject& parent, platform::Rect area) {
    return AddRect(name, parent, area).GetGameObject().AddComponent<platform::Image>();
}

platform::Button& UIWorld::AddButton(const std::string& name, platform::GameObject& parent, platform::Rect area,
                                     int& clicks) {
    platform::GameObject& object = AddImage(name, parent, area).GetGameObject();
    auto& button = object.AddComponent<platform::Button>();
    // The listener holds a reference, so the caller's counter must outlive the button's last
    // click.
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

void UIWorld::Tap(platform::Vector2 point, int pointer) {
    platform::Input::SimulatePointerDown(pointer, point);
    platform::Input::SimulatePointerUp(pointer, point);
    // One step serves both events, where Press and Release give each a step of its own.
    platform::Engine::Step(kFrameTime);
}

void UIWorld::Press(platform::Vector2 point, int pointer) {
    platform::Input::SimulatePointerDown(pointer, point);
    platform::Engine::Step(kFrameTime);
}

void UIWorld::Release(platform::Vector2 point, int pointer) {
    platform::Input::SimulatePointerUp(pointer, point);
    platform::Engine::Step(kFrameTime);
}

platform::Vector2 UIWorld::CentreOf(const platform::Component& component) {
    const auto* rect = component.GetGameObject().GetComponent<platform::RectTransform>();
    // An object without a RectTransform yields a default vector.
    return rect != nullptr ? rect->GetScreenRect().center() : platform::Vector2{};
}

}  // namespace testsupport
