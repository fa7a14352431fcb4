/*
 * Both handlers pop the stack's top entry, not necessarily this screen, and do nothing without a
 * manager.
 */
#include "core/ui/Screen.h"

#include "core/ui/ScreenManager.h"

namespace TBUserInterface {

void Screen::OnBackPressed() {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->PopScreen();
}

void Screen::OnBlackClicked() {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->PopScreen();
}

}  // namespace TBUserInterface
