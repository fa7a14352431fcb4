/*
 * Takes a pause hold on waking and releases it on destruction.
 */
#include "game/upgrades/OfflineEarningsTimeManager.h"

void OfflineEarningsTimeManager::Awake() { m_pause = platform::Time::HoldPause(); }

void OfflineEarningsTimeManager::OnDestroy() { m_pause.Release(); }
