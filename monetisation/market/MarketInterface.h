// The first scene's market interface, handed to the market manager.
#pragma once

#include "monetisation/market/MarketManager.h"
#include "platform/objects/Component.h"

namespace TBMarket::Interface {

class MarketInterface : public platform::Component, public Market::MarketManager::IDelegate {};

}  // namespace TBMarket::Interface
