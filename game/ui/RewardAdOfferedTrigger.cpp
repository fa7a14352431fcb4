/*
 * Start and OnEnable each count an offer under their own flag, so with both flags set each
 * callback adds one.
 */
#include "game/ui/RewardAdOfferedTrigger.h"

#include "core/tamble/Tamble.h"

void RewardAdOfferedTrigger::Start() {
    if (m_triggerOnStart) IncrementCounter();
}

void RewardAdOfferedTrigger::OnEnable() {
    if (m_triggerOnEnable) IncrementCounter();
}

void RewardAdOfferedTrigger::IncrementCounter() { Tamble::IncreaseRewardAdOfferedCount(); }
