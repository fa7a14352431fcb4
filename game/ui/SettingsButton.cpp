/*
 * A press asks the pop-up base to show the settings pop-up from that type's template path.
 */
#include "game/ui/SettingsButton.h"

#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpSettings.h"

void SettingsButton::OnPress() {
    TBCore::UI::PopUpBase::ShowPopup<TBUserInterface::PopUpSettings>(TBUserInterface::PopUpSettings::TEMPLATE_PATH,
                                                                    nullptr);
}
