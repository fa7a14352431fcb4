// Interstitial locations around the results.
#pragma once

class AdLocations {
public:
    AdLocations() = delete;

    static constexpr const char* BEFORE_RESULTS = "before_results";
    static constexpr const char* AFTER_RESULTS = "after_results";
};
