// The cross-promotion catalogue: adverts for the maker's other games, object
// type "cross_promotion_ad", each shown at a location, object type
// "cross_promotion_location", whose free-form settings tune how often.
#pragma once

#include <cstdint>

#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class CrossPromotionAd : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "cross_promotion_ad";

    // The object id of the advert's location, a helper object of the answer.
    ServerString locationId;
    ServerString name;
    int32_t adIndex = 0;
    ServerString videoUrl;
    int32_t loopCount = 0;
    ServerString status;
    ServerString actionUrl;
    ServerString backupImageUrl;
    // Milliseconds.
    int64_t timer = 0;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class CrossPromotionLocationInfo : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "cross_promotion_location";

    ServerString name;
    bool mute = false;
    bool showAds = false;
    bool dailyReset = false;
    ServerTable customSettings;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
