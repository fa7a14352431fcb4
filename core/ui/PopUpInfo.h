// The information pop-up: a body text and a close button.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

namespace TBCore::UI {

class PopUpInfo : public platform::Cloneable<PopUpInfo, PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBCore.UI.PopUpInfo";

    // Shows the override when it is neither none nor empty; else the
    // template's own text stays.
    void Init(const std::optional<std::string>& bodyTextOverride);

    std::string GetTypeName() const override { return kTypeName; }
    static constexpr auto References() { return platform::ReferenceList(&PopUpInfo::m_bodyText); }

    // Set by the template; may be absent.
    platform::Ref<platform::Text> m_bodyText;
};

}  // namespace TBCore::UI
