/*
 * Builds the consent pop-up as a tree of objects in code and registers the builder under a
 * resource path. The root builder makes the panel and hands it, with the pop-up component, to one
 * helper for each group; each helper stores pointers to its parts in the pop-up's fields. Presses
 * go the other way, from button listeners into the pop-up's handlers. The consent data is made
 * separately and reaches the interface together with the path. The footer and accept keys are used
 * by both the labels and the data, so the two name the same texts.
 */
#include "content/ui/GDPRTemplates.h"

#include "content/ui/UITemplateParts.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"
#include "settings/gdpr/GDPRData.h"
#include "settings/gdpr/PopUpGDPR.h"
#include "settings/interface/GDPRInterface.h"

namespace Content {

namespace {

using TBGDPR::UI::PopUpGDPR;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;
using UITemplateParts::kButtonSize;
using UITemplateParts::kShade;
using UITemplateParts::Localise;

// Offsets inside the panel count from its centre, so it has 750 above and below. The lowest part,
// the "No thanks" button at -690 and 90 high, ends at -735, which leaves 15 to the edge.
constexpr platform::Vector2 kConsentPanelSize{960.0f, 1500.0f};
constexpr platform::Vector2 kLineSize{860.0f, 90.0f};
constexpr platform::Vector2 kParagraphSize{860.0f, 220.0f};
// The agree label until the tick makes the button usable.
constexpr platform::Color kDisabledLabel{0.6f, 0.6f, 0.6f, 1.0f};

// Shared by the built labels and CreateGDPRData, as is the accept key; change them here and both
// sides follow.
constexpr const char* kFooterKey = "GDPR.Footer";
constexpr const char* kAcceptKey = "GDPR.Accept";
constexpr const char* kTickLabelKey = "GDPR.TickLabel";
constexpr const char* kNoThanksKey = "GDPR.NoThanks";
constexpr const char* kCloseKey = "Generic.Close";

// Raycasts are off so that a label lying on a button does not take the press meant for it. The
// text may be left empty where the pop-up holds a pointer to the label.
platform::Text& AddText(const char* name, platform::GameObject& parent, platform::Vector2 size,
                        platform::Vector2 offset, const char* text = "") {
    auto& label = AddCentred(name, parent, size, offset).GetGameObject().AddComponent<platform::Text>();
    label.SetText(text);
    label.SetRaycastTarget(false);
    return label;
}

// The image gives the button a surface to be pressed on, since the labels made by AddText take no
// raycasts.
platform::Button& AddButton(const char* name, platform::GameObject& parent, platform::Vector2 size,
                            platform::Vector2 offset) {
    platform::GameObject& object = AddCentred(name, parent, size, offset).GetGameObject();
    object.AddComponent<platform::Image>();
    return object.AddComponent<platform::Button>();
}

// The first paragraph and the first link line; the pop-up appends copies of
// both for further entries, and the group stands them one under the other
// from its top.
void BuildTextGroup(PopUpGDPR& popUp, platform::GameObject& panel) {
    // The group spans -200 to 560, between the title's lower edge at 580 and the footer's upper
    // edge at -230. At the built sizes one entry takes 220 + 20 + 90 = 330, so two entries with a
    // gap between them take 680 of the 760; a third would run over.
    platform::GameObject& group = AddCentred("TextGroup", panel, {860.0f, 760.0f}, {0.0f, 180.0f}).GetGameObject();
    auto& layout = group.AddComponent<platform::VerticalLayoutGroup>();
    layout.spacing = 20.0f;
    // Otherwise the spare height would be shared out among the lines and pull them apart.
    layout.childForceExpandHeight = false;
    popUp.m_textGroup = &group;
    popUp.m_body = &AddText("Body", group, kParagraphSize, {});

    platform::Text& link = AddText("Link", group, kLineSize, {});
    // The link is a button without an image, so its own text has to catch the press that AddText
    // switched off.
    link.SetRaycastTarget(true);
    link.SetColor({0.2f, 0.45f, 0.9f, 1.0f});
    link.GetGameObject().AddComponent<platform::Button>();
    popUp.m_link = &link;
}

// Starts in the state before agreement: tick hidden, OK button not interactable, its label grey.
// These three belong together, so a change to one starting value needs the others to match.
void BuildAcceptGroup(PopUpGDPR& popUp, platform::GameObject& panel) {
    platform::GameObject& group = AddStretched("AcceptGroup", panel).GetGameObject();
    popUp.m_acceptGroup = &group;

    platform::Button& tickBox = AddButton("TickBox", group, {100.0f, 100.0f}, {-380.0f, -420.0f});
    tickBox.onClick.AddPersistentListener<PopUpGDPR>(popUp, [](PopUpGDPR& target) { target.OnTickPressed(); });
    platform::GameObject& tick = AddCentred("Tick", tickBox.GetGameObject(), {80.0f, 80.0f}).GetGameObject();
    // The tick lies over its box, so it lets presses through to the box beneath.
    tick.AddComponent<platform::Image>().SetRaycastTarget(false);
    tick.SetActive(false);
    popUp.m_tick = &tick;
    Localise(AddText("TickLabel", group, {700.0f, 100.0f}, {60.0f, -420.0f}, "I have read and agree to the above."),
             kTickLabelKey);

    platform::Button& ok = AddButton("OkButton", group, kButtonSize, {0.0f, -560.0f});
    ok.SetInteractable(false);
    // Both answers arrive at the same handler: true from this button, false from "No thanks".
    ok.onClick.AddPersistentListener<PopUpGDPR>(popUp, [](PopUpGDPR& target) { target.OnAgreePressed(true); });
    popUp.m_ok = &ok;
    platform::Text& okLabel = AddText("OkText", ok.GetGameObject(), kButtonSize, {}, "OK");
    Localise(okLabel, kAcceptKey);
    okLabel.SetColor(kDisabledLabel);
    popUp.m_textOk = &okLabel;

    // A child of the panel and not of the accept group, so hiding that group leaves this button
    // standing. That is why the pop-up gets a pointer of its own to it.
    platform::Button& noThanks = AddButton("NoThanks", panel, {400.0f, 90.0f}, {0.0f, -690.0f});
    noThanks.onClick.AddPersistentListener<PopUpGDPR>(popUp,
                                                     [](PopUpGDPR& target) { target.OnAgreePressed(false); });
    Localise(AddText("NoThanksText", noThanks.GetGameObject(), {400.0f, 90.0f}, {}, "No thanks"), kNoThanksKey);
    popUp.m_noThanks = &noThanks.GetGameObject();
}

// Shown after an agreement, under the revoke notice in the first paragraph.
void BuildRevokeGroup(PopUpGDPR& popUp, platform::GameObject& panel) {
    platform::GameObject& group = AddStretched("RevokeGroup", panel).GetGameObject();
    platform::Button& close = AddButton("CloseButton", group, kButtonSize, {0.0f, -560.0f});
    // Closes without replacing the "Agree" close type the agreement set.
    close.onClick.AddPersistentListener<PopUpGDPR>(popUp, [](PopUpGDPR& target) { target.Close(); });
    Localise(AddText("CloseText", close.GetGameObject(), kButtonSize, {}, "Close"), kCloseKey);
    // The close button has the size and place of the OK button, so the two groups must not be
    // shown together; this one starts hidden.
    group.SetActive(false);
    popUp.m_revokeGroup = &group;
}

// Built asleep and woken once whole, so the pop-up wakes with its
// references set, as an instantiated template does.
platform::GameObject& BuildGDPRPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopUpGDPR", parent);
    root.SetActive(false);
    root.AddComponent<platform::RectTransform>().Stretch();
    auto& popUp = root.AddComponent<PopUpGDPR>();
    // Added before the panel, as later siblings draw over earlier ones.
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kConsentPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();

