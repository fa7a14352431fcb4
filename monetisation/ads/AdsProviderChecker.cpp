/*
 * Tries provider names one at a time, each refusal moving m_index on to the next. The answer comes
 * within the call, so BeginProviderChecks may report before it returns.
 */
#include "monetisation/ads/AdsProviderChecker.h"

#include <utility>

#include "monetisation/ads/AdsProviderIronSource.h"

namespace TBAds::Ads {

void AdsProviderChecker::BeginProviderChecks(std::vector<std::string> providers,
                                             ProviderAvailableCallback providerAvailableCallback) {
    m_providers = std::move(providers);
    m_providerAvailableCallback = std::move(providerAvailableCallback);
    // m_index is not reset here, so a checker that has already walked does not start over.
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_providers.size()) return;
    CheckProvider(m_providers[static_cast<size_t>(m_index)]);
}

void AdsProviderChecker::CheckProvider(const std::string& provider) {
    if (provider == AdsProviderIronSource::PROVIDER_NAME) {
        // The lambda holds this, so the checker must outlive the answer.
        AdsProviderIronSource::CanUseProvider([this](bool canUse) { ProviderCanUseCallback(canUse); });
        return;
    }
    ProviderCanUseCallback(false);
}

void AdsProviderChecker::ProviderCanUseCallback(bool canUse) {
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_providers.size()) return;
    if (canUse) {
        if (m_providerAvailableCallback) m_providerAvailableCallback(m_providers[static_cast<size_t>(m_index)]);
        return;
    }
    // For "Other", "IronSource" the index goes from 0 to 1 and "IronSource" is reported.
    ++m_index;
    if (static_cast<size_t>(m_index) < m_providers.size()) CheckProvider(m_providers[static_cast<size_t>(m_index)]);
}

}  // namespace TBAds::Ads
