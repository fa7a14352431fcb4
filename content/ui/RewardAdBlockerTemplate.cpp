/*
 * Builds the waiting cover, a full-screen shade with a centred text, and registers the builder
 * under PATH.
 */
#include "content/ui/RewardAdBlockerTemplate.h"

#include "content/ui/UITemplateParts.h"
#include "core/ui/RewardAdBlocker.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Resources.h"

namespace Content {

namespace {

platform::GameObject& BuildRewardAdBlocker(platform::GameObject* parent) {
    platform::GameObject& root = platform::GameObject::Create("RewardAdBlocker", parent);
    root.AddComponent<platform::RectTransform>().Stretch();
    root.AddComponent<TBCore::UI::RewardAdBlocker>();
    // Added before the text, so that the text is drawn over it.
    UITemplateParts::AddStretched("Shade", root).GetGameObject().AddComponent<platform::Image>().SetColor(
        UITemplateParts::kShade);
    auto& text = UITemplateParts::AddCentred("WaitingText", root, UITemplateParts::kTextSize)
                     .GetGameObject()
                     .AddComponent<platform::Text>();
    text.SetText(RewardAdBlockerTemplate::WAITING_TEXT);
    // A press on the words falls through to the shade, which covers the whole screen and stops it
    // there.
    text.SetRaycastTarget(false);
    UITemplateParts::Localise(text, RewardAdBlockerTemplate::WAITING_KEY);
    return root;
}

}  // namespace

// Has to run before the path is looked up.
void RewardAdBlockerTemplate::Register() {
    platform::Resources::RegisterTemplate(PATH, &BuildRewardAdBlocker);
}

}  // namespace Content
