// The consent hub: the can-track flag of every consent evaluation, raised at
// once and again 2 s of game time later. The advert manager listens to the
// delayed one and hands the flag to its providers. Used through its statics.
#pragma once

#include "core/events/Event.h"

namespace TBGDPR::GDPR {

class GDPREvents {
public:
    GDPREvents() = delete;

    static TBCore::Events::Event<bool>& GDPRCanTrackEvent;
    static TBCore::Events::Event<bool>& DelayedGDPRCanTrackEvent;

    static void SendGDPRCanTrackEvent(bool canTrack);
    static void SendDelayedGDPRCanTrackEvent(bool canTrack);
};

}  // namespace TBGDPR::GDPR
