// The named-event provider of the social network: every named event it lets
// through becomes an app event, once the SDK has initialised; events before
// that are dropped.
#pragma once

#include "analytics/Provider.h"

namespace TBAnalytics::Analytics {

class FacebookProvider final : public Provider {
public:
    static constexpr const char* NAME = "Facebook";

    // Asks the SDK to initialise; it activates the app when done.
    FacebookProvider();

    void LogEventInternal(const std::string& eventName, const Parameters* parameters) override;
    void LogAdEventInternal(const std::string& eventName) override;

    // The SDK's completion callback: activates the app once initialised.
    static void FBInitCallback();
};

}  // namespace TBAnalytics::Analytics
