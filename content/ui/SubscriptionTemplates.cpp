/*
 * Builds the full-screen subscription pop-up in code and registers that builder under a resource
 * path. The builder puts the pop-up component on a root object, adds a shade and a panel, then
 * hangs buttons and texts on the panel. Each button's click is bound to a method of that
 * component, which is also given pointers to the texts it may change later. Registering the
 * template and filling the market interface use the same path constant, so the path the market
 * holds is the one the builder is stored under.
 */
#include "content/ui/SubscriptionTemplates.h"

#include "content/ui/UITemplateParts.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/market/SubscriptionFullScreenPopUp.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using TBMarket::UI::SubscriptionFullScreenPopUp;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

constexpr platform::Vector2 kPanelSize{1000.0f, 1600.0f};
constexpr platform::Vector2 kPriceButtonSize{800.0f, 200.0f};
constexpr platform::Vector2 kSmallPrintSize{900.0f, 300.0f};
constexpr platform::Vector2 kLinkSize{800.0f, 100.0f};

// The text sits on a child of its own that fills the parent. It takes no raycasts, so the button's
// image beneath the words is what a press hits.
platform::Text& AddLabel(platform::GameObject& parent, const char* text) {
    auto& label = AddStretched("Text", parent).GetGameObject().AddComponent<platform::Text>();
    label.SetText(text);
    label.SetRaycastTarget(false);
    return label;
}

// The method to call comes in as a member pointer and is captured by value, so it stays valid
// after this returns. The object is returned so that the caller can hang a label on it.
platform::GameObject& AddButton(const char* name, platform::GameObject& parent, platform::Vector2 size,
                                platform::Vector2 offset, SubscriptionFullScreenPopUp& popUp,
                                void (SubscriptionFullScreenPopUp::*press)()) {
    platform::GameObject& object = AddCentred(name, parent, size, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    object.AddComponent<platform::Button>().onClick.AddPersistentListener<SubscriptionFullScreenPopUp>(
        popUp, [press](SubscriptionFullScreenPopUp& target) { (target.*press)(); });
    return object;
}

platform::GameObject& BuildSubscriptionPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("SubscriptionFullScreenPopUp", parent);
    // Added before any button is built, because every click below is bound to this component.
    auto& popUp = root.AddComponent<SubscriptionFullScreenPopUp>();
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(UITemplateParts::kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();

    // Offsets run from the panel's centre, so its 1600 units of height reach from 800 to -800.
    // This button, 200 high at 400, covers 500 to 300, and the monthly one at 150 covers 250 to
    // 50, which leaves a gap of 50. A size or offset changed here has to be checked against its
    // neighbours.
    popUp.m_priceStringWeekly = &AddLabel(AddButton("SubscribeWeeklyButton", panel, kPriceButtonSize, {0.0f, 400.0f},
                                                    popUp, &SubscriptionFullScreenPopUp::OnSubscribeWeeklyPressed),
                                          SubscriptionTemplates::WEEKLY_TEXT);
    popUp.m_priceStringMonthly =
        &AddLabel(AddButton("SubscribeMonthlyButton", panel, kPriceButtonSize, {0.0f, 150.0f}, popUp,
                            &SubscriptionFullScreenPopUp::OnSubscribeMonthlyPressed),
                  SubscriptionTemplates::MONTHLY_TEXT);

    auto& smallPrint =
        AddCentred("SmallPrint", panel, kSmallPrintSize, {0.0f, -200.0f}).GetGameObject().AddComponent<platform::Text>();
    smallPrint.SetRaycastTarget(false);
    popUp.m_smallPrint = &smallPrint;
    popUp.m_termsAndPrivacyLink = &AddLabel(AddButton("TermsLink", panel, kLinkSize, {0.0f, -450.0f}, popUp,
                                                      &SubscriptionFullScreenPopUp::OnPrivacyAndTermsPressed),
                                            "");

    platform::GameObject& close =
        AddCentred("CloseButton", panel, UITemplateParts::kButtonSize, {0.0f, -650.0f}).GetGameObject();
    close.AddComponent<platform::Image>();
    close.AddComponent<platform::Button>().onClick.AddPersistentListener<SubscriptionFullScreenPopUp>(
        popUp, [](SubscriptionFullScreenPopUp& target) { target.OnClosedPopUpPressed(); });
    UITemplateParts::Localise(AddLabel(close, "Close"), "Generic.Close");
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

void SubscriptionTemplates::Register() {
    platform::Resources::RegisterTemplate(SUBSCRIPTION_POP_UP, &BuildSubscriptionPopUp);
}

// The market receives a path and no object, so Register has to have run before anything loads the
// pop-up by it.
void SubscriptionTemplates::FillInterface(TBMarket::Interface::MarketInterface& market) {
    market.m_templateSubscriptionFullScreen = SUBSCRIPTION_POP_UP;
    market.m_subscriptionsClientSwitchEnabled = true;
}

}  // namespace Content
