// The maker's other games, by location: fetches the back end's
// cross-promotion list and keeps one rotation object per location it ever
// named, for the process. Until an answer arrives no location is known, so
// nothing can show. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "monetisation/crosspromotion/CrossPromotionCache.h"
#include "monetisation/crosspromotion/CrossPromotionLocation.h"
#include "server/requests/CrossPromotionServer.h"

namespace TBServer::Server {
class ResponseObjectHandler;
}

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionManager : public TBServer::Requests::CrossPromotionServer::IDelegate {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionManager";

    using ResponseObjectHandler = TBServer::Server::ResponseObjectHandler;
    using CrossPromotionAd = TBServer::Requests::CrossPromotionAd;
    using CrossPromotionLocationInfo = TBServer::Requests::CrossPromotionLocationInfo;

    CrossPromotionManager();
    ~CrossPromotionManager() override;
    CrossPromotionManager(const CrossPromotionManager&) = delete;
    CrossPromotionManager& operator=(const CrossPromotionManager&) = delete;

    // Removes the expired cached videos, requests the list (a cached answer
    // is handled first), and again for each new player; reads the longest
    // wait for a video from the settings.
    void Initialise();
    bool IsInitialised() const { return m_server != nullptr; }

    void GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetCrossPromotionFailed() override;

    // Null for an empty or unknown name. Locations live for the process.
    std::shared_ptr<CrossPromotionLocation> GetLocationSettings(const std::string& location) const;
    bool CanShowCrossPromotionAtLocation(const std::string& location) const;
    // Seconds: the longest wait for a video to become playable and the
    // time-out of picture requests; 0 until Initialise.
    static int64_t MaxWaitTime() { return s_maxWaitTime; }

    CrossPromotionCache& GetCache() { return *m_cache; }

private:
    void HandleNewPlayer();
    void HandleCrossPromotionResponse(const std::shared_ptr<ResponseObjectHandler>& handler);
    void ClearLocationAds();
    void AddLocation(const std::string& location, std::shared_ptr<CrossPromotionLocationInfo> info,
                     std::shared_ptr<CrossPromotionAd> ad);

    std::map<std::string, std::shared_ptr<CrossPromotionLocation>> m_locationInfo;
    std::unique_ptr<CrossPromotionCache> m_cache;
    std::unique_ptr<TBServer::Requests::CrossPromotionServer> m_server;
    TBCore::Events::Subscription m_onNewPlayer;

    static inline int64_t s_maxWaitTime = 0;
};

}  // namespace TBCrossPromotion::CrossPromotion
