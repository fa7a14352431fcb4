// Wraps each interstitial request so the flow always goes on exactly once:
// asks for the advert and, if it has not finished within half a second, also
// puts a cover pop-up over the screen; whichever ends first, the advert or
// the player closing the cover, continues the flow.
#pragma once

#include <functional>
#include <string>

#include "core/utils/behaviours/MonoSingleton.h"
#include "game/results/PopupClearInterstitial.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"

class InterstitialManager : public TBCore::Utils::MonoSingleton<InterstitialManager> {
public:
    static constexpr const char* kTypeName = "InterstitialManager";
    static constexpr float AD_POP_UP_WAIT_TIME = 0.5f;

    void Init() override {}

    // A continuation still pending from an earlier request is dropped.
    void TryShowAd(const std::string& location, std::function<void()> callBack);
    void ShowInterstitialAdFinished();
    void OnInterstitialShown();

    bool IsWaiting() const { return static_cast<bool>(m_closed); }

private:
    platform::Routine CoverDelay();
    void StartCoverDelay();

    platform::RoutineHandle m_pendingDelay;
    std::function<void()> m_closed;
    platform::Ref<PopupClearInterstitial> m_initPopup;
};
