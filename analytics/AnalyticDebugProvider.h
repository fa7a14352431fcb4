// A development provider that turns every call it receives into one line of
// text, for reading what the hub sends while working on the game. Nothing
// creates it; a developer registers it on the hub by hand.
#pragma once

#include <string>
#include <vector>

#include "analytics/Provider.h"

namespace TBAnalytics::Analytics {

class AnalyticDebugProvider final : public Provider {
public:
    static constexpr const char* NAME = "Debug";
    // Seconds a line stays on screen.
    static constexpr double VISIBLE_TIME = 10.0;

    AnalyticDebugProvider() : Provider(NAME) {}

    void StartSession() override;
    void FlushSession() override;
    void SendProgressionEvent(int levelNumber, int stageNumber, ProgressPhase progressPhase,
                              ProgressState progressState, int score) override;
    void LogAdEventInternal(const std::string& eventName) override;
    // "NAME:- key = value, key = value".
    void LogEventInternal(const std::string& eventName, const Parameters* parameters) override;
    void LogErrorEventInternal(const std::string& eventName, const std::string& errorDescription) override;
    void StartTimedEventInternal(const std::string& eventName, const Parameters* parameters) override;
    void StopTimedEventInternal(const std::string& eventName) override;
    void ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                  const std::string& productCode, const std::string& transactionID,
                                  const std::string& receipt) override;

    // Process-wide: whether the lines are meant for the screen.
    static void EnableOnScreenDebug(bool enabled);
    static bool IsOnScreenDebugEnabled();

    // Every line so far, oldest first.
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // The lines of the last VISIBLE_TIME real seconds, one per row, while
    // on-screen debugging is on; empty text otherwise.
    std::string GetOnScreenText() const;

private:
    void AddLine(std::string line);

    struct Stamped {
        double time;
        std::string line;
    };
    std::vector<std::string> m_lines;
    std::vector<Stamped> m_recent;
};

}  // namespace TBAnalytics::Analytics
