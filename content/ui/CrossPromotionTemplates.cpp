/*
 * Builds three advert views: a full-screen interstitial, a banner along the bottom and an ambient
 * one that fills its parent. Each builder puts its own host component on the root and calls
 * AddAdvert for the shared part: the CrossPromotion widget, the picture and the spinner. A press
 * on the picture goes to the host's method, not to the widget. Register ties the builders to their
 * paths, and FillInterface hands out the same paths, so a view can be created by path only once
 * Register has run.
 */
#include "content/ui/CrossPromotionTemplates.h"

#include "content/ui/UITemplateParts.h"
#include "core/ui/LoadingSpinnerWidget.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAmbient.h"
#include "monetisation/crosspromotion/ui/CrossPromotionBanner.h"
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBCrossPromotion::UI::CrossPromotion;
using TBCrossPromotion::UI::CrossPromotionAmbient;
using TBCrossPromotion::UI::CrossPromotionBanner;
using TBCrossPromotion::UI::CrossPromotionInterstitialPopup;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kAdvertSize{900.0f, 1600.0f};
constexpr platform::Vector2 kCloseSize{120.0f, 120.0f};
// Measured from the centre. The button's lower edge is at 860 - 60 = 800, exactly the advert's top
// edge, and its top at 920 stays within the 960 of a 1920-high layout. Changing the advert's
// height means moving this too.
constexpr platform::Vector2 kCloseOffset{420.0f, 860.0f};
constexpr float kBannerHeight = 170.0f;

// The widget on root, its advert picture inside a container the widget
// shows and hides; a press on the picture calls press on the host.
template <class Host>
CrossPromotion& AddAdvert(platform::GameObject& root, platform::RectTransform& area, Host& host,
                          void (Host::*press)()) {
    // The widget sits on the root, outside the container it shows and hides, so hiding the picture
    // does not switch the widget off as well.
    auto& widget = root.AddComponent<CrossPromotion>();
    platform::GameObject& container = area.GetGameObject();
    widget.m_visualContainer = &container;
    platform::GameObject& picture = AddStretched("Advert", container).GetGameObject();
    widget.m_image = &picture.AddComponent<platform::RawImage>();
    // The method pointer is captured by value, and the listener passes the host back in when the
    // button is pressed. This lets one helper serve hosts whose methods have different names, such
    // as PressedAdd and PressedButton.
    picture.AddComponent<platform::Button>().onClick.AddPersistentListener<Host>(
        host, [press](Host& pressed) { (pressed.*press)(); });
    // A child of the root, not of the container, so it can still be seen while the picture is
    // hidden.
    platform::GameObject& spinner = AddCentred("Spinner", root, kCloseSize).GetGameObject();
    widget.m_loadingSpinner = &spinner.AddComponent<TBCore::UI::LoadingSpinnerWidget>();
    return widget;
}

// Children are drawn in the order they are added: shade, advert, spinner, then the close control
// on top. Adding the close control earlier would put it under the others where they overlap.
platform::GameObject& BuildInterstitial(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("CrossPromotionInterstitial", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    // Has to exist before AddAdvert is called, which takes it as the host of the press.
    auto& popUp = root.AddComponent<CrossPromotionInterstitialPopup>();
    popUp.m_crossPromotion = &AddAdvert(root, AddCentred("Visual", root, kAdvertSize), popUp,
                                        &CrossPromotionInterstitialPopup::PressedAdd);

    // The icon is the button, so it takes presses only once it shows.
    platform::GameObject& close = AddCentred("Close", root, kCloseSize, kCloseOffset).GetGameObject();
    platform::GameObject& icon = AddStretched("CloseButton", close).GetGameObject();
    icon.AddComponent<platform::Image>();
    icon.AddComponent<platform::Button>().onClick.AddPersistentListener<CrossPromotionInterstitialPopup>(
        popUp, [](CrossPromotionInterstitialPopup& pressed) { pressed.PressedX(); });
    // The icon and the timer are separate children filling the same square, so the pop-up can show
    // one without the other. Both are active as built; switching them is left to the pop-up.
    popUp.m_closeButtonIconObject = &icon;
    platform::GameObject& timer = AddStretched("CloseTimer", close).GetGameObject();
    auto& timerText = timer.AddComponent<platform::Text>();
    // The timer lies over the icon, so as a raycast target it would take the presses meant for the
    // button.
    timerText.SetRaycastTarget(false);
    popUp.m_closeButtonTimerObject = &timer;
    popUp.m_closeButtonTimerText = &timerText;
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

platform::GameObject& BuildBanner(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("CrossPromotionBanner", parent);
    auto& rect = root.AddComponent<platform::RectTransform>();
    // Both anchors lie on the parent's bottom edge, from its left to its right side. With a width
    // delta of 0 the banner is exactly as wide as the parent, and the pivot at the bottom makes
    // its 170 units extend upwards.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({0.0f, kBannerHeight});
    auto& banner = root.AddComponent<CrossPromotionBanner>();
    // The visual stretches over the banner's own rectangle, so the height constant also sets the
    // advert's height. There is no shade, so the area above the banner stays open to presses.
    banner.m_crossPromotion =
        &AddAdvert(root, AddStretched("Visual", root), banner, &CrossPromotionBanner::PressedButton);
    return root;
}

// Has no size of its own: the root stretches to its parent, so whoever places it decides how large
// the advert is.
platform::GameObject& BuildAmbient(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("CrossPromotionAmbient", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& ambient = root.AddComponent<CrossPromotionAmbient>();
    ambient.m_crossPromotion =
        &AddAdvert(root, AddStretched("Visual", root), ambient, &CrossPromotionAmbient::PressedButton);
    return root;
}

}  // namespace

void CrossPromotionTemplates::Register() {
    platform::Resources::RegisterTemplate(INTERSTITIAL_PATH, &BuildInterstitial);
    platform::Resources::RegisterTemplate(BANNER_PATH, &BuildBanner);
    platform::Resources::RegisterTemplate(AMBIENT_PATH, &BuildAmbient);
}

// Stores paths only and builds nothing, so it may run before or after Register, provided both have
// run before a view is requested.
void CrossPromotionTemplates::FillInterface(TBCrossPromotion::Interface::CrossPromotionInterface& crossPromotion) {
    crossPromotion.m_templateCrossPromotionInterstitial = INTERSTITIAL_PATH;
    crossPromotion.m_templateCrossPromotionBanner = BANNER_PATH;
    crossPromotion.m_templateCrossPromotionAmbient = AMBIENT_PATH;
}

}  // namespace Content
