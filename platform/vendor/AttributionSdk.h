// The install-attribution service's SDK as the game uses it: one instance
// per API key, connected once at start, and transaction reports of store
// purchases. Connecting completes on a later frame, through the main-thread
// dispatcher. Instances come from the simulated SDK, which connects and
// accepts reports, unless another factory is set (tests set a recording
// one). The key is a secret of the build: it is never logged. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::vendor {

class AttributionSdk : public std::enable_shared_from_this<AttributionSdk> {
public:
    struct Transaction {
        std::string productId;
        std::string currencyCode;
        int quantity = 1;
        double unitPrice = 0.0;
        std::optional<std::string> transactionId;
        std::optional<std::string> receipt;
        std::optional<std::string> signature;
    };

    virtual ~AttributionSdk() = default;

    virtual void Connect() = 0;
    virtual bool IsConnected() const = 0;
    virtual void ReportTransaction(const Transaction& transaction) = 0;

    // The instance for this key, made at the first request for it.
    static std::shared_ptr<AttributionSdk> GetInstance(const std::string& apiKey);
    using Factory = std::function<std::shared_ptr<AttributionSdk>(const std::string& apiKey)>;
    // Forgets every instance made so far; null puts the simulated SDK back.
    static void SetFactory(Factory factory);
};

// The program's stand-in: connects on the next frame and drops reports.
class SimulatedAttributionSdk final : public AttributionSdk {
public:
    void Connect() override;
    bool IsConnected() const override { return m_connected; }
    void ReportTransaction(const Transaction&) override {}

private:
    bool m_connecting = false;
    bool m_connected = false;
};

}  // namespace platform::vendor
