// The first scene's advert interface, handed to the advert manager.
#pragma once

#include <optional>
#include <string>

#include "monetisation/ads/AdsManager.h"
#include "platform/objects/Component.h"

class AdsInterface : public platform::Component, public TBAds::Ads::AdsManager::IDelegate {
public:
    std::optional<std::string> GetRewardAdBlocker() const override { return m_templateRewardAdBlocker; }

    // Set by the scene's builder.
    std::optional<std::string> m_templateRewardAdBlocker;
};
