/*
 * Builds the forced-upgrade pop-up in code, registers the builder under a path and gives that path
 * to the server interface. The single button calls the pop-up's upgrade handler, and the message
 * is a fixed text set while building.
 */
#include "content/ui/ServerTemplates.h"

#include "content/ui/UITemplateParts.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"
#include "server/ServerInterface.h"
#include "server/ui/PopupForceUpgrade.h"

namespace Content {

namespace {

using TBServer::UI::PopupForceUpgrade;
using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

using UITemplateParts::kButtonOffset;
using UITemplateParts::kButtonSize;
using UITemplateParts::kPanelSize;
using UITemplateParts::kShade;
using UITemplateParts::kTextOffset;
using UITemplateParts::kTextSize;

// A full-screen shade over the game, the message and the store button; no
// close button, since the game cannot go on in this version.
platform::GameObject& BuildForceUpgradePopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopupForceUpgrade", parent);
    // Created before the button, because the button's listener needs the pop-up as its target.
    auto& popUp = root.AddComponent<PopupForceUpgrade>();
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(kShade);
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    auto& body = AddCentred("BodyText", panel, kTextSize, kTextOffset).GetGameObject().AddComponent<platform::Text>();
    // Set without a localisation key, so the builder gives it the same English text in every
    // language.
    body.SetText(ServerTemplates::FORCE_UPGRADE_TEXT);
    // The message is not a control, so it takes no part in hit tests.
    body.SetRaycastTarget(false);

    platform::GameObject& upgrade = AddCentred("UpgradeButton", panel, kButtonSize, kButtonOffset).GetGameObject();
    // The surface that receives the press for the button added next.
    upgrade.AddComponent<platform::Image>();
    upgrade.AddComponent<platform::Button>().onClick.AddPersistentListener<PopupForceUpgrade>(
        popUp, [](PopupForceUpgrade& target) { target.OnUpgradePressed(); });
    UITemplateParts::AddPopUpAnimation(root);
    return root;
}

}  // namespace

void ServerTemplates::Register() {
    platform::Resources::RegisterTemplate(FORCE_UPGRADE_POP_UP, &BuildForceUpgradePopUp);
}

// The server gets the path only; Register must have stored the builder under it before the pop-up
// is wanted.
void ServerTemplates::FillInterface(ServerInterface& server) { server.SetForceUpgradePopUp(FORCE_UPGRADE_POP_UP); }

}  // namespace Content
