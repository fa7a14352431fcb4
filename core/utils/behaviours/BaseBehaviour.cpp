/*
 * Ties picture requests to the component's life: ImageRequest records owner keys and OnDestroy
 * cancels them through CancelRequests.
 */
#include "core/utils/behaviours/BaseBehaviour.h"

#include <utility>

#include "core/webimages/WebImage.h"

namespace TBCore::Utils {

void BaseBehaviour::ImageRequest(const std::string& url, ImageCallback callback, FailedCallback failedCallback,
                                 ProgressCallback progressCallback, const std::optional<std::string>& cancelKey,
                                 float requestTimeout) {
    if (!m_imageRequests) m_imageRequests.emplace();
    // Recorded before the request goes out, so the key is already listed if a callback runs inside
    // Request.
    if (cancelKey) m_imageRequests->push_back(*cancelKey);
    WebImage::Request(url, std::move(callback), std::move(failedCallback), std::move(progressCallback), cancelKey,
                      requestTimeout);
}

void BaseBehaviour::CancelRequests() {
    if (!m_imageRequests) return;
    for (const std::string& key : *m_imageRequests) WebImage::CancelRequest(key);
    // Leaves an empty list, not none.
    m_imageRequests->clear();
}

void BaseBehaviour::OnDestroy() { CancelRequests(); }

}  // namespace TBCore::Utils
