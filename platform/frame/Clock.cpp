#include "platform/frame/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {
namespace {

// Each field is atomic on its own: worker threads read the clock while the
// frame loop advances it. The fake time is stored before the flag is raised,
// so a reader that sees the flag also sees a time.
constinit std::atomic<bool> s_fake{false};
constinit std::atomic<int64_t> s_fakeNow{0};
constinit std::atomic<bool> s_fakeOffsetSet{false};
constinit std::atomic<int> s_fakeOffsetMinutes{0};

int64_t SystemEpochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

int HostUtcOffsetMinutes(int64_t epochMillis) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(epochMillis, 1000));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

int64_t Clock::NowEpochMillis() {
    if (s_fake.load()) return s_fakeNow.load();
    return SystemEpochMillis();
}

int Clock::UtcOffsetMinutes() {
    if (s_fakeOffsetSet.load()) return s_fakeOffsetMinutes.load();
    return HostUtcOffsetMinutes(NowEpochMillis());
}

void Clock::SetFake(int64_t epochMillis) {
    s_fakeNow.store(epochMillis);
    s_fake.store(true);
}

void Clock::AdvanceFake(int64_t millis) {
    if (!s_fake.load()) return;
    s_fakeNow.fetch_add(millis);
}

void Clock::SetFakeUtcOffsetMinutes(int minutes) {
    s_fakeOffsetMinutes.store(minutes);
    s_fakeOffsetSet.store(true);
}

bool Clock::IsFake() { return s_fake.load(); }

void Clock::UseSystem() {
    s_fake.store(false);
    s_fakeOffsetSet.store(false);
}

}  // namespace platform
