/*
 * Invokes the template's listeners on a trigger entry, whichever collider entered.
 */
#include "gameplay/utilities/ExecuteOnTrigger.h"

namespace TBGameplay {

void ExecuteOnTrigger::OnTriggerEnter(platform::Collider& other) {
    (void)other;
    m_events.Invoke();
}

}  // namespace TBGameplay
