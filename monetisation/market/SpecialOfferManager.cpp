/*
 * Keeps the current special offers and their pictures, and picks the one to show at a place in the
 * game. A new list starts a picture request for each offer that has one, and the answers land in a
 * map under the offer's id. When a place asks for an offer, the saved showings, the use
 * statistics, product ownership and the presence of the picture are gathered and handed to
 * SpecialOfferRules, which decides. The chosen offer then goes to a pop-up made from the
 * delegate's template, so Initialise has to run before anything can show.
 */
#include "monetisation/market/SpecialOfferManager.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/PopUpBase.h"
#include "core/utils/time/TimeUtils.h"
#include "core/webimages/WebImage.h"
#include "monetisation/market/SpecialOfferPopup.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Log.h"
#include "platform/render/Texture2D.h"
#include "server/requests/Product.h"
#include "server/requests/ProductSpecialOffer.h"

namespace TBMarket::Market {

using TBCore::Brolvane;
using TBCore::SaveData::BucketSpecialOffer;

namespace {

std::string IdOf(const SpecialOfferManager::Offer& offer) { return offer.objectID.value_or(""); }

bool IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// The offer's id is the last argument of each read, so every offer has its own counters. Without
// the core all of them are zero, as for an offer that has not been shown.
SpecialOfferShowings SavedShowings(const std::string& offerID) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return {};
    return SpecialOfferShowings{
        .shownCount = core->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, offerID),
        .lastShownTime = core->GetLong(BucketSpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME, 0, offerID),
        .bootsAtLastShown = core->GetInt(BucketSpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN, 0, offerID),
        .sessionsAtLastShown = core->GetInt(BucketSpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN, 0, offerID),
    };
}

SpecialOfferStats CurrentStats() {
    SpecialOfferStats stats{.now = TBCore::Utils::TimeUtils::GetEpochTimeMills()};
    const Brolvane::CoreAccess* core = Brolvane::Core();
    // Without the core the current time is the one value filled in by hand; the rest keep the
    // defaults of SpecialOfferStats. The same holds for the use statistics when their manager is
    // absent.
    if (core == nullptr) return stats;
    stats.lastOfferTime = core->GetLong(BucketSpecialOffer::LAST_OFFER_TIME);
    if (const auto useStats = core->GetUseStats()) {
        stats.boots = useStats->GetNumberOfBoots();
        stats.sessions = useStats->GetNumberOfSessions();
        stats.timeSinceInstall = useStats->GetTimeSinceInstallTime();
        stats.timeSinceSessionStart = useStats->GetTimeSinceSessionStartTime();
        stats.interstitialsWatched = useStats->GetInterstitialsWatched();
    }
    return stats;
}

// A picture path is put after the picture base address; one that is
// already a whole address is used as it stands.
std::string PictureAddress(const std::string& imageURL) {
    if (imageURL.starts_with("http://") || imageURL.starts_with("https://")) return imageURL;
    return "/" + imageURL;
}

}  // namespace

// The success callback of a picture request holds this manager by raw pointer, so pending requests
// are cancelled under the shared owner key before it goes away.
SpecialOfferManager::~SpecialOfferManager() { TBCore::Utils::WebImage::CancelRequest(IMAGE_OWNER_KEY); }

// Both are kept as raw pointers and not owned, so they have to stay alive for as long as offers
// are looked up or shown here.
void SpecialOfferManager::Initialise(ProductManager& productManager, MarketManager::IDelegate* del) {
    m_productManager = &productManager;
    m_delegate = del;
}

void SpecialOfferManager::SetSpecialOffers(Offers offers) {
    // The pictures already loaded are kept, so an offer that comes back under the same id can show
    // before its new request is answered.
    m_specialOffers = std::move(offers);
    LoadImages();
}

void SpecialOfferManager::LoadImages() {
    // A copy: a picture answered from memory arrives inside the request.
    const Offers offers = m_specialOffers;
    for (const auto& offer : offers) {
        if (offer != nullptr && SpecialOfferRules::HasPicture(*offer)) LoadImage(offer);
    }
}

