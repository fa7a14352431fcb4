#include "game/upgrades/OfflineEarningsTimeManager.h"

#include "platform/frame/Time.h"

void OfflineEarningsTimeManager::Awake() {
    m_time = platform::Time::timeScale();
    platform::Time::SetTimeScale(0.0f);
}

void OfflineEarningsTimeManager::OnDestroy() { platform::Time::SetTimeScale(m_time); }
