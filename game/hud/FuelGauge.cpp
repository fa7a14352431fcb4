/*
 * Polls the level in play each frame and switches the warning animation on changes in fuel, with
 * m_animating remembering that a warning has begun.
 */
#include "game/hud/FuelGauge.h"

#include "game/context/GameContext.h"
#include "platform/render/Animator.h"
#include "platform/objects/Lifetime.h"

void FuelGauge::Update() {
    const LevelPlay& game = GameContext::Of(*this).GetPlay();
    if (game.GetTrain() == nullptr) return;
    platform::Animator* animator = m_animator.Get();
    if (!m_animating) {
        if (!game.TrainHasLowFuel()) return;
        if (animator != nullptr) animator->Play(LOW_FUEL, -1, 0.0f);
        m_animating = true;
        return;
    }
    // Running dry leaves m_animating set, so a later refill still reaches the branch that re-arms
    // the warning.
    if (game.TrainIsOutOfFuel()) {
        if (animator != nullptr) animator->Play(LOW_FUEL_NULL);
    } else if (!game.TrainHasLowFuel()) {
        if (animator != nullptr) animator->Play(LOW_FUEL_NULL, -1, 0.0f);
        m_animating = false;
    }
}
