/*
 * Records that an offer was shown, fills the pop-up from the offer and the catalogue, and starts
 * the purchase. Initialise has to run first, because it stores the offer that the record, the
 * texts, the prices and the button handler read. The record goes to the saved special-offer
 * bucket, where later cool-down and repeat tests find their numbers. A button press passes the
 * connection, market and catalogue checks before it reaches the store, whose answer comes back
 * through ProductPurchased. Facades and template references are tested before use, so a missing
 * one drops its own part while the rest goes on.
 */
#include "monetisation/market/SpecialOfferPopup.h"

#include <optional>
#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "server/requests/Product.h"
#include "server/requests/ProductSpecialOffer.h"

namespace TBMarket::UI {

using TBCore::Brolvane;
using TBCore::SaveData::BucketSpecialOffer;

namespace {

std::string TextOf(const std::optional<std::string>& text) { return text.value_or(""); }

void SetText(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// Switches the whole game object on or off, so anything else on that object goes with the text.
void SetShown(const platform::Ref<platform::Text>& text, bool shown) {
    if (text) text->GetGameObject().SetActive(shown);
}

// Null when there is no market as well as when the lookup finds nothing, so callers need a single
// test.
std::shared_ptr<SpecialOfferPopup::Product> CatalogueProduct(const std::string& code) {
    const Brolvane::MarketAccess* market = Brolvane::Market();
    return market != nullptr ? market->GetProductWithCode(code) : nullptr;
}

void PlayNegativeButtonSound() {
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    if (audio == nullptr) return;
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    if (sounds == nullptr) return;
    audio->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

}  // namespace

// The early return protects the private steps below, which read m_specialOffer without testing it.
// With a null offer nothing is recorded, sent or drawn.
void SpecialOfferPopup::Initialise(std::shared_ptr<Offer> offer, std::shared_ptr<platform::Texture2D> picture) {
    m_specialOffer = std::move(offer);
    if (m_specialOffer == nullptr) return;
    RecordShowing();
    if (Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics()) {
        analytics->SendEvent(TBAnalytics::Analytics::Events::SPECIAL_OFFER_POPUP,
                             TBAnalytics::Analytics::Params::PRODUCT_ID, TextOf(m_specialOffer->productCode));
    }
    // OnCTAPressed later writes the close type into the schema.
    CreateSchema();
    ShowTexts();
    ShowPrices();
    ShowPicture(std::move(picture));
}

// What the cool-downs and the repeat count of this offer read next time.
void SpecialOfferPopup::RecordShowing() {
    Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return;
    const std::string offerID = TextOf(m_specialOffer->objectID);
    // Read once, so that the time shared by all offers and this offer's own time are equal for one
    // showing.
    const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    const auto stats = core->GetUseStats();
    // Saved without an offer ID: one value for all offers, which a showing of any of them moves
    // forward. The values below are kept per offer.
    core->SetLong(BucketSpecialOffer::LAST_OFFER_TIME, now);
    // Read, add one, write back: an offer with no record starts from the default 0 and is saved as
    // 1. That nonzero count is what switches its cool-down on.
    core->SetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT,
                 core->GetInt(BucketSpecialOffer::REPEAT_SHOWN_COUNT, 0, offerID) + 1, offerID);
    core->SetLong(BucketSpecialOffer::REPEAT_COOLDOWN_LAST_SHOWN_TIME, now, offerID);
    // The boot and session numbers are saved as they stand now, and the cool-down later subtracts
    // them from the current ones. Shown at boot 12 and tested at boot 15, the offer has waited 3
    // boots.
    core->SetInt(BucketSpecialOffer::REPEAT_COOLDOWN_BOOTS_AT_LAST_SHOWN,
                 stats != nullptr ? stats->GetNumberOfBoots() : 0, offerID);
    core->SetInt(BucketSpecialOffer::REPEAT_COOLDOWN_SESSIONS_AT_LAST_SHOWN,
                 stats != nullptr ? stats->GetNumberOfSessions() : 0, offerID);
}

void SpecialOfferPopup::ShowTexts() {
    SetText(m_titleText, TextOf(m_specialOffer->title));
    SetText(m_subtitleText, TextOf(m_specialOffer->subtitle));
    SetText(m_bodyText, TextOf(m_specialOffer->body));
}

void SpecialOfferPopup::ShowPrices() {
    const std::string oldCode = TextOf(m_specialOffer->oldProductCode);
    // Without an old product there is no earlier price, so both of its texts are hidden. When a
    // code is given but the catalogue has no such product, neither branch runs and the template's
    // texts stay.
    if (oldCode.empty()) {
        SetShown(m_offerText, false);
        SetShown(m_offerDescriptorText, false);
    } else if (const auto oldProduct = CatalogueProduct(oldCode)) {
        SetText(m_offerText, oldProduct->localizedPrice);
        SetText(m_offerDescriptorText, TextOf(m_specialOffer->previousPricingDescriptor));
    }
    if (const auto product = CatalogueProduct(TextOf(m_specialOffer->productCode))) {
        // Descriptor, a space, then the store's localised price: "Now" and "4.99" give "Now 4.99".
        // Without the product the button keeps the template's text.
        SetText(m_cbaButtonText, TextOf(m_specialOffer->currentPricingDescriptor) + " " + product->localizedPrice);
    }
}

void SpecialOfferPopup::ShowPicture(std::shared_ptr<platform::Texture2D> picture) {
    // A null picture leaves the template's own texture in place.
    if (picture != nullptr && m_mainImage) m_mainImage->SetTexture(std::move(picture));
}

void SpecialOfferPopup::OnCTAPressed() {
    PlayNegativeButtonSound();
    if (const auto schema = GetSchema()) schema->SetCloseType(CLOSE_TYPE_PURCHASE);
    // Offline, the player gets the information pop-up and no purchase is started; this pop-up
    // stays open for another try.
    if (platform::Reachability::GetInternetReachability() == platform::NetworkReachability::NotReachable) {
        if (Brolvane::CoreAccess* core = Brolvane::Core()) core->ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    Brolvane::MarketAccess* market = Brolvane::Market();
    if (market == nullptr || m_specialOffer == nullptr) return;
    const auto product = CatalogueProduct(TextOf(m_specialOffer->productCode));
    if (product == nullptr) return;
    // The store may answer after the pop-up is gone.
    platform::Ref<SpecialOfferPopup> self(this);
    market->BuyProduct(product, [self](std::shared_ptr<Product> bought, PurchaseResult result) {
        // The Ref is tested when the answer arrives, not when the purchase starts; a plain
        // captured this could point to a destroyed pop-up by then.
        if (self) self->ProductPurchased(bought, result);
    });
}

void SpecialOfferPopup::ProductPurchased(const std::shared_ptr<Product>& /*product*/, PurchaseResult result) {
    if (result == PurchaseResult::SUCCESS) Close();
}

}  // namespace TBMarket::UI
