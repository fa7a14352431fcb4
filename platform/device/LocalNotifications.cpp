/*
 * Keeps the pending reminders in one process-wide list without a lock. Scheduling takes the next
 * id, turns the relative delay into an absolute time on the engine's clock and appends the entry,
 * which stays listed until it is cancelled.
 */
#include "platform/device/LocalNotifications.h"

#include <algorithm>
#include <limits>

#include "platform/frame/Clock.h"

namespace platform {

namespace {

struct Schedule {
    std::vector<LocalNotifications::Notification> scheduled;
    int32_t lastId = 0;
    int cancelAllCount = 0;
};

Schedule& State() {
    static Schedule state;
    return state;
}

// Saturates rather than overflowing for delays no phone would keep.
int64_t FireTime(int64_t now, int64_t delaySeconds) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const int64_t delay = std::max(delaySeconds, int64_t{0});
    // Tested before the multiplication, which would overflow. With now at 5000, a delay of 3 gives
    // 8000 and a delay of -3 gives 5000.
    if (delay > kMax / 1000) return kMax;
    const int64_t millis = delay * 1000;
    return now > kMax - millis ? kMax : now + millis;
}

}  // namespace

int32_t LocalNotifications::Schedule(int64_t delaySeconds, const std::string& title, const std::string& message,
                                     SmallIcon smallIcon, Color smallIconColour, bool silent) {
    // Inside this method the name Schedule means the method and hides the struct, hence auto.
    auto& state = State();
    const int32_t id = ++state.lastId;
    state.scheduled.push_back({id, title, message, delaySeconds, FireTime(Clock::NowEpochMillis(), delaySeconds),
                               smallIcon, smallIconColour, silent});
    return id;
}

void LocalNotifications::Cancel(int32_t id) {
    auto& scheduled = State().scheduled;
    std::erase_if(scheduled, [id](const Notification& notification) { return notification.id == id; });
}

void LocalNotifications::CancelAll() {
    // lastId is left alone, so later reminders do not reuse a cancelled id.
    State().scheduled.clear();
    ++State().cancelAllCount;
}

std::vector<LocalNotifications::Notification> LocalNotifications::GetScheduled() { return State().scheduled; }

int LocalNotifications::GetCancelAllCount() { return State().cancelAllCount; }

}  // namespace platform
