// The social network's app-event SDK as the game uses it: initialise with
// the SDK's settings and a completion callback, an initialised flag, app
// activation, and app events with a name, an optional value and optional
// parameters. Initialising completes on a later frame, through the
// main-thread dispatcher, and then calls the completion callback. The SDK in
// use is the simulated one unless another is set (tests set a recording
// one). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::vendor {

// The SDK's own settings, authored with the game's content.
struct SocialNetworkSettings {
    std::string appId;
    std::string clientToken;
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::optional<std::string> authResponse;
    std::string locale = "en_US";
};

using SdkValue = std::variant<std::monostate, bool, int32_t, int64_t, uint64_t, float, double, std::string>;
using SdkParameters = std::vector<std::pair<std::string, SdkValue>>;

class SocialNetworkSdk : public std::enable_shared_from_this<SocialNetworkSdk> {
public:
    virtual ~SocialNetworkSdk() = default;

    // Every call's callback runs once initialising completes; a call once
    // initialised calls back on the next frame.
    virtual void Init(const SocialNetworkSettings& settings, std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    // Parameters may be null.
    virtual void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                             const SdkParameters* parameters) = 0;

    static std::shared_ptr<SocialNetworkSdk> Get();
    // Null puts the simulated SDK back.
    static void Set(std::shared_ptr<SocialNetworkSdk> sdk);
};

// The program's stand-in: initialises on the next frame and drops events.
class SimulatedSocialNetworkSdk final : public SocialNetworkSdk {
public:
    void Init(const SocialNetworkSettings& settings, std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return m_initialized; }
    void ActivateApp() override {}
    void LogAppEvent(const std::string&, std::optional<float>, const SdkParameters*) override {}

private:
    bool m_initialized = false;
};

}  // namespace platform::vendor
