#include "core/utils/BaseBehaviour.h"

#include <utility>

namespace TBCore::Utils {

namespace {

// The web-image service is not part of the build yet: until these two call
// WebImage::Request and WebImage::CancelRequest, requests reach nothing.
void ForwardRequest(const std::string& /*url*/, BaseBehaviour::ImageCallback /*callback*/,
                    BaseBehaviour::FailedCallback /*failedCallback*/,
                    BaseBehaviour::ProgressCallback /*progressCallback*/,
                    const std::optional<std::string>& /*cancelKey*/, float /*requestTimeout*/) {}

void ForwardCancel(const std::string& /*cancelKey*/) {}

}  // namespace

void BaseBehaviour::ImageRequest(const std::string& url, ImageCallback callback, FailedCallback failedCallback,
                                 ProgressCallback progressCallback, const std::optional<std::string>& cancelKey,
                                 float requestTimeout) {
    if (!m_imageRequests) m_imageRequests.emplace();
    if (cancelKey) m_imageRequests->push_back(*cancelKey);
    ForwardRequest(url, std::move(callback), std::move(failedCallback), std::move(progressCallback), cancelKey,
                   requestTimeout);
}

void BaseBehaviour::CancelRequests() {
    if (!m_imageRequests) return;
    for (const std::string& key : *m_imageRequests) ForwardCancel(key);
    m_imageRequests->clear();
}

void BaseBehaviour::OnDestroy() { CancelRequests(); }

}  // namespace TBCore::Utils