    popUp.m_title = &AddText("Title", panel, {860.0f, 120.0f}, {0.0f, 640.0f});
    BuildTextGroup(popUp, panel);
    // Fills -230 to -350, just above the tick box, whose upper edge is at -370.
    popUp.m_footer = &AddText("Footer", panel, {860.0f, 120.0f}, {0.0f, -290.0f},
                              "You can play without agreeing; the adverts you see will not be personalised.");
    Localise(*popUp.m_footer, kFooterKey);
    BuildAcceptGroup(popUp, panel);
    BuildRevokeGroup(popUp, panel);
    UITemplateParts::AddPopUpAnimation(root);
    root.SetActive(true);
    return root;
}

}  // namespace

void GDPRTemplates::Register() { platform::Resources::RegisterTemplate(GDPR_POP_UP, &BuildGDPRPopUp); }

// Each call makes a new object and gives it out as const, so those who hold it cannot alter the
// consent through this pointer.
std::shared_ptr<const TBGDPR::GDPR::GDPRData> GDPRTemplates::CreateGDPRData() {
    auto data = std::make_shared<TBGDPR::GDPR::GDPRData>();
    data->titleKey = "GDPR.Title";
    // Each entry is a paragraph key, a link key and the address of the document. With two entries
    // the pop-up needs one copied pair besides the pair built in BuildTextGroup.
    data->bodyLinks = {
        {"GDPR.BodyData", "GDPR.PrivacyPolicyLink", PRIVACY_POLICY_LINK},
        {"GDPR.BodyTerms", "GDPR.TermsLink", TERMS_LINK},
    };
    data->revokeConsentIosKey = "GDPR.RevokeIos";
    data->revokeConsentAndroidKey = "GDPR.RevokeAndroid";
    data->footerKey = kFooterKey;
    data->acceptButton = kAcceptKey;
    data->version = CONSENT_VERSION;
    data->privacyPolicyVersion = "1";
    return data;
}

// Only the path is handed over, not a built pop-up, so Register has to run before the path is
// first looked up.
void GDPRTemplates::FillInterface(TBGDPR::Interface::GDPRInterface& gdpr) {
    gdpr.m_gdprData = CreateGDPRData();
    gdpr.m_templateGDPRPopUp = GDPR_POP_UP;
}

}  // namespace Content
