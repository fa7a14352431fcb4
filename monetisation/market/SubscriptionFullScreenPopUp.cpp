/*
 * Fills a full-screen subscription pop-up and turns its buttons into purchases. Awake looks up the
 * weekly and monthly products by the client IDs in the game settings and keeps them, and the
 * button handlers later pass them to Subscribe. Subscribe checks the connection, the product and
 * the market in that order before it calls the store, and a successful answer closes the pop-up.
 * Awake and OnDestroy send the opened and closed events, so listeners can follow the pop-up's
 * lifetime.
 */
#include "monetisation/market/SubscriptionFullScreenPopUp.h"

#include "core/audio/AudioManager.h"
#include "core/events/UIEvents.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "core/tamble/Tamble.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "server/requests/Product.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBMarket::UI {

namespace {

using TBCore::Brolvane;
using TBCore::Utils::JsonValue;

void PlayPositiveSound() {
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    if (audio == nullptr || audio->GetAudioSoundList() == nullptr) return;
    audio->PlaySFX(audio->GetAudioSoundList()->ButtonPositive, 0, true, false, nullptr,
                   TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

// Any state other than NotReachable counts as online, whatever the kind of connection.
bool IsOnline() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Null without a market or when the settings name no client ID. Awake then leaves the price text
// alone, and Subscribe buys nothing.
std::shared_ptr<SubscriptionFullScreenPopUp::Product> ProductWithClientID(const std::optional<std::string>& clientID) {
    const Brolvane::MarketAccess* market = Brolvane::Market();
    if (market == nullptr || !clientID) return nullptr;
    return market->GetProductWithClientID(*clientID);
}

// The returned pointer shares ownership of the group, so it stays valid for the caller after the
// local document pointer is gone.
std::shared_ptr<TBGameSettings::GameSettings::SubscriptionSettings> SettingsGroup() {
    const auto document = Tamble::GetGameSettings();
    return document != nullptr ? document->subscriptionSettings : nullptr;
}

}  // namespace

// The two product pointers are left out on purpose of the list and start null; Awake looks them up
// for the copy. A new template reference has to be added here too, or copies made from the
// template will lack it.
SubscriptionFullScreenPopUp::SubscriptionFullScreenPopUp(const SubscriptionFullScreenPopUp& other)
    : Cloneable(other),
      m_priceStringWeekly(other.m_priceStringWeekly),
      m_priceStringMonthly(other.m_priceStringMonthly),
      m_smallPrint(other.m_smallPrint),
      m_termsAndPrivacyLink(other.m_termsAndPrivacyLink) {}

// The base class wakes first, then the schema is made that Subscribe writes its close type to. The
// products are stored even when a price text is missing, because the buttons need them.
void SubscriptionFullScreenPopUp::Awake() {
    PopUpBase::Awake();
    CreateSchema();
    if (const auto settings = SettingsGroup()) {
        m_productWeekly = ProductWithClientID(settings->subscriptionProductClientIDWeekly);
        m_productMonthly = ProductWithClientID(settings->subscriptionProductClientIDMonthly);
        if (m_productWeekly != nullptr && m_priceStringWeekly) {
            // The order of the arguments must match the placeholders of the localised text: trial
            // length first, then price. A trial of 3 and a price of "4.99" are passed as 3,
            // "4.99"; the monthly text takes only the price.
            m_priceStringWeekly->SetText(Tamble::GetLocalisedText(
                TEXT_WEEKLY, {JsonValue(settings->trialPeriodLength), JsonValue(m_productWeekly->localizedPrice)}));
        }
        if (m_productMonthly != nullptr && m_priceStringMonthly) {
            m_priceStringMonthly->SetText(
                Tamble::GetLocalisedText(TEXT_MONTHLY, {JsonValue(m_productMonthly->localizedPrice)}));
        }
    }
    // Outside the settings block, because the small print and the link text come from localisation
    // alone and appear even without settings.
    if (m_smallPrint) m_smallPrint->SetText(Tamble::GetLocalisedText(TEXT_SMALL_PRINT));
    if (m_termsAndPrivacyLink) {
        // Two localised texts joined into one label, for example "Privacy Policy, Terms of Use >".
        // A single button handler opens one link for both.
        m_termsAndPrivacyLink->SetText(Tamble::GetLocalisedText(TEXT_PRIVACY_POLICY) + ", " +
                                       Tamble::GetLocalisedText(TEXT_TERMS_OF_USE) + " >");
    }
    // Sent last, so listeners find the texts filled and the products looked up. It is sent even
    // when no settings or products were found.
    TBCore::Events::UIEvents::SendSubscriptionOpenedEvent();
}

// The product is null when Awake did not find it; Subscribe handles that case.
void SubscriptionFullScreenPopUp::OnSubscribeWeeklyPressed() { Subscribe(m_productWeekly, CLOSE_TYPE_WEEKLY); }

void SubscriptionFullScreenPopUp::OnSubscribeMonthlyPressed() { Subscribe(m_productMonthly, CLOSE_TYPE_MONTHLY); }

void SubscriptionFullScreenPopUp::Subscribe(const std::shared_ptr<Product>& product, const char* closeType) {
    PlayPositiveSound();
    // Checked before the close type is set, so an offline press leaves the schema untouched and
    // the pop-up open.
    if (!IsOnline()) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    // Written before the purchase starts, since the answer may close the pop-up and the reason has
    // to be in the schema by then.
    if (const auto schema = GetSchema()) schema->SetCloseType(closeType);
    // A product the catalogue lacks is not bought.
    if (product == nullptr) return;
    Brolvane::MarketAccess* market = Brolvane::Market();
    if (market == nullptr) return;
    // The callback holds a Ref instead of a plain this, because the store may answer after the
    // pop-up was destroyed; the answer is then dropped.
    market->BuyProduct(product, [self = platform::Ref<SubscriptionFullScreenPopUp>(this)](
                                    std::shared_ptr<Product> bought, PurchaseResult result) {
        if (self) self->OnPurchasedSubscription(bought, result);
    });
}

// The link is settings text: the system opens only web, mail and store links.
void SubscriptionFullScreenPopUp::OnPrivacyAndTermsPressed() {
    PlayPositiveSound();
    const auto settings = SettingsGroup();
    // Without settings or a link the press only plays its sound.
    if (settings == nullptr || !settings->privacyAndTermsLink) return;
    platform::SystemUrl::OpenURL(*settings->privacyAndTermsLink);
}

void SubscriptionFullScreenPopUp::OnPurchasedSubscription(const std::shared_ptr<Product>& /*product*/,
                                                          PurchaseResult result) {
    // Other results change nothing here, so the player can press a button again.
    if (result == PurchaseResult::SUCCESS) Close();
}

// Runs however the pop-up came to its end, by purchase or otherwise, so the closed event does not
// depend on the close path.
void SubscriptionFullScreenPopUp::OnDestroy() {
    PopUpBase::OnDestroy();
    TBCore::Events::UIEvents::SendSubscriptionClosedEvent();
}

}  // namespace TBMarket::UI
