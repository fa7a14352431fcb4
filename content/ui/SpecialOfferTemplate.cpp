/*
 * Builds the special-offer pop-up in code and registers the builder under PATH. The tree is a
 * frame without content: the texts and the picture are left empty and handed to the pop-up as
 * pointers, through which an offer can be filled in. The buy and close buttons call back into the
 * same pop-up.
 */
#include "content/ui/SpecialOfferTemplate.h"

#include <string>

#include "content/ui/UITemplateParts.h"
#include "monetisation/market/SpecialOfferPopup.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBMarket::UI::SpecialOfferPopup;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

// The centre is the origin, so the panel reaches 700 up and down and 450 to each side.
constexpr platform::Vector2 kPanelSize{900.0f, 1400.0f};
constexpr platform::Vector2 kLineSize{800.0f, 100.0f};
constexpr platform::Vector2 kPictureSize{600.0f, 400.0f};
// This file's own size; the shared kButtonSize of UITemplateParts is not brought in by a using
// line, so the two do not clash.
constexpr platform::Vector2 kButtonSize{500.0f, 140.0f};
constexpr platform::Vector2 kCloseSize{120.0f, 120.0f};

// All texts share one line size, and no words are set here.
platform::Text& AddText(const char* name, platform::GameObject& parent, platform::Vector2 offset) {
    auto& text = AddCentred(name, parent, kLineSize, offset).GetGameObject().AddComponent<platform::Text>();
    text.SetRaycastTarget(false);
    return text;
}

platform::GameObject& BuildSpecialOfferPopup(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("SpecialOfferPopup", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& popUp = root.AddComponent<SpecialOfferPopup>();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();

    popUp.m_titleText = &AddText("TitleText", panel, {0.0f, 600.0f});
    popUp.m_subtitleText = &AddText("SubtitleText", panel, {0.0f, 480.0f});
    auto& picture = AddCentred("MainImage", panel, kPictureSize, {0.0f, 180.0f}).GetGameObject();
    // A RawImage shows a texture directly, where an Image needs a sprite.
    popUp.m_mainImage = &picture.AddComponent<platform::RawImage>();
    popUp.m_mainImage->SetRaycastTarget(false);
    popUp.m_bodyText = &AddText("BodyText", panel, {0.0f, -120.0f});
    popUp.m_offerDescriptorText = &AddText("OfferDescriptorText", panel, {-200.0f, -260.0f});
    popUp.m_offerText = &AddText("OfferText", panel, {200.0f, -260.0f});

    platform::GameObject& buy = AddCentred("OfferBuyButton", panel, kButtonSize, {0.0f, -500.0f}).GetGameObject();
    buy.AddComponent<platform::Image>();
    buy.AddComponent<platform::Button>().onClick.AddPersistentListener<SpecialOfferPopup>(
        popUp, [](SpecialOfferPopup& target) { target.OnCTAPressed(); });
    // Lies at the centre of the button and takes no raycasts, so a press on the words still
    // reaches the button.
    popUp.m_cbaButtonText = &AddText("OfferBuyText", buy, {});

    // Its corner place, 320 to 440 across and 580 to 700 up, overlaps the right end of the title's
    // box. Being added later it is drawn over the title, and the title takes no raycasts, so the
    // whole button can be pressed.
    platform::GameObject& close = AddCentred("CloseButton", panel, kCloseSize, {380.0f, 640.0f}).GetGameObject();
    close.AddComponent<platform::Image>();
    close.AddComponent<platform::Button>().onClick.AddPersistentListener<SpecialOfferPopup>(
        popUp, [](SpecialOfferPopup& target) { target.OnClosedPopUpPressed(); });

    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

// Must run before PATH is looked up; the pop-up itself is built only when the builder is called.
void SpecialOfferTemplate::Register() {
    platform::Resources::RegisterTemplate(PATH, &BuildSpecialOfferPopup);
}

}  // namespace Content
