// The places of the game where a special offer may show.
#pragma once

namespace TBMarket::Market {

struct SpecialOfferLocations {
    static constexpr const char* LOCATION_HOME = "home";
    static constexpr const char* LOCATION_LEVEL_COMPLETE = "level_complete";
    static constexpr const char* LOCATION_GAME_OVER = "game_over";
};

}  // namespace TBMarket::Market
