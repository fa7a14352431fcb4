/*
 * Shows the information pop-up and finds the core canvas through a delegate set by Initialise;
 * both go through GetDelegate, so a destroyed delegate counts as none.
 */
#include "core/ui/CoreUI.h"

#include <utility>

#include "core/ui/PopUpInfo.h"

namespace TBCore::UI {

void CoreUI::Initialise(IDelegate* del) {
    m_delegate = del;
    m_delegateObject.reset();
    // A delegate that is no platform object leaves this unset, and GetDelegate can't notice its
    // end: it has to outlive its use here.
    if (auto* object = dynamic_cast<platform::Object*>(del)) m_delegateObject.emplace(object);
}

void CoreUI::ShowInfoPopUp(std::function<void()> closedCallback, const std::optional<std::string>& overrideBodyText) {
    const IDelegate* del = GetDelegate();
    if (del == nullptr) return;
    const std::optional<std::string> popUpTemplate = del->GetInfoPopUp();
    if (!popUpTemplate) return;
    PopUpInfo* popUp = PopUpBase::ShowPopup<PopUpInfo>(*popUpTemplate, std::move(closedCallback));
    if (popUp == nullptr) return;
    popUp->Init(overrideBodyText);
}

platform::Ref<platform::Canvas> CoreUI::GetCanvas() const {
    const IDelegate* del = GetDelegate();
    return del != nullptr ? del->GetCanvas() : nullptr;
}

CoreUI::IDelegate* CoreUI::GetDelegate() const {
    if (m_delegateObject && !*m_delegateObject) return nullptr;
    return m_delegate;
}

}  // namespace TBCore::UI
