/*
 * Maps the animator reference through the clone map after the base has remapped its own.
 */
#include "game/ui/Screen.h"

#include "platform/Lifetime.h"

namespace UI {

void Screen::RemapReferences(const platform::CloneMap& map) {
    TBUserInterface::Screen::RemapReferences(map);
    m_uiAnimator = map.Map(m_uiAnimator);
}

}  // namespace UI
