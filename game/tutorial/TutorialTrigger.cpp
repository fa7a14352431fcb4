/*
 * Sends the tutorial event on the first contact with any collider, setting its flag before sending
 * so that later contacts do nothing.
 */
#include "game/tutorial/TutorialTrigger.h"

#include "gameplay/events/GameplayEvents.h"

void TutorialTrigger::OnTriggerEnter(platform::Collider& other) {
    (void)other;
    if (m_triggered) return;
    m_triggered = true;
    GameplayEvents::SendTutorialTriggeredoEvent();
}
