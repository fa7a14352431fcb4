/*
 * Runs an advert request and a cover timer side by side, both leading to
 * ShowInterstitialAdFinished. That method takes the stored continuation, stops the timer and
 * closes the cover, so a second arrival finds nothing to run.
 */
#include "game/results/InterstitialManager.h"

#include <utility>

#include "core/tamble/Tamble.h"

void InterstitialManager::TryShowAd(const std::string& location, std::function<void()> callBack) {
    m_closed = std::move(callBack);
    // Started before the request, so an advert that finishes at once finds the timer and stops it.
    StartCoverDelay();
    platform::Ref<InterstitialManager> self(this);
    Tamble::ShowInterstitialAd(location, [self] {
        if (self) self->ShowInterstitialAdFinished();
    });
}

void InterstitialManager::OnInterstitialShown() { StartCoverDelay(); }

void InterstitialManager::StartCoverDelay() {
    if (m_pendingDelay) StopRoutine(m_pendingDelay);
    m_pendingDelay = StartRoutine(CoverDelay());
}

platform::Routine InterstitialManager::CoverDelay() {
    auto wait = platform::WaitForSeconds{AD_POP_UP_WAIT_TIME};
    co_await wait;
    // The wait is over, so a finish from here on has no timer to stop.
    m_pendingDelay = {};
    platform::Ref<InterstitialManager> self(this);
    m_initPopup.Reset(TBCore::UI::PopUpBase::ShowPopup<PopupClearInterstitial>(PopupClearInterstitial::PATH, [self] {
        if (self) self->ShowInterstitialAdFinished();
    }));
}

// The continuation is taken before anything else runs, so the cover's own
// closed callback re-entering here finds nothing left to run.
void InterstitialManager::ShowInterstitialAdFinished() {
    std::function<void()> closed = std::exchange(m_closed, nullptr);
    if (m_pendingDelay) {
        StopRoutine(m_pendingDelay);
        m_pendingDelay = {};
    }
    if (m_initPopup) {
        // Dropped before closing, so the re-entrant call skips this block.
        m_initPopup.Reset(nullptr);
        PopupClearInterstitial::ClosePopUp();
    }
    if (closed) closed();
}
