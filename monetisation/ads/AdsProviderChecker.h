// Walks one advert kind's list of provider names, in order, until a provider
// says it can be used, and reports that name. A name it does not know counts
// as a provider that cannot be used; past the end the walk stops without a
// report, and the kind has no provider. One checker walks one list once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TBAds::Ads {

class AdsProviderChecker {
public:
    using ProviderAvailableCallback = std::function<void(const std::string& provider)>;

    // Checks the names from the first on; an empty list ends the walk at once.
    void BeginProviderChecks(std::vector<std::string> providers, ProviderAvailableCallback providerAvailableCallback);
    void CheckProvider(const std::string& provider);
    void ProviderCanUseCallback(bool canUse);

private:
    int32_t m_index = 0;
    ProviderAvailableCallback m_providerAvailableCallback;
    std::vector<std::string> m_providers;
};

}  // namespace TBAds::Ads
