// The tests one special offer must pass to be shown at a location, as plain
// functions of the offer and of what the game knows at that moment: what the
// player owns, whether the picture arrived, the offer's saved showings and
// the statistics of use. The manager gathers these and tries its offers in
// order; nothing here reads a service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/requests/ProductSpecialOffer.h"

namespace TBMarket::Market {

// One offer's record of earlier showings (all 0 before the first).
struct SpecialOfferShowings {
    int32_t shownCount = 0;
    int64_t lastShownTime = 0;
    int32_t bootsAtLastShown = 0;
    int32_t sessionsAtLastShown = 0;
};

// The statistics the cool-downs and triggers compare, read at one moment.
struct SpecialOfferStats {
    int64_t now = 0;
    int64_t lastOfferTime = 0;
    int64_t boots = 0;
    int64_t sessions = 0;
    int64_t timeSinceInstall = 0;
    int64_t timeSinceSessionStart = 0;
    int64_t interstitialsWatched = 0;
};

class SpecialOfferRules {
public:
    using Offer = TBServer::Requests::ProductSpecialOffer;

    static constexpr const char* TRIGGER_TYPE_BOOT_COUNT = "boot_count";
    static constexpr const char* TRIGGER_TYPE_SESSION_COUNT = "session_count";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_INSTALL = "time_since_install";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_LAST_OFFER = "time_since_last_offer";
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_SESSION_START = "time_since_session_start";
    static constexpr const char* TRIGGER_INTERSTITIALS_WATCHED = "interstitials_watched";

    // What the player holds of a product code.
    enum class Owned { NO, CONSUMABLE, NON_CONSUMABLE };
    using OwnershipOf = std::function<Owned(const std::string& productCode)>;

    // Every test in order; the first that fails rejects the offer.
    static bool CanShow(const Offer& offer, const std::string& location, const OwnershipOf& ownership,
                        bool pictureArrived, const SpecialOfferShowings& showings, const SpecialOfferStats& stats);

    static bool PassesOwnership(const Offer& offer, const OwnershipOf& ownership);
    // Exact, case-sensitive; no locations means everywhere.
    static bool PassesLocation(const Offer& offer, const std::string& location);
    static bool PassesPicture(const Offer& offer, bool pictureArrived);
    static bool PassesRepeats(const Offer& offer, const SpecialOfferShowings& showings);
    // Only after the first showing.
    static bool PassesCooldown(const Offer& offer, const SpecialOfferShowings& showings,
                               const SpecialOfferStats& stats);
    // At least one trigger, every known one met; an unknown condition
    // rejects the offer when it comes first and is skipped later.
    static bool PassesTriggers(const Offer& offer, const SpecialOfferStats& stats);

    static bool HasPicture(const Offer& offer);
};

}  // namespace TBMarket::Market
