// The provider walk over one kind's list of names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/ads/AdsProviderChecker.h"

namespace {

using TBAds::Ads::AdsProviderChecker;
using Names = std::vector<std::string>;

// Reports are compared straight after the call with no engine frame in between, so one that came
// later, or came twice, fails the case. Names match by exact spelling: "ironsource" and
// "ironSource" are passed over, and a list without a match leaves the callback uncalled.
TEST(AdsProviderChecker, WalksTheListUntilAUsableProviderAndReportsItOnceWithinTheCall) {
    const struct {
        const char* name;
        Names providers;
        Names reported;
    } cases[] = {
        {"the adapter alone", {"IronSource"}, {"IronSource"}},
        {"the adapter first, another after", {"IronSource", "OtherNetwork"}, {"IronSource"}},
        {"an unknown name first, the adapter second", {"OtherNetwork", "IronSource"}, {"IronSource"}},
        {"unknown names passed over", {"OtherNetwork", "", "ironsource", "IronSource"}, {"IronSource"}},
        {"no name it knows", {"OtherNetwork", "AnotherNetwork"}, {}},
        {"names differ in case", {"ironSource"}, {}},
        {"an empty list", {}, {}},
    };
    for (const auto& c : cases) {
        // The list and the checker are made anew for each case, so no report carries over.
        Names reported;
        AdsProviderChecker checker;
        checker.BeginProviderChecks(c.providers, [&](const std::string& provider) { reported.push_back(provider); });
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

}  // namespace
