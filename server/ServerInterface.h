// The first scene's back-end interface: the game registers its server object
// types through it, and it holds the templates the back-end client shows.
// A template is the resource path it is built from; none when not set.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/objects/Component.h"

class ClientABTestScriptable;

class ServerInterface : public platform::Component {
public:
    // The game's interface overrides this to register its types.
    virtual void RegisterServerObjects() {}

    std::optional<std::string> GetForceUpgradePopUp() const { return m_forceUpgradePopUp; }
    void SetForceUpgradePopUp(std::optional<std::string> templatePath) {
        m_forceUpgradePopUp = std::move(templatePath);
    }
    std::optional<std::string> GetForceABSystemTemplate() const { return m_forceABSystemTemplate; }
    void SetForceABSystemTemplate(std::optional<std::string> templatePath) {
        m_forceABSystemTemplate = std::move(templatePath);
    }
    // The picture base address: picture paths of the back end's answers
    // are put after it. None or empty means the back end's own address.
    const std::optional<std::string>& GetPictureBaseAddress() const { return m_pictureBaseAddress; }
    void SetPictureBaseAddress(std::optional<std::string> address) { m_pictureBaseAddress = std::move(address); }
    // The game's A/B test asset; none until the game provides one.
    std::shared_ptr<const ClientABTestScriptable> GetClientAB() const { return m_clientAB; }
    void SetClientAB(std::shared_ptr<const ClientABTestScriptable> clientAB) { m_clientAB = std::move(clientAB); }

private:
    std::optional<std::string> m_forceUpgradePopUp;
    std::optional<std::string> m_forceABSystemTemplate;
    std::optional<std::string> m_pictureBaseAddress;
    std::shared_ptr<const ClientABTestScriptable> m_clientAB;
};
