// Base component of the framework's UI and service components. It owns the
// picture requests made through it: their owner keys are recorded and
// cancelled when the component is destroyed, so a destroyed component never
// receives a picture.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects/Component.h"

namespace TBCore::Utils {

// Records of the web-image service, defined there.
struct ServerImage;
struct ProgressResponse;

class BaseBehaviour : public platform::Component {
public:
    using ImageCallback = std::function<void(const ServerImage&)>;
    using FailedCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(const ProgressResponse&)>;

    // Records cancelKey (when given) as owned by this component, then hands
    // the request to the web-image service. A request without owner key is
    // passed on but not recorded.
    void ImageRequest(const std::string& url, ImageCallback callback, FailedCallback failedCallback,
                      ProgressCallback progressCallback, const std::optional<std::string>& cancelKey,
                      float requestTimeout);
    // Cancels every recorded owner key, in the order recorded, then forgets them.
    void CancelRequests();

    // The recorded owner keys; none until the first request. A key may appear
    // more than once.
    const std::optional<std::vector<std::string>>& GetImageRequests() const { return m_imageRequests; }

    // Subclasses that extend this call it first.
    void OnDestroy() override;

protected:
    BaseBehaviour() = default;
    // A copy owns none of the original's requests.
    BaseBehaviour(const BaseBehaviour& other) : platform::Component(other) {}

private:
    std::optional<std::vector<std::string>> m_imageRequests;
};

}  // namespace TBCore::Utils
