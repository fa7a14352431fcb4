/*
 * Builds the first level's prompts as a tree of objects under the game root and hands Tutorial a
 * reference to each part. The two prompts and two explanations are built inactive, so nothing
 * shows until one is switched on. Tutorial is added to the canvas before them, since the continue
 * buttons call back into it. In the animated explanation the clip's event finds TutorialAnimEvent
 * on the object and through it brings up the button, whose tap returns to Tutorial.
 */
#include "content/game/TutorialOverlay.h"

#include <memory>
#include <string>

#include "content/ui/UITemplateParts.h"
#include "core/ui/UIAnimator.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialAnimEvent.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using platform::GameObject;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kPromptSize{700.0f, 160.0f};
// Below the centre; the persistent hint sits as far above it, so the two don't overlap.
constexpr platform::Vector2 kPromptOffset{0.0f, -500.0f};

void AddText(GameObject& parent, const std::string& name, const char* key, platform::Vector2 size,
             platform::Vector2 offset) {
    auto& text = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    // Texts take no touches, so a prompt can't block the very touch it asks for.
    text.SetRaycastTarget(false);
    UITemplateParts::Localise(text, key);
}

GameObject& AddContinueButton(GameObject& parent, Tutorial& tutorial) {
    auto& object = AddCentred(TutorialOverlay::TAP_TO_CONTINUE, parent, UITemplateParts::kButtonSize,
                              UITemplateParts::kButtonOffset).GetGameObject();
    // With its text ignoring touches, the button needs this image as the surface that is hit.
    object.AddComponent<platform::Image>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<Tutorial>(
        tutorial, [](Tutorial& target) { target.OnTapToContinuePressed(); });
    AddText(object, "Text", "Tutorial.TapToContinue", UITemplateParts::kButtonSize, {});
    return object;
}

// A shade over the game with the explanation's text; it plays on unscaled
// time, as the game stands still behind it.
TBCore::UI::UIAnimator& AddExplanation(GameObject& canvas, const std::string& name,
                                       std::shared_ptr<platform::AnimatorController> controller) {
    auto& object = AddStretched(name, canvas).GetGameObject();
    object.SetActive(false);
    object.AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    AddText(object, "Text", "Tutorial.Explanation", UITemplateParts::kTextSize, UITemplateParts::kTextOffset);
    auto& animator = object.AddComponent<platform::Animator>();
    animator.SetController(std::move(controller));
    animator.SetUnscaledTime(true);
    auto& uiAnimator = object.AddComponent<TBCore::UI::UIAnimator>();
    uiAnimator.m_animator = &animator;
    uiAnimator.AddState(Tutorial::ANIM_EMPTY);
    uiAnimator.AddState(Tutorial::ANIM_FTUE_VIDEOANIMATION);
    return uiAnimator;
}

// One state only: this explanation shows its text and button together and has no clip to play.
std::shared_ptr<platform::AnimatorController> StaticController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState(Tutorial::ANIM_EMPTY, 1.0f, true);
    return controller;
}

std::shared_ptr<platform::AnimatorController> AnimatedController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState(Tutorial::ANIM_EMPTY, 1.0f, true);
    platform::AnimationClip clip;
    clip.name = Tutorial::ANIM_FTUE_VIDEOANIMATION;
    clip.length = TutorialOverlay::ANIMATION_LENGTH;
    // The event fires 1.5 into a clip of 3, so the button is there for the second half. The
    // component is looked up when the event fires because the controller is made before Build adds
    // that component.
    clip.events.push_back({TutorialOverlay::SHOW_CONTINUE_AT, [](GameObject& object) {
                               if (auto* event = object.GetComponent<TutorialAnimEvent>()) {
                                   event->AnimEventShowContinueButton();
                               }
                           }});
    controller->AddState(Tutorial::ANIM_FTUE_VIDEOANIMATION, std::move(clip));
    return controller;
}

}  // namespace

void TutorialOverlay::Build(GameObject& gameRoot) {
    auto& canvasObject = GameObject::Create(CANVAS, &gameRoot);
    canvasObject.AddComponent<platform::RectTransform>();
    canvasObject.AddComponent<platform::Canvas>().SetSortingOrder(-1);
    canvasObject.AddComponent<platform::CanvasScaler>();
    canvasObject.AddComponent<platform::GraphicRaycaster>();
    auto& tutorial = canvasObject.AddComponent<Tutorial>();

    auto& touchToGo = AddCentred("TouchToGo", canvasObject, kPromptSize, kPromptOffset).GetGameObject();
    touchToGo.SetActive(false);
    AddText(touchToGo, "Text", "Tutorial.TouchToGo", kPromptSize, {});
    tutorial.m_touchToTurn.Reset(&touchToGo);

    auto& persistent = AddCentred("TutorialPersistent", canvasObject, kPromptSize, {0.0f, 500.0f}).GetGameObject();
    persistent.SetActive(false);
    AddText(persistent, "Text", "Tutorial.TouchToGo", kPromptSize, {});
    tutorial.m_tutorialPersistant.Reset(&persistent);

    TBCore::UI::UIAnimator& still = AddExplanation(canvasObject, "TutorialStatic", StaticController());
    AddContinueButton(still.GetGameObject(), tutorial);
    tutorial.m_tutorialStatic.Reset(&still);

    TBCore::UI::UIAnimator& animated = AddExplanation(canvasObject, "TutorialAnimated", AnimatedController());
    GameObject& button = AddContinueButton(animated.GetGameObject(), tutorial);
    // Hidden on its own account, unlike the static explanation's button, which shows as soon as
    // its parent does. The clip's event is what brings it up.
    button.SetActive(false);
    // Has to be on the animated object itself, since the event searches only the object it is
    // given.
    animated.GetGameObject().AddComponent<TutorialAnimEvent>().m_tapToContinue.Reset(&button);
    tutorial.m_tutorialAnimated.Reset(&animated);
}

}  // namespace Content
