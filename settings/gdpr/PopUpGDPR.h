// The pop-up that asks a player in the European Union for consent. Its
// texts come from the consent data's localisation keys: a paragraph and a
// link line per entry, the template's own for the first entry and copies in
// the text group for the others. The player opens the linked documents,
// ticks the confirmation box and agrees, or refuses when the settings allow
// it. The answer is stored and sent at once; after an agreement the pop-up
// turns into a short notice on how to revoke consent, and the player closes
// it. Whichever way it closes, the consent manager's callback runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"
#include "platform/render/Color.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Selectables.h"
#include "settings/gdpr/GDPRData.h"

namespace TBServer::Requests {
class GDPRServer;
}

namespace TBGDPR::UI {

class PopUpGDPR : public platform::Cloneable<PopUpGDPR, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBGDPR.UI.PopUpGDPR";
    static constexpr const char* CLOSE_TYPE_NO_THANKS = "No Thanks";
    static constexpr const char* CLOSE_TYPE_AGREE = "Agree";
    static constexpr const char* PLATFORM_IOS = "iOS";

    PopUpGDPR();
    ~PopUpGDPR() override;
    // A copy takes the template's references, not what a configured pop-up made.
    PopUpGDPR(const PopUpGDPR& other);

    // Called once, right after the pop-up is shown.
    void Configure(std::shared_ptr<const GDPR::GDPRData> data);
    // Opens the link through the system, which hands on only web, mail and store links.
    void OnLinkPressed(const std::string& link);
    // The confirmation box.
    void OnTickPressed();
    // True for agreement, false for refusal.
    void OnAgreePressed(bool agreed);

    std::string GetTypeName() const override { return kTypeName; }
    void Awake() override;
    static constexpr auto References() {
        return platform::ReferenceList(&PopUpGDPR::m_title, &PopUpGDPR::m_body, &PopUpGDPR::m_link,
                                       &PopUpGDPR::m_footer, &PopUpGDPR::m_textGroup, &PopUpGDPR::m_tick,
                                       &PopUpGDPR::m_ok, &PopUpGDPR::m_textOk, &PopUpGDPR::m_acceptGroup,
                                       &PopUpGDPR::m_revokeGroup, &PopUpGDPR::m_noThanks);
    }

    // Every paragraph copy and every link line made by Configure.
    const std::vector<platform::Ref<platform::Text>>& GetCreatedTexts() const { return m_text; }

    // Set by the template.
    platform::Ref<platform::Text> m_title;
    platform::Ref<platform::Text> m_body;
    // Its object carries the line's button.
    platform::Ref<platform::Text> m_link;
    platform::Ref<platform::Text> m_footer;
    platform::Ref<platform::GameObject> m_textGroup;
    platform::Ref<platform::GameObject> m_tick;
    platform::Ref<platform::Button> m_ok;
    platform::Ref<platform::Text> m_textOk;
    platform::Ref<platform::GameObject> m_acceptGroup;
    platform::Ref<platform::GameObject> m_revokeGroup;
    platform::Ref<platform::GameObject> m_noThanks;

private:
    static bool IsNoConsentAllowed();
    static std::string Localised(const std::string& key);
    // The entry's own text element, or a copy of the model at the end of the group.
    platform::Text* TextForEntry(size_t index, const platform::Ref<platform::Text>& model);
    void ConfigureLink(platform::Text& line, size_t index);
    void StoreAnswer(bool agreed, int64_t now) const;
    void ShowRevokeNotice();
    void SetCloseType(const char* closeType);

    std::shared_ptr<const GDPR::GDPRData> m_data;
    std::unique_ptr<TBServer::Requests::GDPRServer> m_server;
    platform::Color m_textOkStartColor = platform::Color::White();
    std::vector<platform::Ref<platform::Text>> m_text;
};

}  // namespace TBGDPR::UI
