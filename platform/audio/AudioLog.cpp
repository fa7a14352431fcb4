/*
 * Holds the events in one process-wide deque, which can drop its oldest entry without moving the
 * rest; GetEvents returns a copy, so later sounds do not alter a list already taken.
 */
#include "platform/audio/AudioLog.h"

#include <deque>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Never destroyed, so exit-time code may still play.
std::deque<AudioEvent>& Events() {
    static std::deque<AudioEvent>* const events = std::make_unique<std::deque<AudioEvent>>().release();
    return *events;
}

}  // namespace

std::vector<AudioEvent> AudioLog::GetEvents() { return {Events().begin(), Events().end()}; }

void AudioLog::Clear() { Events().clear(); }

void AudioLog::Record(AudioEvent event) {
    Events().push_back(std::move(event));
    // Each call adds one event, so dropping one is enough to restore the limit.
    if (Events().size() > MAX_EVENTS) Events().pop_front();
}

}  // namespace platform
