/*
 * Decides whether one offer may be shown, from values the caller has already gathered. CanShow
 * chains the separate tests, and each of them reads the offer's limits and compares them with
 * ownership, showings or statistics. The functions keep no state between calls, so the same input
 * gives the same answer as long as the ownership callback does. Times are subtracted through
 * Elapsed, which limits the result instead of overflowing.
 */
#include "monetisation/market/SpecialOfferRules.h"

#include <limits>
#include <optional>

namespace TBMarket::Market {

namespace {

// Returns a reference, into the argument or to the static empty string, so the argument must
// outlive the result. Absent and empty text look the same to the callers.
const std::string& TextOf(const TBServer::Requests::ServerString& text) {
    static const std::string s_empty;
    return text ? *text : s_empty;
}

// Saved times come from storage, so a difference may not fit.
int64_t Elapsed(int64_t now, int64_t since) {
    // A start later than now gives a negative result: now 1000 and since 1500 give -500, which
    // fails a minimum of 0 or more. Only a difference outside 64 bits is replaced by a limit.
    int64_t difference = 0;
    if (!__builtin_sub_overflow(now, since, &difference)) return difference;
    // Subtracting a negative number can only overflow upwards, and subtracting a positive one only
    // downwards, so the sign of since picks the limit.
    return since < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The statistic a condition type compares; none for a type that is not one of the six.
std::optional<int64_t> StatisticOf(const std::string& conditionType, const SpecialOfferStats& stats) {
    using Rules = SpecialOfferRules;
    if (conditionType == Rules::TRIGGER_TYPE_BOOT_COUNT) return stats.boots;
    if (conditionType == Rules::TRIGGER_TYPE_SESSION_COUNT) return stats.sessions;
    if (conditionType == Rules::TRIGGER_TYPE_TIME_SINCE_INSTALL) return stats.timeSinceInstall;
    if (conditionType == Rules::TRIGGER_TYPE_TIME_SINCE_LAST_OFFER) return Elapsed(stats.now, stats.lastOfferTime);
    if (conditionType == Rules::TRIGGER_TYPE_TIME_SINCE_SESSION_START) return stats.timeSinceSessionStart;
    if (conditionType == Rules::TRIGGER_INTERSTITIALS_WATCHED) return stats.interstitialsWatched;
    return std::nullopt;
}

}  // namespace

bool SpecialOfferRules::CanShow(const Offer& offer, const std::string& location, const OwnershipOf& ownership,
                                bool pictureArrived, const SpecialOfferShowings& showings,
                                const SpecialOfferStats& stats) {
    // Evaluation stops at the first failure, so the ownership callback runs at most twice and the
    // later tests are skipped for a rejected offer.
    return PassesOwnership(offer, ownership) && PassesLocation(offer, location) &&
           PassesPicture(offer, pictureArrived) && PassesRepeats(offer, showings) &&
           PassesCooldown(offer, showings, stats) && PassesTriggers(offer, stats);
}

// An owned consumable old product says the player buys this kind of thing
// again, so the new product's ownership is not asked.
bool SpecialOfferRules::PassesOwnership(const Offer& offer, const OwnershipOf& ownership) {
    // The old product is asked first. An owned non-consumable one rejects the offer, and one that
    // is not owned leaves the decision to the new product below.
    if (const std::string& oldCode = TextOf(offer.oldProductCode); !oldCode.empty()) {
        const Owned old = ownership(oldCode);
        if (old == Owned::NON_CONSUMABLE) return false;
        if (old == Owned::CONSUMABLE) return true;
    }
    const std::string& code = TextOf(offer.productCode);
    return code.empty() || ownership(code) != Owned::NON_CONSUMABLE;
}

bool SpecialOfferRules::PassesLocation(const Offer& offer, const std::string& location) {
    // An absent list and an empty one both mean no restriction. A list holding only null entries
    // does restrict, and matches nowhere.
    if (!offer.locations || offer.locations->empty()) return true;
    for (const auto& allowed : *offer.locations) {
        if (allowed && *allowed == location) return true;
    }
    return false;
}

bool SpecialOfferRules::PassesPicture(const Offer& offer, bool pictureArrived) {
    return !HasPicture(offer) || pictureArrived;
}

bool SpecialOfferRules::PassesRepeats(const Offer& offer, const SpecialOfferShowings& showings) {
    // -1 means no limit. The first showing is not counted as a repeat: with repeatCount 2 the
    // offer passes at shownCount 0, 1 and 2 and fails at 3, which makes three showings.
    return offer.repeatCount == -1 || showings.shownCount <= offer.repeatCount;
}

bool SpecialOfferRules::PassesCooldown(const Offer& offer, const SpecialOfferShowings& showings,
                                       const SpecialOfferStats& stats) {
    // Before the first showing the saved values are no real starting point, so they are not
    // compared.
    if (showings.shownCount <= 0) return true;
    // Time, boots and sessions must all have passed, and reaching a limit exactly is enough. With
    // cooldownBoots 3 and a last showing at boot 12, boot 14 fails and boot 15 passes.
    if (Elapsed(stats.now, showings.lastShownTime) < offer.cooldownTimer) return false;
    if (stats.boots - showings.bootsAtLastShown < offer.cooldownBoots) return false;
    if (stats.sessions - showings.sessionsAtLastShown < offer.cooldownSessions) return false;
    return true;
}

bool SpecialOfferRules::PassesTriggers(const Offer& offer, const SpecialOfferStats& stats) {
    if (!offer.triggers || offer.triggers->empty()) return false;
    bool first = true;
    for (const auto& trigger : *offer.triggers) {
        // A null trigger is treated like an unknown condition. With boots at 3, the list
        // "boot_count 3, unknown" passes, while the same two in reverse order are rejected.
        const std::optional<int64_t> statistic =
            trigger != nullptr ? StatisticOf(TextOf(trigger->conditionType), stats) : std::nullopt;
        if (!statistic) {
            if (first) return false;
        } else if (*statistic < trigger->value) {
            return false;
        }
        // Cleared after the first entry whatever its kind, so the strict treatment of unknown
        // conditions applies to that position alone.
        first = false;
    }
    return true;
}

bool SpecialOfferRules::HasPicture(const Offer& offer) { return !TextOf(offer.imageURL).empty(); }

}  // namespace TBMarket::Market
