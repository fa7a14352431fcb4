// Switches for haptics and for sound: each shows its "on" object or its
// "off" object for the switch's state when started and after every press.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Ref.h"

namespace TBGameplay {

class HapticToggleWidget : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBGameplay.HapticToggleWidget";

    void OnHapticTogglePressed();
    void Start() override { Refresh(); }

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<HapticToggleWidget>(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::GameObject> m_on;
    platform::Ref<platform::GameObject> m_off;

private:
    void Refresh();
};

// Music and sound effects switch together.
class SoundToggleWidget : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBGameplay.SoundToggleWidget";

    void OnMusicTooglePressed();
    void Start() override { Refresh(); }

    std::unique_ptr<platform::Component> Clone() const override { return std::make_unique<SoundToggleWidget>(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::GameObject> m_on;
    platform::Ref<platform::GameObject> m_off;

private:
    void Refresh();
};

}  // namespace TBGameplay
