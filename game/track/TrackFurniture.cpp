/*
 * Drives the track's props from game events. The station works out its key at Start and again on
 * each settings update, the fireworks are switched on by their event, and the coast marker follows
 * the spline once the game has started.
 */
#include "game/track/TrackFurniture.h"

#include "game/track/Track.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Spline.h"
#include "settings/gamesettings/GameSettingsEvents.h"

void Station::Awake() {
    m_onSettingsUpdated =
        TBGameSettings::GameSettings::GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { ShowKey(); });
}

void Station::Start() { ShowKey(); }

void Station::ShowKey() {
    if (!m_key) return;
    const GameContext& context = GameContext::Of(*this);
    // Asks about the level after the current one: at level 4 the key shows if level 5 awards one.
    m_key->SetActive(context.GetPrizes().WillLevelGiveKey(context.GetLevel().CurrentLevelNum() + 1));
}

void FinishingLine::StartFireworks() {
    if (m_fireworks) m_fireworks->SetActive(true);
}

void Fireworks::Awake() {
    m_onFireworks = GameplayEvents::FireworksEvent.Subscribe([this] {
        for (const auto& firework : m_fireworks) {
            if (firework) firework->SetActive(true);
        }
    });
}

void CoastMarker::Awake() {
    m_onGameStarted = GameplayEvents::GameStarted.Subscribe([this] { OnGameStarted(); });
}

void CoastMarker::Start() { GetGameObject().SetActive(false); }

void CoastMarker::OnGameStarted() {
    m_gameStarted = true;
    // Read once as the game starts; Update works with this copy from then on.
    m_fuelMarker = GameContext::Of(*this).GetLevel().FuelMarker();
}

void CoastMarker::Update() {
    if (!m_gameStarted) return;
    const Track* track = Track::Instance();
    if (track == nullptr || track->Spline() == nullptr) return;
    // Passed on as a spline parameter without a conversion from distance, unlike Track's
    // landmarks: 0.9 is a point in the 0..1 range, not 0.9 units along the track.
    GetTransform().SetPosition(track->Spline()->GetPosition(m_fuelMarker));
}
