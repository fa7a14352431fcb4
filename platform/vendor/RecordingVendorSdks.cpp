/*
 * Turns SDK calls into text lines, appended in call order, so a test can compare whole sequences.
 * Starting calls are recorded at once, while the initialised or connected switch changes later in
 * a posted callback that holds the object only weakly. Unlike the simulated SDKs, these do not
 * filter repeats: each starting call adds a line. Transactions and social network settings are
 * also kept as values beside the lines.
 */
#include "platform/vendor/RecordingVendorSdks.h"

#include <sstream>
#include <type_traits>
#include <utility>

#include "platform/frame/MainThread.h"

namespace platform::vendor {

namespace {

const char* StatusText(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 4.99 gives
// "4.99" where std::to_string would give "4.990000", and 1234567 gives "1.23457e+06".
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void RecordingProgressionAnalyticsSdk::Initialize() {
    m_calls.emplace_back("initialize");
    // Read at the time of the call: turning completion off later does not stop a callback already
    // posted, which will still set the switch.
    if (!m_completes) return;
    MainThread::Post([weak = std::weak_ptr<ProgressionAnalyticsSdk>(shared_from_this())] {
        if (const auto self = std::static_pointer_cast<RecordingProgressionAnalyticsSdk>(weak.lock())) {
            self->m_initialized = true;
        }
    });
}

void RecordingProgressionAnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                                    const std::string& progression02,
                                                    const std::string& progression03, std::optional<int> score) {
    std::string line = std::string("progression ") + StatusText(status) + " " + progression01 + " " + progression02 +
                       " " + progression03;
    // Tests whether a score was given, not its value, so a score of 0 is written as " score=0".
    if (score) line += " score=" + std::to_string(*score);
    m_calls.push_back(std::move(line));
}

void RecordingProgressionAnalyticsSdk::AddDesignEvent(const std::string& eventId) { m_calls.push_back("design " + eventId); }

void RecordingAttributionSdk::Connect() {
    m_calls.emplace_back("connect");
    MainThread::Post([weak = std::weak_ptr<AttributionSdk>(shared_from_this())] {
        if (const auto self = std::static_pointer_cast<RecordingAttributionSdk>(weak.lock())) {
            self->m_connected = true;
        }
    });
}

void RecordingAttributionSdk::ReportTransaction(const Transaction& transaction) {
    // Two of product "gems" at 4.99 USD give "transaction gems USD x2 4.99"; the price is per unit
    // and is not multiplied by the quantity.
    std::string line = "transaction " + transaction.productId + " " + transaction.currencyCode + " x" +
                       std::to_string(transaction.quantity) + " " + Number(transaction.unitPrice);
    if (transaction.transactionId) line += " id=" + *transaction.transactionId;
    if (transaction.receipt) line += " receipt=" + *transaction.receipt;
    if (transaction.signature) line += " signature=" + *transaction.signature;
    m_calls.push_back(std::move(line));
    // The full copy keeps the exact price, which the line may have rounded.
    m_transactions.push_back(transaction);
}

AttributionSdk::Factory RecordingAttributionSdk::Recording(std::vector<std::shared_ptr<RecordingAttributionSdk>>& made) {
    // The list is captured by reference, so it must outlive the factory and every copy of it. It
    // also shares ownership of the instances, keeping them alive after SetFactory forgets them.
    return [&made](const std::string& apiKey) {
        auto sdk = std::make_shared<RecordingAttributionSdk>(apiKey);
        made.push_back(sdk);
        return sdk;
    };
}

void RecordingSocialNetworkSdk::Init(const SocialNetworkSettings& settings, std::function<void()> onInitComplete) {
    m_calls.emplace_back("init");
    m_settings.push_back(settings);
    if (!m_completes) return;
    MainThread::Post([weak = std::weak_ptr<SocialNetworkSdk>(shared_from_this()), callback = std::move(onInitComplete)] {
        const auto self = std::static_pointer_cast<RecordingSocialNetworkSdk>(weak.lock());
        if (self == nullptr) return;
        // Set before the callback runs, so code in it already sees IsInitialized() as true. If the
        // object is gone, the callback is not called at all.
        self->m_initialized = true;
        if (callback) callback();
    });
}

void RecordingSocialNetworkSdk::ActivateApp() { m_calls.emplace_back("activate"); }

void RecordingSocialNetworkSdk::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                            const SdkParameters* parameters) {
    std::string line = "event " + logEvent;
    if (valueToSum) line += " value=" + Number(*valueToSum);
    // A null pointer and an empty set of parameters give the same line.
    if (parameters != nullptr) {
        for (const auto& [key, value] : *parameters) line += " " + key + "=" + Text(value);
    }
    m_calls.push_back(std::move(line));
}

std::string RecordingSocialNetworkSdk::Text(const SdkValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branches are chosen at compile time for each type the value can hold. Bool needs
            // its own before the last one, where std::to_string would turn true into "1";
            // floating-point values go through Number, so 2.5 stays "2.5".
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_floating_point_v<T>) {
                return Number(static_cast<double>(v));
            } else {
                return std::to_string(v);
            }
        },
        value);
}

}  // namespace platform::vendor
