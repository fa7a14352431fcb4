// The game-analytics service's SDK as the game uses it: initialise, then
// progression events (a status and up to three level texts, with an optional
// score) and design events by id. Initialising completes on a later frame,
// through the main-thread dispatcher. The SDK in use is the simulated one,
// which initialises and accepts events, unless another is set (tests set a
// recording one). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::vendor {

enum class ProgressionStatus { Start, Complete, Fail };

class ProgressionAnalyticsSdk : public std::enable_shared_from_this<ProgressionAnalyticsSdk> {
public:
    virtual ~ProgressionAnalyticsSdk() = default;

    // Asking again once initialised, or while initialising, does nothing more.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     const std::string& progression02, const std::string& progression03,
                                     std::optional<int> score) = 0;
    virtual void AddDesignEvent(const std::string& eventId) = 0;

    static std::shared_ptr<ProgressionAnalyticsSdk> Get();
    // Null puts the simulated SDK back.
    static void Set(std::shared_ptr<ProgressionAnalyticsSdk> sdk);
};

// The program's stand-in: initialises on the next frame and drops events.
class SimulatedProgressionAnalyticsSdk final : public ProgressionAnalyticsSdk {
public:
    void Initialize() override;
    bool IsInitialized() const override { return m_initialized; }
    void AddProgressionEvent(ProgressionStatus, const std::string&, const std::string&, const std::string&,
                             std::optional<int>) override {}
    void AddDesignEvent(const std::string&) override {}

private:
    bool m_initializing = false;
    bool m_initialized = false;
};

}  // namespace platform::vendor
