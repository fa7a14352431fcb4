/*
 * Turns each cross-promotion answer into rotating locations that are looked up by name. Initialise
 * tidies the video cache and asks the server; fresh and cached answers go through the same
 * handler, which empties the known locations, deals the adverts out by location name and then
 * initialises the named ones. Location objects are reused from answer to answer, so a view that
 * holds one keeps seeing the current adverts. They share one video cache, whose list is loaded
 * before they start caching.
 */
#include "monetisation/crosspromotion/CrossPromotionManager.h"

#include <algorithm>
#include <utility>

#include "core/facade/GameSettingsAccess.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"
#include "server/requests/CrossPromotionAd.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBCrossPromotion::CrossPromotion {

CrossPromotionManager::CrossPromotionManager() : m_cache(std::make_unique<CrossPromotionCache>()) {}

CrossPromotionManager::~CrossPromotionManager() = default;

void CrossPromotionManager::Initialise() {
    m_onNewPlayer = TBServer::Events::ServerEvents::NewPlayer.Subscribe([this](auto) { HandleNewPlayer(); });
    // Expired videos go before any answer asks for them again.
    m_cache->LoadListFromDisk();
    m_cache->CleanOutDates();
    m_server = std::make_unique<TBServer::Requests::CrossPromotionServer>(*this);
    m_server->GetCrossPromotion(0);
    const auto* access = TBCore::Brolvane::GameSettings();
    const auto document = access != nullptr ? access->GetGameSettings() : nullptr;
    if (document != nullptr && document->crossPromotionSettings != nullptr) {
        // Milliseconds become whole seconds, rounded down: 2500 gives 2, and 999 gives 0, which
        // allows a video no wait beyond the next frame.
        s_maxWaitTime = document->crossPromotionSettings->maxAdDownloadTime / 1000;
    }
}

void CrossPromotionManager::HandleNewPlayer() {
    // The subscription is made before the server object, so an event that comes in between finds
    // none and is skipped.
    if (m_server != nullptr) m_server->GetCrossPromotion(0);
}

void CrossPromotionManager::GetCrossPromotionSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    HandleCrossPromotionResponse(handler);
}

void CrossPromotionManager::GetCrossPromotionCache(std::shared_ptr<ResponseObjectHandler> handler) {
    HandleCrossPromotionResponse(handler);
}

void CrossPromotionManager::GetCrossPromotionFailed() {}

std::shared_ptr<CrossPromotionLocation> CrossPromotionManager::GetLocationSettings(const std::string& location) const {
    const auto found = m_locationInfo.find(location);
    return found != m_locationInfo.end() ? found->second : nullptr;
}

bool CrossPromotionManager::CanShowCrossPromotionAtLocation(const std::string& location) const {
    const auto found = GetLocationSettings(location);
    return found != nullptr && found->CanShow();
}

void CrossPromotionManager::HandleCrossPromotionResponse(const std::shared_ptr<ResponseObjectHandler>& handler) {
    if (handler == nullptr) return;
    // Locations that this answer does not name stay in the map without adverts and are not
    // initialised again below.
    ClearLocationAds();
    std::vector<std::string> named;
    for (int i = 0; i < handler->GetNumHits(); ++i) {
        auto ad = handler->GetHitFromIndex<CrossPromotionAd>(i);
        if (ad == nullptr || !ad->locationId) continue;
        auto info = handler->GetHelperObject<CrossPromotionLocationInfo>(*ad->locationId);
        if (info == nullptr || !info->name || info->name->empty()) continue;
        const std::string& name = *info->name;
        // Only the first advert of a name brings its record; for later ones AddLocation drops it.
        // Adverts for Banner, Boot and Banner give two names, and Banner gets the first and third.
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            named.push_back(name);
            // The record of this answer replaces the one of an earlier answer.
            if (auto known = GetLocationSettings(name)) known->SetLocationInfo(info);
        }
        AddLocation(name, std::move(info), std::move(ad));
    }
    m_cache->LoadListFromDisk();
    // Init compares the whole advert list with the saved one, so it has to wait until the last
    // advert is added.
    for (const std::string& name : named) m_locationInfo.at(name)->Init();
}

void CrossPromotionManager::ClearLocationAds() {
    for (auto& [name, location] : m_locationInfo) location->ClearAds();
}

void CrossPromotionManager::AddLocation(const std::string& location, std::shared_ptr<CrossPromotionLocationInfo> info,
                                        std::shared_ptr<CrossPromotionAd> ad) {
    if (auto known = GetLocationSettings(location)) {
        known->AddAd(std::move(ad));
        return;
    }
    m_locationInfo.emplace(location, std::make_shared<CrossPromotionLocation>(
                                         location, std::move(info),
                                         std::vector<std::shared_ptr<CrossPromotionAd>>{std::move(ad)}, m_cache.get()));
}

}  // namespace TBCrossPromotion::CrossPromotion
