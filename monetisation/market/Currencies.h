// The market's currency codes.
#pragma once

namespace TBMarket::Market {

class Currencies {
public:
    Currencies() = delete;

    static constexpr const char* CURRENCY_COINS = "coin";
};

}  // namespace TBMarket::Market
