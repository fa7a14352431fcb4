// The platform's in-app review prompt. Android offers none to this game, so
// the request waits one frame and ends without calling either callback.
#pragma once

#include <functional>

#include "platform/frame/Routine.h"

namespace TBCore::Utils {

class NativeReviewRequest {
public:
    NativeReviewRequest() = delete;

    static platform::Routine RequestReview(std::function<void()> failedCallback, std::function<void()> showedCallback);
};

}  // namespace TBCore::Utils
