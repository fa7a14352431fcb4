// The consent pop-up's template and the consent the game asks for: the
// localisation keys of its texts, its linked documents and its version.
#pragma once

#include <memory>

namespace TBGDPR::GDPR {
class GDPRData;
}
namespace TBGDPR::Interface {
class GDPRInterface;
}

namespace Content {

class GDPRTemplates {
public:
    static constexpr const char* GDPR_POP_UP = "Prefabs/Popups/PopUpGDPR";
    // The consent id: a new text asks every player in the Union again.
    static constexpr const char* CONSENT_VERSION = "quillhaven_consent_1";
    static constexpr const char* PRIVACY_POLICY_LINK = "https://quillhaven.example/privacy";
    static constexpr const char* TERMS_LINK = "https://quillhaven.example/terms";

    static void Register();
    static std::shared_ptr<const TBGDPR::GDPR::GDPRData> CreateGDPRData();
    // Hands the interface the consent data and the pop-up template.
    static void FillInterface(TBGDPR::Interface::GDPRInterface& gdpr);
};

}  // namespace Content
