/*
 * Shows one cosmetic and closes on the button or after a delay, whichever comes first. Config has
 * to run before either, as it supplies the cosmetic and the award choice and starts the timer when
 * asked. Both closing paths share m_closed and make any award before they close.
 */
#include "gameplay/cosmetics/PopUpCosmeticUnlock.h"

#include <utility>

#include "core/tamble/Tamble.h"
#include "gameplay/cosmetics/CosmeticManager.h"

namespace TBGameplay {

void PopUpCosmeticUnlock::Config(std::shared_ptr<const CosmeticData> unlockData, std::function<void()> closeCallback,
                                 bool autoClose, bool awardOnClose) {
    m_unlockData = std::move(unlockData);
    m_closeCallback = std::move(closeCallback);
    m_autoAwardUnlock = awardOnClose;
    if (m_unlockData != nullptr) {
        // Either reference may be unset; that part of the display is then left as it is.
        if (platform::Image* image = m_displayImage.Get()) image->SetSprite(m_unlockData->displayImage);
        if (platform::Text* name = m_displayName.Get()) name->SetText(Tamble::GetLocalisedText(m_unlockData->localKey));
    }
    if (autoClose) m_delayedClose = StartRoutine(DelayedClose());
}

// The button's close stops the automatic one, so the cosmetic is awarded
// and the pop-up closed once.
void PopUpCosmeticUnlock::OnCloseButtonPressed() {
    if (m_closed) return;
    m_closed = true;
    if (m_delayedClose) StopRoutine(m_delayedClose);
    TryAwardPrize();
    Close();
}

void PopUpCosmeticUnlock::TryAwardPrize() {
    if (!m_autoAwardUnlock || m_unlockData == nullptr) return;
    if (CosmeticManager* cosmetics = CosmeticManager::Instance()) {
        // The flag also equips the cosmetic as it is unlocked.
        cosmetics->UnlockItemWithClientID(m_unlockData->clientID, true);
    }
}

platform::Routine PopUpCosmeticUnlock::DelayedClose() {
    co_await platform::WaitForSeconds{CLOSED_DELAY};
    if (m_closed) co_return;
    // Set before the award and the callback, so a button press during either returns at once.
    m_closed = true;
    TryAwardPrize();
    if (m_closeCallback) m_closeCallback();
    Close();
}

}  // namespace TBGameplay
