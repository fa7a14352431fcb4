// The market's product catalogue and purchases. For now it carries the
// purchase outcomes and the named-event hub that purchases report through.
#pragma once

#include <memory>

namespace TBAnalytics::Analytics {
class AnalyticsHandler;
}

namespace TBMarket::Market {

class ProductManager {
public:
    enum class PurchaseResult { NONE = 0, SUCCESS = 1, SUCCESS_APP_STORE = 2, CANNOT_AFFORD = 3, ERROR = 4 };

    void SetAnalyticsHandler(std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> analyticsHandler) {
        m_analyticsHandler = std::move(analyticsHandler);
    }
    const std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler>& GetAnalyticsHandler() const {
        return m_analyticsHandler;
    }

private:
    std::shared_ptr<TBAnalytics::Analytics::AnalyticsHandler> m_analyticsHandler;
};

}  // namespace TBMarket::Market
