// The first scene's consent interface: the consent data and the consent
// pop-up template (the resource path it is built from; none when not set).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/objects/Component.h"
#include "settings/gdpr/GDPRData.h"
#include "settings/gdpr/GDPRManager.h"

namespace TBGDPR::Interface {

class GDPRInterface : public platform::Component, public GDPR::GDPRManager::IDelegate {
public:
    std::shared_ptr<const GDPR::GDPRData> GetGDPRData() const override { return m_gdprData; }
    std::optional<std::string> GetGDPRPopUp() const override { return m_templateGDPRPopUp; }

    // Set by the scene's builder.
    std::shared_ptr<const GDPR::GDPRData> m_gdprData;
    std::optional<std::string> m_templateGDPRPopUp;
};

}  // namespace TBGDPR::Interface
