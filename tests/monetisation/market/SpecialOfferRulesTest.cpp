// The tests an offer must pass to show: ownership with and without an old
// product, locations, the picture, repeat counts, the cool-downs after the
// first showing and the triggers, each as a table of cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetisation/market/SpecialOfferRules.h"
#include "server/requests/ProductSpecialOffer.h"

namespace {

using TBMarket::Market::SpecialOfferRules;
using TBMarket::Market::SpecialOfferShowings;
using TBMarket::Market::SpecialOfferStats;
using Offer = TBServer::Requests::ProductSpecialOffer;
using Owned = SpecialOfferRules::Owned;

// Tests the static checks in SpecialOfferRules that decide whether an offer may be shown. The
// offers come from MakeOffer, which gives a fixed product code and the triggers asked for; a test
// then sets the fields its rule reads. What the player owns, which picture has arrived, earlier
// showings and the clock are passed in as plain values or a callback, so no store, saved data or
// real time is involved. The single rules are tested first, and the last test runs them together
// through CanShow.
struct TriggerFields {
    // Optional because a null type and an empty one are separate cases in the trigger tests.
    std::optional<std::string> conditionType;
    // The least value the statistic must reach: boot_count with 3 passes on the third boot and
    // fails on the second.
    int64_t value;
};

// Keeps the triggers in the order given, which matters because the first one is judged differently
// from the later ones. Fields not set here keep the defaults of the request type, so a test must
// set whatever its rule depends on.
Offer MakeOffer(std::vector<TriggerFields> triggers) {
    Offer offer;
    offer.objectID = "offer";
    offer.productCode = "new_pack";
    std::vector<std::shared_ptr<Offer::Trigger>> list;
    for (const TriggerFields& fields : triggers) {
        auto trigger = std::make_shared<Offer::Trigger>();
        trigger->conditionType = fields.conditionType;
        trigger->value = fields.value;
        list.push_back(trigger);
    }
    // Assigned even when nothing was passed in, so the offer then holds an empty list and not a
    // null one. The null case has to be set by hand.
    offer.triggers = list;
    return offer;
}

// The old product is asked about first. Owned as a non-consumable it refuses the offer, owned as a
// consumable it accepts at once, and if it is not owned the new product decides. The new product
// refuses only when owned as a non-consumable, since a consumable can be bought again.
TEST(SpecialOfferRules, OwnershipOfTheOldProductDecidesBeforeTheNewOne) {
    struct Case {
        const char* name;
        // Null and empty both mean that the offer replaces nothing.
        std::optional<std::string> oldProductCode;
        Owned oldOwned;
        Owned newOwned;
        bool passes;
    };
    // The two rows with old_pack owned as a consumable or not at all, and a non-consumable
    // new_pack, differ in one value and give opposite results: true for the first, false for the
    // second. That pair pins down the order of the two questions.
    const Case cases[] = {
        {"no old product, new one not owned", std::nullopt, Owned::NO, Owned::NO, true},
        {"no old product, new non-consumable owned", std::nullopt, Owned::NO, Owned::NON_CONSUMABLE, false},
        {"no old product, new consumable owned", std::nullopt, Owned::NO, Owned::CONSUMABLE, true},
        {"empty old product code counts as none", "", Owned::NON_CONSUMABLE, Owned::NON_CONSUMABLE, false},
        {"old non-consumable owned", "old_pack", Owned::NON_CONSUMABLE, Owned::NO, false},
        {"old consumable owned: the new one is not asked", "old_pack", Owned::CONSUMABLE, Owned::NON_CONSUMABLE,
         true},
        {"old one not owned, new one not owned", "old_pack", Owned::NO, Owned::NO, true},
        {"old one not owned, new non-consumable owned", "old_pack", Owned::NO, Owned::NON_CONSUMABLE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Offer offer = MakeOffer({{"boot_count", 0}});
        offer.oldProductCode = test.oldProductCode;
        // Declared inside the loop so that it starts empty for each case; the callback adds the
        // codes in the order they are asked about.
        std::vector<std::string> asked;
        const auto ownership = [&](const std::string& code) {
            asked.push_back(code);
            if (code == "old_pack") return test.oldOwned;
            // An empty code gets NO, so the row with an empty old code fails because of new_pack
            // alone; its value for the old product is not handed out.
            return code == "new_pack" ? test.newOwned : Owned::NO;
        };
        EXPECT_EQ(SpecialOfferRules::PassesOwnership(offer, ownership), test.passes);
        // The result alone could not show that the new product was left out, so the questions are
        // checked too: exactly one, for old_pack. A null old code compares unequal to the text and
        // skips this check.
        if (test.oldProductCode == "old_pack" && test.oldOwned == Owned::CONSUMABLE) {
            EXPECT_EQ(asked, std::vector<std::string>{"old_pack"});
        }
    }
}

// The callback claims that whatever it is asked about is owned as a non-consumable. With the code
// new_pack that answer would refuse the offer, so passing here shows that an empty code is treated
// as not owned whatever the callback says.
TEST(SpecialOfferRules, AnEmptyProductCodeIsNeverOwned) {
    Offer offer = MakeOffer({{"boot_count", 0}});
    offer.productCode = "";
    EXPECT_TRUE(SpecialOfferRules::PassesOwnership(offer, [](const std::string&) { return Owned::NON_CONSUMABLE; }));
}

// A null or empty list puts no limit on the place. Otherwise one entry must equal the location
// letter for letter, so "Home" does not allow "home".
TEST(SpecialOfferRules, LocationsMatchExactlyAndNoneMeansEverywhere) {
    using Locations = std::optional<std::vector<std::optional<std::string>>>;
    struct Case {
        const char* name;
        Locations locations;
        const char* location;
        bool passes;
    };
    // The empty list is spelled out with its vector type, because empty braces alone would give a
    // null optional and repeat the first row. The last row asks with an empty location, so a null
    // entry that was read as empty text would wrongly match.
    const Case cases[] = {
        {"null list", std::nullopt, "home", true},
        {"empty list", Locations{std::vector<std::optional<std::string>>{}}, "game_over", true},
        {"listed", Locations{{"level_complete", "home"}}, "home", true},
        {"not listed", Locations{{"level_complete"}}, "home", false},
        {"case differs", Locations{{"Home"}}, "home", false},
        {"a null entry matches nothing", Locations{std::vector<std::optional<std::string>>{std::nullopt}}, "", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Offer offer = MakeOffer({{"boot_count", 0}});
        offer.locations = test.locations;
        EXPECT_EQ(SpecialOfferRules::PassesLocation(offer, test.location), test.passes);
    }
}

// Only an offer with a picture path has something to wait for. A null or empty path passes even
// though no picture has arrived, while "offers/gold.png" passes only once the flag is true.
TEST(SpecialOfferRules, AnOfferWithAPictureWaitsForIt) {
    struct Case {
        const char* name;
        std::optional<std::string> imageURL;
        // Whether the picture is there is told to the rule by its caller.
        bool arrived;
        bool passes;
    };
    const Case cases[] = {
        {"no picture path", std::nullopt, false, true},
        {"empty picture path", "", false, true},
        {"picture missing", "offers/gold.png", false, false},
        {"picture arrived", "offers/gold.png", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Offer offer = MakeOffer({{"boot_count", 0}});
        offer.imageURL = test.imageURL;
        EXPECT_EQ(SpecialOfferRules::PassesPicture(offer, test.arrived), test.passes);
    }
}

// A repeat count of n allows n + 1 showings, so the rule passes while the number already shown is
// at most n. With 2, an offer shown twice may have its third showing, and one shown three times is
// finished. A count of -1 sets no limit.
TEST(SpecialOfferRules, RepeatCountIsHowManyMoreShowingsFollowTheFirst) {
    struct Case {
        const char* name;
        int32_t repeatCount;
        int32_t shown;
        bool passes;
    };
    const Case cases[] = {
        {"0, never shown", 0, 0, true},
        {"0, shown once", 0, 1, false},
        {"2, shown twice", 2, 2, true},
        {"2, shown three times", 2, 3, false},
        {"-1, shown often", -1, 100000, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Offer offer = MakeOffer({{"boot_count", 0}});
        offer.repeatCount = test.repeatCount;
        EXPECT_EQ(SpecialOfferRules::PassesRepeats(offer, SpecialOfferShowings{.shownCount = test.shown}),
                  test.passes);
    }
}

// A cool-down is over when the distance from the last showing reaches its length, the exact length
// included. For the timer, 14 999 - 10 000 = 4 999 is short of 5 000, and 15 000 gives exactly 5
// 000 and passes. Boots need 6 - 4 = 2 and sessions 10 - 7 = 3.
TEST(SpecialOfferRules, EachCooldownHoldsTheOfferBackAfterTheFirstShowing) {
    // Last shown at 10 000 ms, on boot 4 and session 7.
    const SpecialOfferShowings shownOnce{
        .shownCount = 1, .lastShownTime = 10'000, .bootsAtLastShown = 4, .sessionsAtLastShown = 7};
    struct Case {
        const char* name;
        SpecialOfferShowings showings;
        int64_t now;
        int64_t boots;
        int64_t sessions;
        bool passes;
    };
    // A cool-down of 0 asks for no wait, so giving one non-zero length at a time makes that
    // cool-down alone decide the case.
    const auto offerWith = [](int64_t timer, int32_t boots, int32_t sessions) {
        Offer offer = MakeOffer({{"boot_count", 0}});
        offer.cooldownTimer = timer;
        offer.cooldownBoots = boots;
        offer.cooldownSessions = sessions;
        return offer;
    };
    const std::map<std::string, Offer> offers{{"timer", offerWith(5'000, 0, 0)},
                                              {"boots", offerWith(0, 2, 0)},
                                              {"sessions", offerWith(0, 0, 3)}};
    // The first word picks the offer and the rest is the case. The never-shown row has 0 ms on the
    // clock and still passes, because no cool-down applies before a first showing. With the clock
    // set back, the elapsed time is 9 000 - 10 000 = -1 000, which counts as still waiting.
    const std::vector<std::pair<std::string, Case>> cases = {
        {"timer", {"never shown: no cool-down", SpecialOfferShowings{}, 0, 0, 0, true}},
        {"timer", {"timer running", shownOnce, 14'999, 4, 7, false}},
        {"timer", {"timer over", shownOnce, 15'000, 4, 7, true}},
        {"timer", {"clock set back", shownOnce, 9'000, 4, 7, false}},
        {"boots", {"one boot later", shownOnce, 10'000, 5, 7, false}},
        {"boots", {"two boots later", shownOnce, 10'000, 6, 7, true}},
        {"sessions", {"two sessions later", shownOnce, 10'000, 4, 9, false}},
        {"sessions", {"three sessions later", shownOnce, 10'000, 4, 10, true}},
    };
    for (const auto& [kind, test] : cases) {
        SCOPED_TRACE(kind + ": " + test.name);
        const SpecialOfferStats stats{.now = test.now, .boots = test.boots, .sessions = test.sessions};
        // Looking the offer up with at() makes a misspelled kind throw, where the index operator
        // would not compile on a const map.
        EXPECT_EQ(SpecialOfferRules::PassesCooldown(offers.at(kind), test.showings, stats), test.passes);
    }
}

// From the smallest 64-bit value to 1 000 is 2^63 + 1 000 ms, more than an int64_t can hold, so a
// plain subtraction would overflow, which is undefined for signed numbers. A wrapped, negative
// result would read as a wait not yet over.
TEST(SpecialOfferRules, AStoredTimeFarInThePastDoesNotWrapAround) {
    // The trigger and the timer both ask for the longest time that can be expressed, so they pass
    // only if the distance is treated as at least that large.
    Offer offer = MakeOffer({{"time_since_last_offer", std::numeric_limits<int64_t>::max()}});
    offer.cooldownTimer = std::numeric_limits<int64_t>::max();
    const SpecialOfferShowings showings{.shownCount = 1, .lastShownTime = std::numeric_limits<int64_t>::min()};
    const SpecialOfferStats stats{.now = 1'000, .lastOfferTime = std::numeric_limits<int64_t>::min()};
    EXPECT_TRUE(SpecialOfferRules::PassesCooldown(offer, showings, stats));
    EXPECT_TRUE(SpecialOfferRules::PassesTriggers(offer, stats));
}

// A trigger passes when its statistic is equal to or above its value. Asking for the exact
// statistic must pass and asking for one more must fail, which fixes the boundary from both sides.
TEST(SpecialOfferRules, EachTriggerKindComparesItsStatistic) {
    // The statistics in the table all differ, so a kind that read the wrong one would break an
    // expectation: a smaller number fails the first check and a larger one passes the second. The
    // time since the last offer is derived, 50 000 - 20 000 = 30 000 ms.
    const SpecialOfferStats stats{.now = 50'000,
                                  .lastOfferTime = 20'000,
                                  .boots = 3,
                                  .sessions = 5,
                                  .timeSinceInstall = 86'400'000,
                                  .timeSinceSessionStart = 60'000,
                                  .interstitialsWatched = 2};
    struct Case {
        const char* conditionType;
        int64_t statistic;
    };
    const Case cases[] = {
        {"boot_count", 3},
        {"session_count", 5},
        {"time_since_install", 86'400'000},
        {"time_since_last_offer", 30'000},
        {"time_since_session_start", 60'000},
        {"interstitials_watched", 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.conditionType);
        EXPECT_TRUE(SpecialOfferRules::PassesTriggers(MakeOffer({{test.conditionType, test.statistic}}), stats));
        EXPECT_FALSE(SpecialOfferRules::PassesTriggers(MakeOffer({{test.conditionType, test.statistic + 1}}), stats));
    }
    // Never shown before: the whole time since the epoch.
    EXPECT_TRUE(SpecialOfferRules::PassesTriggers(MakeOffer({{"time_since_last_offer", 50'000}}),
                                                  SpecialOfferStats{.now = 50'000}));
}

// The first trigger must be of a known type, or the offer is refused whatever follows. Later ones
// of unknown type are passed over, and the known ones must all reach their values. An offer with
// no triggers does not show.
TEST(SpecialOfferRules, AllTriggersMustPassAndAnUnknownOneCountsOnlyWhenFirst) {
    const SpecialOfferStats thirdBoot{.boots = 3, .sessions = 3};
    const SpecialOfferStats secondBoot{.boots = 2, .sessions = 2};
    struct Case {
        const char* name;
        std::vector<TriggerFields> triggers;
        bool passesOnThirdBoot;
        bool passesOnSecondBoot;
    };
    // The values of the odd triggers are chosen to work against the expected result. An unknown
    // type in first place asks for 0, which any count would reach, so the refusal comes from its
    // type; one in a later place asks for 99, which neither boot reaches, so the pass comes from
    // skipping it.
    const Case cases[] = {
        {"boot_count 3 alone", {{"boot_count", 3}}, true, false},
        {"empty type first", {{"", 0}, {"boot_count", 3}}, false, false},
        {"null type first", {{std::nullopt, 0}, {"boot_count", 3}}, false, false},
        {"unknown type first", {{"level_reached", 0}, {"boot_count", 3}}, false, false},
        {"empty type later is skipped", {{"boot_count", 3}, {"", 99}}, true, false},
        {"unknown type later is skipped", {{"boot_count", 3}, {"level_reached", 99}}, true, false},
        {"every one must pass", {{"boot_count", 3}, {"session_count", 4}}, false, false},
        {"both pass", {{"boot_count", 2}, {"session_count", 2}}, true, true},
        {"no triggers", {}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Offer offer = MakeOffer(test.triggers);
        EXPECT_EQ(SpecialOfferRules::PassesTriggers(offer, thirdBoot), test.passesOnThirdBoot);
        EXPECT_EQ(SpecialOfferRules::PassesTriggers(offer, secondBoot), test.passesOnSecondBoot);
    }
    // MakeOffer leaves an empty list behind, so null is put in its place here; it must refuse just
    // as the empty list does.
    Offer nullTriggers = MakeOffer({});
    nullTriggers.triggers = std::nullopt;
    EXPECT_FALSE(SpecialOfferRules::PassesTriggers(nullTriggers, thirdBoot));
}

// One failing test is enough, wherever it comes in the order.
TEST(SpecialOfferRules, CanShowNeedsEveryTest) {
    // This offer meets all the conditions in the first expectation. The expectations after it
    // change one argument each, so a refusal can be put down to that argument.
    Offer offer = MakeOffer({{"boot_count", 1}});
    offer.locations = std::vector<std::optional<std::string>>{"home"};
    offer.imageURL = "offers/gold.png";
    const auto notOwned = [](const std::string&) { return Owned::NO; };
    const auto owned = [](const std::string&) { return Owned::NON_CONSUMABLE; };
    const SpecialOfferStats stats{.now = 1'000, .boots = 1};
    // The empty braces are a showings record with its defaults, which stands for an offer not
    // shown yet.
    EXPECT_TRUE(SpecialOfferRules::CanShow(offer, "home", notOwned, true, {}, stats));
    EXPECT_FALSE(SpecialOfferRules::CanShow(offer, "home", owned, true, {}, stats));
    EXPECT_FALSE(SpecialOfferRules::CanShow(offer, "game_over", notOwned, true, {}, stats));
    EXPECT_FALSE(SpecialOfferRules::CanShow(offer, "home", notOwned, false, {}, stats));
    EXPECT_FALSE(SpecialOfferRules::CanShow(offer, "home", notOwned, true, {.shownCount = 1}, stats));
    // Leaving the boots out keeps them at their default, which does not reach the boot_count of 1.
    EXPECT_FALSE(SpecialOfferRules::CanShow(offer, "home", notOwned, true, {}, SpecialOfferStats{.now = 1'000}));
}

}  // namespace
