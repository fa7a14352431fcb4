/*
 * Builds the rating pop-up in code and registers the builder under its resource path, which
 * FillInterface passes to the rating interface. The builder creates the pop-up component first,
 * then fills its fields with pointers to the texts, stars, buttons and input blocker as it makes
 * them. Star presses carry their number to the pop-up, which can answer by playing states on the
 * star animators it was given. The animators share one controller.
 */
#include "content/ui/RatingTemplates.h"

#include <memory>
#include <string>

#include "content/ui/UITemplateParts.h"
#include "monetisation/rating/RatePopUp.h"
#include "monetisation/rating/RatingInterface.h"
#include "platform/objects/Resources.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBRating::UI::RatePopUp;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kPanelSize{900.0f, 1000.0f};
constexpr platform::Vector2 kTitleSize{800.0f, 120.0f};
constexpr platform::Vector2 kMessageSize{800.0f, 200.0f};
constexpr platform::Vector2 kStarSize{140.0f, 140.0f};
// Stars 140 wide at steps of 160 leave gaps of 20; five steps make a row of 800, inside the
// panel's 900.
constexpr float kStarSpacing = 160.0f;
constexpr float kStarFillSeconds = 0.25f;

// Made on the first call and shared by the stars of every pop-up after that, which is why it is
// handed out as const. No transition leads from the filled state back to the empty one, so the
// controller does not clear a star by itself.
std::shared_ptr<const platform::AnimatorController> StarController() {
    static const std::shared_ptr<const platform::AnimatorController> controller = [] {
        auto built = std::make_shared<platform::AnimatorController>();
        built->AddState(RatePopUp::STAR_EMPTY, 1.0f, true);
        built->AddState(RatePopUp::STAR_FILLED_IN, kStarFillSeconds, false);
        return built;
    }();
    return controller;
}

// Takes no raycasts, so the confirm and not-now labels leave presses to the buttons under them.
platform::Text& AddText(const char* name, platform::GameObject& parent, platform::Vector2 size,
                        platform::Vector2 offset = {}) {
    auto& text = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    text.SetRaycastTarget(false);
    return text;
}

platform::Button& AddButton(const char* name, platform::GameObject& parent, platform::Vector2 size,
                            platform::Vector2 offset) {
    platform::GameObject& object = AddCentred(name, parent, size, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    return object.AddComponent<platform::Button>();
}

void AddStars(platform::GameObject& panel, RatePopUp& popUp) {
    platform::GameObject& row = AddCentred("Stars", panel, {kStarSpacing * RatingTemplates::NUMBER_OF_STARS, 160.0f},
                                           {0.0f, 50.0f}).GetGameObject();
    for (int number = 1; number <= RatingTemplates::NUMBER_OF_STARS; ++number) {
        // Centres the row for any count. With five stars the middle number is 3, so star 1 stands
        // at (1 - 3) * 160 = -320, star 3 at 0 and star 5 at 320.
        const float x = (static_cast<float>(number) - (RatingTemplates::NUMBER_OF_STARS + 1) * 0.5f) * kStarSpacing;
        platform::Button& star = AddButton(("Star" + std::to_string(number)).c_str(), row, kStarSize, {x, 0.0f});
        // The number is captured by value: the listener runs long after the loop variable is gone,
        // and each star must report its own number, counted from 1.
        star.onClick.AddPersistentListener<RatePopUp>(popUp,
                                                      [number](RatePopUp& target) { target.OnStarPressed(number); });
        auto& animator = star.GetGameObject().AddComponent<platform::Animator>();
        animator.SetController(StarController());
        // Stored in the order of the numbers, so star n is at index n - 1.
        popUp.m_stars.emplace_back(&animator);
    }
}

// The title, message and confirm label are built without words and reach the pop-up as pointers;
// only the not-now label gets its text here. The child order matters too: shade, panel, then
// blocker, each drawn over the one before.
platform::GameObject& BuildRatePopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("RatePopUp", parent);
    auto& popUp = root.AddComponent<RatePopUp>();
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();

    popUp.m_title = &AddText("TitleText", panel, kTitleSize, {0.0f, 380.0f});
    popUp.m_content = &AddText("MessageText", panel, kMessageSize, {0.0f, 220.0f});
    AddStars(panel, popUp);

    platform::Button& confirm = AddButton("ConfirmButton", panel, UITemplateParts::kButtonSize, {0.0f, -180.0f});
    confirm.onClick.AddPersistentListener<RatePopUp>(popUp, [](RatePopUp& target) { target.OnConfirmPressed(); });
    popUp.m_button = &confirm;
    popUp.m_buttonText = &AddText("ConfirmText", confirm.GetGameObject(), UITemplateParts::kButtonSize);

    platform::Button& notNow = AddButton("CloseButton", panel, UITemplateParts::kButtonSize, {0.0f, -360.0f});
    notNow.onClick.AddPersistentListener<RatePopUp>(popUp, [](RatePopUp& target) { target.OnNotNowPressed(); });
    popUp.m_closeButton = &notNow;
    platform::Text& notNowText = AddText("CloseText", notNow.GetGameObject(), UITemplateParts::kButtonSize);
    // The English words go in first and the key after them, so that a translation can replace
    // them.
    notNowText.SetText("Not now");
    UITemplateParts::Localise(notNowText, RatePopUp::RATING_DISMISS);

    // Over everything else, so nothing can be pressed while the store page is open.
    platform::GameObject& blocker = AddStretched("LockInputLayer", root).GetGameObject();
    // Its raycasts stay on, unlike those of the texts, because it has to catch the presses.
    blocker.AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    // Starts switched off, or it would cover the stars and buttons from the moment the pop-up
    // opens.
    blocker.SetActive(false);
    popUp.m_lockInputLayer = &blocker;
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

// Must run before anything looks up the path that FillInterface hands out.
void RatingTemplates::Register() { platform::Resources::RegisterTemplate(RATE_POP_UP, &BuildRatePopUp); }

void RatingTemplates::FillInterface(TBRating::Interface::RatingInterface& rating) {
    rating.m_templateRatingPopUp = RATE_POP_UP;
}

}  // namespace Content
