/*
 * A coroutine whose single suspension is all its work; both callback parameters are unnamed
 * because nothing reads them.
 */
#include "core/utils/device/NativeReviewRequest.h"

namespace TBCore::Utils {

platform::Routine NativeReviewRequest::RequestReview(std::function<void()> /*failedCallback*/,
                                                     std::function<void()> /*showedCallback*/) {
    co_await platform::NextFrame{};
}

}  // namespace TBCore::Utils