void SpecialOfferManager::LoadImage(const std::shared_ptr<Offer>& offer) {
    // The callbacks take the id and the address by value, not the offer, so an answer that comes
    // after the list was replaced is still filed under the right id.
    const std::string offerID = IdOf(*offer);
    const std::string imageURL = offer->imageURL.value_or("");
    TBCore::Utils::WebImage::Request(
        PictureAddress(imageURL),
        [this, offerID](const TBCore::Utils::ServerImage& image) { AddImageForID(offerID, image.texture); },
        [offerID, imageURL](const std::string& error) {
            platform::Log::Warning(std::string(kTypeName) + ": the picture " + imageURL + " of the special offer " +
                                   offerID + " did not load (" + error + "); the offer stays hidden");
        },
        nullptr, IMAGE_OWNER_KEY, TBCore::Utils::WebImage::NO_TIMEOUT);
}

void SpecialOfferManager::AddImageForID(const std::string& offerID, std::shared_ptr<platform::Texture2D> picture) {
    // A null picture leaves the map as it was, so an earlier picture under this id stays in use.
    if (picture == nullptr) return;
    m_specialOfferTextures.insert_or_assign(offerID, std::move(picture));
}

std::shared_ptr<platform::Texture2D> SpecialOfferManager::GetPicture(const std::string& offerID) const {
    const auto found = m_specialOfferTextures.find(offerID);
    return found != m_specialOfferTextures.end() ? found->second : nullptr;
}

bool SpecialOfferManager::TryShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopup) {
    if (TBCore::UI::PopUpBase::IsTherePopupActive() && !allowOverOtherPopup) return false;
    if (m_delegate == nullptr) return false;
    // The template is checked before the offers are searched, since without one there is nothing
    // to build the pop-up from.
    const std::optional<std::string> popUpTemplate = m_delegate->GetSpecialOfferTemplate();
    if (!popUpTemplate || popUpTemplate->empty()) return false;
    const std::shared_ptr<Offer> offer = FindValidSpecialOfferAtLocation(location);
    if (offer == nullptr) return false;
    // Null here means that the offer has no picture of its own.
    const std::shared_ptr<platform::Texture2D> picture =
        SpecialOfferRules::HasPicture(*offer) ? GetPicture(IdOf(*offer)) : nullptr;
    auto* popUp = TBCore::UI::PopUpBase::ShowPopup<UI::SpecialOfferPopup>(*popUpTemplate, [this] { PopupClosed(); });
    if (popUp == nullptr) return false;
    popUp->Initialise(offer, picture);
    return true;
}

// Gives no promise that TryShowSpecialOfferAtLocation succeeds, as the delegate and its template
// are not looked at here. That method can also show over another pop-up when allowed to, while
// this one then answers false.
bool SpecialOfferManager::CanShowSpecialOfferAtLocation(const std::string& location) const {
    return !TBCore::UI::PopUpBase::IsTherePopupActive() && FindValidSpecialOfferAtLocation(location) != nullptr;
}

std::shared_ptr<SpecialOfferManager::Offer> SpecialOfferManager::FindValidSpecialOfferAtLocation(
    const std::string& location) const {
    if (!IsOnline()) return nullptr;
    // Taken once before the loop, so all offers are judged against the same moment and counts.
    const SpecialOfferStats stats = CurrentStats();
    const auto ownership = [this](const std::string& code) { return OwnershipOf(code); };
    // The first offer that passes wins, so the order of the list is the priority: if the second
    // and third of three could show, the second is returned.
    for (const auto& offer : m_specialOffers) {
        if (offer == nullptr) continue;
        const std::string offerID = IdOf(*offer);
        if (SpecialOfferRules::CanShow(*offer, location, ownership, GetPicture(offerID) != nullptr,
                                       SavedShowings(offerID), stats)) {
            return offer;
        }
    }
    return nullptr;
}

SpecialOfferRules::Owned SpecialOfferManager::OwnershipOf(const std::string& productCode) const {
    using Owned = SpecialOfferRules::Owned;
    // Each missing link, be it the product manager, the product or the market, counts as not
    // owned. An offer for a code absent from the catalogue is therefore judged as if the player
    // had not bought it.
    if (m_productManager == nullptr) return Owned::NO;
    const auto product = m_productManager->GetProductWithCode(productCode);
    if (product == nullptr) return Owned::NO;
    const Brolvane::MarketAccess* market = Brolvane::Market();
    if (market == nullptr || !market->HasPurchasedProduct(product)) return Owned::NO;
    // The kind of ownership is passed on because a consumable can be bought again; what follows
    // from it is left to SpecialOfferRules.
    return product->consumable ? Owned::CONSUMABLE : Owned::NON_CONSUMABLE;
}

}  // namespace TBMarket::Market
