/*
 * Shows the assigned continue button when called, or does nothing without one.
 */
#include "game/tutorial/TutorialAnimEvent.h"

#include "platform/objects/GameObject.h"

void TutorialAnimEvent::AnimEventShowContinueButton() {
    if (m_tapToContinue) m_tapToContinue->SetActive(true);
}
