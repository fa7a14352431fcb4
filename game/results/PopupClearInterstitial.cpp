/*
 * Tracks the live cover in one static reference, set on waking and dropped on closing or
 * destruction, so ClosePopUp needs no handle.
 */
#include "game/results/PopupClearInterstitial.h"

void PopupClearInterstitial::Awake() {
    s_thisPopup.Reset(this);
}

void PopupClearInterstitial::OnDestroy() {
    // A newer cover may hold the reference by now and must keep it.
    if (s_thisPopup.Get() == this) s_thisPopup.Reset(nullptr);
    TBCore::UI::PopUpBase::OnDestroy();
}

void PopupClearInterstitial::OnClosePressed() {
    if (s_thisPopup.Get() == this) s_thisPopup.Reset(nullptr);
    Close();
}

void PopupClearInterstitial::ClosePopUp() {
    if (PopupClearInterstitial* popUp = ThisPopup()) popUp->OnClosePressed();
}
