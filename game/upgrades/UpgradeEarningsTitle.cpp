/*
 * Chooses between two localised titles by whether the current level has passengers. The choice is
 * made at Start and repeated on each settings update, through a subscription that lasts from Awake
 * to OnDestroy.
 */
#include "game/upgrades/UpgradeEarningsTitle.h"

#include "core/tamble/Tamble.h"
#include "game/context/GameContext.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "settings/gamesettings/GameSettingsEvents.h"

void UpgradeEarningsTitle::Awake() {
    m_onSettingsUpdated = TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe(
        [this] { UpdateTitle(); });
}

void UpgradeEarningsTitle::Start() { UpdateTitle(); }

// The handler captures this, so it must be gone before the object is.
void UpgradeEarningsTitle::OnDestroy() { m_onSettingsUpdated.Unsubscribe(); }

void UpgradeEarningsTitle::UpdateTitle() {
    auto* text = GetGameObject().GetComponent<platform::Text>();
    if (text == nullptr) return;
    const bool passengers = GameContext::Of(*this).GetLevel().ThereArePassengers();
    text->SetText(Tamble::GetLocalisedText(passengers ? EARNINGS_KEY : OFFLINE_EARNINGS_KEY));
}
