/*
 * Keeps one answer and a request counter behind a mutex. A request is counted at once, even with
 * an empty callback, but the posted task reads the answer when it runs, so a SetAnswer made in
 * between is what the callback receives.
 */
#include "platform/device/AdvertisingId.h"

#include <mutex>
#include <utility>

#include "platform/frame/MainThread.h"

namespace platform {

namespace {

std::mutex s_mutex;
AdvertisingId::Answer s_answer;
int s_requests = 0;

AdvertisingId::Answer CurrentAnswer() {
    std::lock_guard lock(s_mutex);
    return s_answer;
}

}  // namespace

void AdvertisingId::RequestAdvertisingIdentifierAsync(Callback callback) {
    {
        std::lock_guard lock(s_mutex);
        ++s_requests;
    }
    if (!callback) return;
    MainThread::Post([callback = std::move(callback)] {
        // A copy taken under the lock, which is released before the callback runs, so the callback
        // may call SetAnswer without deadlock.
        Answer answer = CurrentAnswer();
        callback(std::move(answer.advertisingId), answer.trackingEnabled, std::move(answer.error));
    });
}

void AdvertisingId::SetAnswer(Answer answer) {
    std::lock_guard lock(s_mutex);
    s_answer = std::move(answer);
}

int AdvertisingId::GetRequestCount() {
    std::lock_guard lock(s_mutex);
    return s_requests;
}

}  // namespace platform
