// The consent the game asks for, as the game's content defines it: the
// localisation keys of the pop-up's title, paragraphs, links and revoke
// notices, the linked documents, and the consent version, which is the
// consent's id in the save store and on the wire.
#pragma once

#include <string>
#include <vector>

namespace TBGDPR::GDPR {

class GDPRData {
public:
    static constexpr const char* kTypeName = "TBGDPR.GDPR.GDPRData";

    // One paragraph and the link line under it; either key may be empty.
    struct BodyLink {
        std::string bodyKey;
        std::string linkKey;
        std::string link;
    };

    std::string revokeConsentIosKey;
    std::string revokeConsentAndroidKey;
    std::string titleKey;
    // Kept with the content; the pop-up reads none of these three.
    std::string footerKey;
    std::vector<BodyLink> bodyLinks;
    std::string version;
    std::string acceptButton;
    std::string privacyPolicyVersion;
};

}  // namespace TBGDPR::GDPR
