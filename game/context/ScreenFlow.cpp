/*
 * Default screen flow: hands the canvas on if a screen manager exists, and answers both flows at
 * once, before returning, so the level flow never waits.
 */
#include "game/context/ScreenFlow.h"

#include "core/ui/ScreenManager.h"

void ScreenFlow::SetRootCanvas(platform::Canvas* canvas) {
    if (canvas == nullptr) return;
    if (auto* screens = TBUserInterface::ScreenManager::Instance()) screens->SetRootCanvas(canvas);
}

void ScreenFlow::TryDoUnlockFlow(int levelNum, ProgressCallback callback) {
    (void)levelNum;
    // Calling an empty std::function would throw.
    if (callback) callback(ProgressResult::PopupNotShown);
}

void ScreenFlow::TryShowInterstitial(const std::string& location, std::function<void()> finished) {
    (void)location;
    if (finished) finished();
}
