// The publisher's link on the settings pop-up, from the settings document;
// hidden when the document names none.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

class PublishButton : public platform::Component {
public:
    static constexpr const char* kTypeName = "PublishButton";
    static constexpr const char* EVENT_PUBLISH_PRESSED = "settings_publish_pressed";

    // Empty without a settings document or a link in it.
    static std::string GetURL();
    // Bound to the button's click.
    void OnPublishPressed();

    void Start() override;

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<PublishButton>(*this); }

private:
    std::string m_url;
};
