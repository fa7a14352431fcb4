/*
 * Fills the consent pop-up from the consent data and turns the player's choice into a stored,
 * uploaded and reported answer. Awake prepares the server object and the button colour, and
 * Configure supplies the data, without which the agree handler does nothing. A refusal closes the
 * pop-up at once; an agreement keeps it open and swaps the texts for a notice on revoking consent.
 * The answer goes to the bucket that the consent manager reads when the pop-up closes.
 */
#include "settings/gdpr/PopUpGDPR.h"

#include <utility>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/device/Device.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/SystemUrl.h"
#include "server/requests/GDPRServer.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBGDPR::UI {

namespace {

using TBCore::Brolvane;
using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;
using TBAnalytics::Analytics::Events;
using TBAnalytics::Analytics::Params;

void SendEvent(const std::string& eventName, const std::vector<Param>& params) {
    Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics();
    if (analytics == nullptr) return;
    if (params.empty()) {
        analytics->SendEvent(eventName);
    } else {
        analytics->SendEvent(eventName, params);
    }
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(const platform::Ref<platform::Text>& text, bool active) {
    if (text) text->GetGameObject().SetActive(active);
}

}  // namespace

PopUpGDPR::PopUpGDPR() = default;

PopUpGDPR::~PopUpGDPR() = default;

// Copies the widget references only. What Awake and Configure set, namely m_server,
// m_textOkStartColor, m_data and m_text, is left out, so a copy builds its own. A new widget
// reference must be added here too, or copies will lack it.
PopUpGDPR::PopUpGDPR(const PopUpGDPR& other)
    : Cloneable(other),
      m_title(other.m_title),
      m_body(other.m_body),
      m_link(other.m_link),
      m_footer(other.m_footer),
      m_textGroup(other.m_textGroup),
      m_tick(other.m_tick),
      m_ok(other.m_ok),
      m_textOk(other.m_textOk),
      m_acceptGroup(other.m_acceptGroup),
      m_revokeGroup(other.m_revokeGroup),
      m_noThanks(other.m_noThanks) {}

void PopUpGDPR::Awake() {
    PopUpBase::Awake();
    CreateSchema();
    m_server = std::make_unique<TBServer::Requests::GDPRServer>();
    // Taken before any tick can change the colour, so that OnTickPressed can restore it.
    if (m_textOk) m_textOkStartColor = m_textOk->GetColor();
}

// The group receives, entry by entry, the paragraph before its link line.
void PopUpGDPR::Configure(std::shared_ptr<const GDPR::GDPRData> data) {
    m_data = std::move(data);
    if (m_data == nullptr) return;
    if (m_title) m_title->SetText(Localised(m_data->titleKey));
    for (size_t index = 0; index < m_data->bodyLinks.size(); ++index) {
        const GDPR::GDPRData::BodyLink& entry = m_data->bodyLinks[index];
        if (!entry.bodyKey.empty()) {
            if (platform::Text* paragraph = TextForEntry(index, m_body)) {
                paragraph->SetText(Localised(entry.bodyKey));
                // m_text lists what ShowRevokeNotice destroys. The first paragraph is m_body
                // itself, which later shows the notice, so it is left out. Two full entries give
                // three items: the first link, the second paragraph and the second link.
                if (index > 0) m_text.emplace_back(paragraph);
            }
        }
        if (!entry.linkKey.empty()) {
            if (platform::Text* line = TextForEntry(index, m_link)) {
                line->SetText(Localised(entry.linkKey));
                ConfigureLink(*line, index);
                m_text.emplace_back(line);
            }
        }
    }
    // One setting governs both the "no thanks" choice and the footer.
    const bool noConsentAllowed = IsNoConsentAllowed();
    SetActive(m_noThanks, noConsentAllowed);
    SetActive(m_footer, noConsentAllowed);
    SendEvent(Events::GDPR_POPUP_SHOWN, {Param(Params::NO_CONSTENT_ALLOWED, noConsentAllowed)});
}

void PopUpGDPR::OnLinkPressed(const std::string& link) {
    const bool noConsentAllowed = IsNoConsentAllowed();
    SendEvent(Events::GDPR_LINK_PRESSED, {Param(Params::VERSION, m_data != nullptr ? m_data->version : std::string()),
                                          Param(Params::NO_CONSTENT_ALLOWED, noConsentAllowed)});
    platform::SystemUrl::OpenURL(link);
}

// The tick object's own active state holds the choice. Pressing while it is hidden shows it,
// enables the OK button and turns its text white; the next press undoes all three.
void PopUpGDPR::OnTickPressed() {
    if (!m_tick) return;
    const bool ticked = !m_tick->activeSelf();
    m_tick->SetActive(ticked);
    if (m_ok) m_ok->SetInteractable(ticked);
    if (m_textOk) m_textOk->SetColor(ticked ? platform::Color::White() : m_textOkStartColor);
}

void PopUpGDPR::OnAgreePressed(bool agreed) {
    if (m_data == nullptr) return;
    const int64_t now = TBCore::Utils::TimeUtils::GetEpochTimeMills();
    // Stored before Close, because the manager's close callback reads the answer back from the
    // store. The same time goes to the store and the back end, so a later comparison of the two
    // finds them equal.
    StoreAnswer(agreed, now);
    if (m_server != nullptr) m_server->UpdateGDPRAgreed(m_data->version, agreed, now);
    if (!agreed) {
        SendEvent(Events::GDPR_NO_THANKS_PRESSED, {});
        SetCloseType(CLOSE_TYPE_NO_THANKS);
        Close();
        return;
    }
    ShowRevokeNotice();
    SendEvent(Events::GDPR_I_AGREE_OK_PRESSED, {Param(Params::NO_CONSTENT_ALLOWED, IsNoConsentAllowed())});
    // The pop-up is not closed here, so the type is set now for when the player closes the notice.
    SetCloseType(CLOSE_TYPE_AGREE);
}

// ---- helpers ----

// The document always has its consent group; without a document "no
// thanks" is not offered, as the group's default has it.
bool PopUpGDPR::IsNoConsentAllowed() {
    return Brolvane::GameSettingsAccess::CurrentGroup(&Brolvane::GameSettingsAccess::Document::gdpr)->allowNoConsent;
}

std::string PopUpGDPR::Localised(const std::string& key) {
    const Brolvane::LocalisationAccess* localisation = Brolvane::Localisation();
    return localisation != nullptr ? localisation->GetLocalisedString(key) : std::string();
}

// The first entry uses the model text itself; later ones get a copy placed under m_textGroup.
// Gives null without a model, and the caller then skips that text.
platform::Text* PopUpGDPR::TextForEntry(size_t index, const platform::Ref<platform::Text>& model) {
    if (!model) return nullptr;
    if (index == 0) return model.Get();
    return platform::Instantiate(*model, m_textGroup.Get());
}

// The link is read from the data when the line is clicked.
void PopUpGDPR::ConfigureLink(platform::Text& line, size_t index) {
    auto* button = line.GetGameObject().GetComponent<platform::Button>();
    if (button == nullptr) return;
    // The listener keeps a Ref and an index, not the link, and tests both, so a click does nothing
    // once the pop-up is destroyed or the index no longer fits the data.
    button->onClick.AddListener([self = platform::Ref<PopUpGDPR>(this), index] {
        if (!self || self->m_data == nullptr || index >= self->m_data->bodyLinks.size()) return;
        self->OnLinkPressed(self->m_data->bodyLinks[index].link);
    });
}

// The caller must have checked m_data. Buckets and key must match those GDPRManager reads, or the
// manager would take the player as not having answered.
void PopUpGDPR::StoreAnswer(bool agreed, int64_t now) const {
    Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return;
    core->SetBool(TBCore::SaveData::BucketGDPR::AGREED, agreed, m_data->version);
    core->SetLong(TBCore::SaveData::BucketGDPR::TIME_AGREED, now, m_data->version);
    core->SaveBucketData();
}

// Needs m_data, which OnAgreePressed has tested. The extra texts go first, leaving m_body alone to
// carry the notice.
void PopUpGDPR::ShowRevokeNotice() {
    for (const platform::Ref<platform::Text>& text : m_text) {
        if (text) platform::Destroy(text->GetGameObject());
    }
    m_text.clear();
    // Any platform other than iOS gets the Android wording.
    const bool isIOS = platform::Device::GetPlatformName() == PLATFORM_IOS;
    if (m_body) m_body->SetText(Localised(isIOS ? m_data->revokeConsentIosKey : m_data->revokeConsentAndroidKey));
    SetActive(m_footer, false);
    SetActive(m_acceptGroup, false);
    SetActive(m_noThanks, false);
    SetActive(m_revokeGroup, true);
}

void PopUpGDPR::SetCloseType(const char* closeType) {
    if (const auto schema = GetSchema()) schema->SetCloseType(closeType);
}

}  // namespace TBGDPR::UI
