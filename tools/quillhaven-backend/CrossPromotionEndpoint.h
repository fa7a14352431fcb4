// GET "cross-promotion": the adverts for the maker's other games, each with
// its location as a helper object, one location per slot of the game
// ("Boot", "Interstitial", "Banner", "Ambient"). Video addresses in the
// built-in list are paths on the peer ("/videos/boot.mp4") and are served as
// addresses on the peer itself; picture addresses stay paths
// ("images/320x480.png"), which the client puts its picture prefix before.
// The same for every player.
#pragma once

#include <string>
#include <utility>

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class CrossPromotionEndpoint {
public:
    static constexpr const char* NAME = "cross-promotion";

    // Throws std::logic_error when the built-in list is not a JSON object.
    CrossPromotionEndpoint();

    // Set before the peer serves.
    void SetOwnAddress(std::string address) { m_ownAddress = std::move(address); }

    Endpoint Describe() const;
    // The answer's resources as served now.
    TBCore::Utils::JsonTable Resources() const;

private:
    TBCore::Utils::JsonTable m_resources;
    std::string m_ownAddress;
};

}  // namespace backend
