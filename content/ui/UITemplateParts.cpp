/*
 * Makes the pieces that UI templates are put together from: child objects with a filling or
 * fixed-size rectangle, localised texts and the pop-up animation. The layout helpers return the
 * rectangle, through which the caller reaches the new object to add more components. Pop-ups share
 * one animator controller, whose state names have to agree with those listed for each UI animator.
 */
#include "content/ui/UITemplateParts.h"

#include <memory>
#include <utility>

#include "core/ui/PopUpBase.h"
#include "core/ui/UIAnimator.h"
#include "game/ui/UITextLookup.h"
#include "platform/render/Animator.h"

namespace Content::UITemplateParts {

namespace {

constexpr float kIntroSeconds = 0.25f;
constexpr float kOutroSeconds = 0.2f;

// Built on the first call and kept for the rest of the run. It is handed out as const, so one
// pop-up cannot change the states of the others.
std::shared_ptr<const platform::AnimatorController> PopUpController() {
    static const std::shared_ptr<const platform::AnimatorController> controller = [] {
        auto built = std::make_shared<platform::AnimatorController>();
        built->AddState(TBCore::UI::PopUpBase::ANIM_INTRO, kIntroSeconds, false).AddTransition("Idle");
        built->AddState("Idle", 1.0f, true);
        // No transition leads into or out of this state, so closing has to ask for it by name.
        built->AddState(TBCore::UI::PopUpBase::ANIM_OUTRO, kOutroSeconds, false);
        return built;
    }();
    return controller;
}

}  // namespace

platform::RectTransform& AddStretched(std::string name, platform::GameObject& parent) {
    platform::GameObject& object = platform::GameObject::Create(std::move(name), &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.Stretch();
    return rect;
}

platform::RectTransform& AddCentred(std::string name, platform::GameObject& parent, platform::Vector2 size,
                                    platform::Vector2 offset) {
    platform::GameObject& object = platform::GameObject::Create(std::move(name), &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

void Localise(platform::Text& text, const char* key) {
    // Through SetText, so a template that is already awake looks it up too.
    text.GetGameObject().AddComponent<UITextLookup>().SetText(key);
}

void AddPopUpAnimation(platform::GameObject& popUp) {
    auto& animator = popUp.AddComponent<platform::Animator>();
    animator.SetController(PopUpController());
    auto& uiAnimator = popUp.AddComponent<TBCore::UI::UIAnimator>();
    // Both components sit on the same object, and the three names added next repeat the
    // controller's states.
    uiAnimator.m_animator = &animator;
    uiAnimator.AddState(TBCore::UI::PopUpBase::ANIM_INTRO);
    uiAnimator.AddState("Idle");
    uiAnimator.AddState(TBCore::UI::PopUpBase::ANIM_OUTRO);
}

}  // namespace Content::UITemplateParts
