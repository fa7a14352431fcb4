// The publisher's link on the settings pop-up, from the settings document;
// hidden when the document names none.
#pragma once

#include <memory>
#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class PublishButton : public platform::Cloneable<PublishButton> {
public:
    static constexpr const char* kTypeName = "PublishButton";

    // Empty without a settings document or a link in it.
    static std::string GetURL();
    // Bound to the button's click.
    void OnPublishPressed();

    void Start() override;

private:
    std::string m_url;
};
