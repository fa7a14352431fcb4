// Recording stand-ins of the vendor SDKs for tests: each writes down every
// call as one line of text, completes its initialising (or connecting)
// through the main-thread dispatcher on the next frame unless told not to,
// and lets a test set its initialised switch directly.
//
//     auto sdk = std::make_shared<platform::vendor::RecordingProgressionAnalyticsSdk>();
//     platform::vendor::ProgressionAnalyticsSdk::Set(sdk);
//     ...
//     EXPECT_EQ(sdk->Calls(), (std::vector<std::string>{"initialize", "progression Start Level_0 ..."}));
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vendor/AttributionSdk.h"
#include "platform/vendor/ProgressionAnalyticsSdk.h"
#include "platform/vendor/SocialNetworkSdk.h"

namespace platform::vendor {

class RecordingProgressionAnalyticsSdk final : public ProgressionAnalyticsSdk {
public:
    // "initialize"; "progression STATUS L1 L2 L3" with " score=N" when given;
    // "design ID".
    void Initialize() override;
    bool IsInitialized() const override { return m_initialized; }
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02, const std::string& progression03,
                             std::optional<int> score) override;
    void AddDesignEvent(const std::string& eventId) override;

    void SetInitialized(bool initialized) { m_initialized = initialized; }
    // False: initialising never completes.
    void SetInitializeCompletes(bool completes) { m_completes = completes; }
    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    std::vector<std::string> m_calls;
    bool m_initialized = false;
    bool m_completes = true;
};

class RecordingAttributionSdk final : public AttributionSdk {
public:
    explicit RecordingAttributionSdk(std::string apiKey) : m_apiKey(std::move(apiKey)) {}

    // "connect"; "transaction PRODUCT CURRENCY xQUANTITY PRICE" then
    // " id=..." " receipt=..." " signature=..." for those given.
    void Connect() override;
    bool IsConnected() const override { return m_connected; }
    void ReportTransaction(const Transaction& transaction) override;

    const std::string& ApiKey() const { return m_apiKey; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<Transaction>& Transactions() const { return m_transactions; }

    // A factory for SetFactory that keeps every instance it makes in `made`.
    static Factory Recording(std::vector<std::shared_ptr<RecordingAttributionSdk>>& made);

private:
    std::string m_apiKey;
    std::vector<std::string> m_calls;
    std::vector<Transaction> m_transactions;
    bool m_connected = false;
};

class RecordingSocialNetworkSdk final : public SocialNetworkSdk {
public:
    // "init"; "activate"; "event NAME" then " value=V" when given and
    // " KEY=VALUE" per parameter.
    void Init(const SocialNetworkSettings& settings, std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return m_initialized; }
    void ActivateApp() override;
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                     const SdkParameters* parameters) override;

    void SetInitialized(bool initialized) { m_initialized = initialized; }
    void SetInitCompletes(bool completes) { m_completes = completes; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The settings of each Init call, in order.
    const std::vector<SocialNetworkSettings>& InitSettings() const { return m_settings; }

    // A value as the lines show it: text as is, numbers in decimal, "true",
    // "false", "null".
    static std::string Text(const SdkValue& value);

private:
    std::vector<std::string> m_calls;
    std::vector<SocialNetworkSettings> m_settings;
    bool m_initialized = false;
    bool m_completes = true;
};

}  // namespace platform::vendor
