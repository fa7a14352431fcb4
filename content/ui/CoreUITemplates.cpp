/*
 * Provides the core canvas, the two core pop-ups and the event system. The pop-ups are registered
 * as builders under their paths and share BuildPopUpFrame for the shade, panel, body text and
 * animation; each then sets up its own behaviour. The canvas builder is registered too, but
 * FillInterface also calls it directly to make the canvas at start-up. The interface receives the
 * pop-ups as paths, so Register has to run before one of them is opened.
 */
#include "content/ui/CoreUITemplates.h"

#include <functional>

#include "content/ui/UITemplateParts.h"
#include "core/interface/CoreUIInterface.h"
#include "core/ui/PopUpForceConnection.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/TambleCanvas.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Color.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"

namespace Content {

namespace {

using UITemplateParts::AddCentred;
using UITemplateParts::AddStretched;

using UITemplateParts::kButtonOffset;
using UITemplateParts::kButtonSize;
using UITemplateParts::kPanelSize;
using UITemplateParts::kShade;
using UITemplateParts::kTextOffset;
using UITemplateParts::kTextSize;

platform::GameObject& BuildCoreCanvas(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("CoreCanvas", parent);
    root.AddComponent<platform::RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    auto& scaler = root.AddComponent<platform::CanvasScaler>();
    scaler.SetScaleMode(platform::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({CoreUITemplates::REFERENCE_WIDTH, CoreUITemplates::REFERENCE_HEIGHT});
    // A match of 1 scales by height alone. A screen of 1080 by 2400 gives 2400 / 1920 = 1.25,
    // leaving 864 units of width, so wide layouts have less room on tall phones.
    scaler.SetMatchWidthOrHeight(1.0f);
    // Without a raycaster, presses would not reach the graphics on this canvas.
    root.AddComponent<platform::GraphicRaycaster>();

    // Shows a picture only when the canvas is given one; without, hidden.
    auto& background = AddStretched("Background", root).GetGameObject().AddComponent<platform::Image>();
    // The picture spans the whole canvas, so as a raycast target it would take presses meant for
    // things behind it.
    background.SetRaycastTarget(false);

    auto& tamble = root.AddComponent<TBCore::UI::TambleCanvas>();
    tamble.m_canvas = &canvas;
    tamble.m_backgroundImage = &background;
    return root;
}

// A full-screen shade that keeps presses from what lies beneath, and a panel
// with the body text in the player's language.
platform::GameObject& BuildPopUpFrame(platform::GameObject& root, const char* text, const char* key,
                                      platform::Text*& bodyText) {
    root.AddComponent<platform::RectTransform>().Stretch();
    AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(kShade);
    // Created after the shade, so as a later sibling it is drawn on top of it.
    platform::GameObject& panel = AddCentred("Panel", root, kPanelSize).GetGameObject();
    panel.AddComponent<platform::Image>();
    auto& body = AddCentred("BodyText", panel, kTextSize, kTextOffset).GetGameObject().AddComponent<platform::Text>();
    // Set before Localise is called, so the English cannot overwrite a translation.
    body.SetText(text);
    body.SetRaycastTarget(false);
    UITemplateParts::Localise(body, key);
    // Hands the text back through the reference parameter, while the return value is the panel,
    // for callers that add buttons. The text component still belongs to the panel's tree.
    bodyText = &body;
    UITemplateParts::AddPopUpAnimation(root);
    return panel;
}

// The pop-up component goes on the root before the frame is built; afterwards it is given the body
// text and becomes the target of the close button.
platform::GameObject& BuildInfoPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopUpInfo", parent);
    auto& popUp = root.AddComponent<TBCore::UI::PopUpInfo>();
    platform::Text* bodyText = nullptr;
    platform::GameObject& panel =
        BuildPopUpFrame(root, CoreUITemplates::INFO_DEFAULT_TEXT, CoreUITemplates::INFO_DEFAULT_KEY, bodyText);
    popUp.m_bodyText = bodyText;

    platform::GameObject& close = AddCentred("CloseButton", panel, kButtonSize, kButtonOffset).GetGameObject();
    // The image gives the button an area that presses can hit.
    close.AddComponent<platform::Image>();
    // The lambda captures nothing: the pop-up is registered as the target and comes back as the
    // argument.
    close.AddComponent<platform::Button>().onClick.AddPersistentListener<TBCore::UI::PopUpInfo>(
        popUp, [](TBCore::UI::PopUpInfo& target) { target.OnClosedPopUpPressed(); });
    return root;
}

// Closes itself once the device is online again; it offers no button.
platform::GameObject& BuildForceConnectionPopUp(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("PopUpForceConnection", parent);
    root.AddComponent<TBCore::UI::PopUpForceConnection>().m_autoCloseWhenConnection = true;
    platform::Text* bodyText = nullptr;
    // The returned panel and the text pointer are not used, since no button goes on the panel and
    // the message is not changed here. The pointer exists because the frame builder requires it.
    BuildPopUpFrame(root, CoreUITemplates::FORCE_CONNECTION_TEXT, CoreUITemplates::FORCE_CONNECTION_KEY, bodyText);
    return root;
}

}  // namespace

void CoreUITemplates::Register() {
    platform::Resources::RegisterTemplate(CORE_CANVAS, &BuildCoreCanvas);
    platform::Resources::RegisterTemplate(INFO_POP_UP, &BuildInfoPopUp);
    platform::Resources::RegisterTemplate(FORCE_CONNECTION_POP_UP, &BuildForceConnectionPopUp);
}

}  // namespace Content

namespace Content {

void CoreUITemplates::FillInterface(TBCore::Interface::CoreUIInterface& coreUI, platform::GameObject& startUpObject) {
    // The event system is what passes touches on to the UI, so buttons need it to respond.
    platform::GameObject::Create(EVENT_SYSTEM_NAME, &startUpObject).AddComponent<platform::EventSystem>();
    // Calls the builder directly instead of going through the path, so this step does not depend
    // on Register.
    platform::GameObject& canvas = BuildCoreCanvas(&startUpObject);
    coreUI.m_templateInfoPopUp = INFO_POP_UP;
    coreUI.m_templateForceConnectionPopUp = FORCE_CONNECTION_POP_UP;
    coreUI.m_canvas = canvas.GetComponent<platform::Canvas>();
}

}  // namespace Content
