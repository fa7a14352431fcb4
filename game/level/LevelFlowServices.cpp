/*
 * Keeps one program-wide slot for the services of the level flow, and a default set that answers
 * while the slot is empty. Current() picks between them on every call, so a change made by
 * Install() shows at the next call. The default steps that take a callback run it before they
 * return, so the flow moves on without waiting.
 */
#include "game/level/LevelFlowServices.h"

#include <utility>

#include "core/ui/ScreenManager.h"
#include "game/camera/OverheadCam.h"
#include "game/level/GameManager.h"
#include "platform/GameObject.h"

namespace {

// A static inside the function is built on first use, so the slot works whatever order other
// static objects start in.
std::unique_ptr<LevelFlowServices>& Installed() {
    static std::unique_ptr<LevelFlowServices> services;
    return services;
}

}  // namespace

LevelFlowServices& LevelFlowServices::Current() {
    // Installing again destroys the services returned here, so callers should not keep the
    // reference.
    if (Installed() != nullptr) return *Installed();
    static DefaultLevelFlowServices fallback;
    return fallback;
}

void LevelFlowServices::Install(std::unique_ptr<LevelFlowServices> services) { Installed() = std::move(services); }

void DefaultLevelFlowServices::SetRootCanvas(platform::Canvas* canvas) {
    if (canvas == nullptr) return;
    if (auto* screens = TBUserInterface::ScreenManager::Instance()) screens->SetRootCanvas(canvas);
}

void DefaultLevelFlowServices::PushStartScreen() {
    // The status keeps its LEVEL_FAIL default, which carries no meaning for this kind of request.
    m_screenRequests.push_back({ScreenRequest::Kind::START_SCREEN});
}

void DefaultLevelFlowServices::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    m_screenRequests.push_back({ScreenRequest::Kind::LEVEL_COMPLETE, status});
}

void DefaultLevelFlowServices::TryDoUnlockFlow(int levelNum, ProgressCallback callback) {
    (void)levelNum;
    if (callback) callback(ProgressResult::PopupNotShown);
}

void DefaultLevelFlowServices::TryShowInterstitial(const std::string& location, std::function<void()> finished) {
    (void)location;
    if (finished) finished();
}

void DefaultLevelFlowServices::InitFollowCarriage(Train& train, bool resetCamera) {
    GameManager* game = GameManager::Existing();
    platform::GameObject* camera = game != nullptr ? game->Camera() : nullptr;
    if (auto* follow = camera != nullptr ? camera->GetComponent<OverheadCam>() : nullptr) {
        follow->InitFollowCarriage(train, resetCamera);
    }
}
