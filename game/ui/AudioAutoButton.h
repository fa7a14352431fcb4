// The click sound of every selectable control: when the primary pointer goes
// down on one, the sound list's AutoButton clip plays once. A control tagged
// DONT_TRIGGER_AUTO_SOUND_TAG plays its own sound, or none.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class AudioAutoButton : public platform::Cloneable<AudioAutoButton> {
public:
    static constexpr const char* kTypeName = "AudioAutoButton";
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";
    // After the other components: a press that switched sound effects off
    // in this frame is not heard.
    static constexpr int EXECUTION_ORDER = 1000;

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Update() override;

private:
    static bool PressedOnSelectable();
};
