// Typewriter text: a message appears one character per step in game time,
// a one-letter rich-text span (such as bold) in a single step so markup is
// never shown half-typed, with the talk sound on every second step.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"

namespace TBGameplay {

class TextWriter : public platform::Cloneable<TextWriter> {
public:
    static constexpr const char* kTypeName = "TBGameplay.TextWriter";

    // Starts typing text; callback (may be null) runs after the last character.
    void SetText(const std::string& text, std::function<void()> callback);
    // Shows the whole message now; the callback is not called.
    void FinishMessage();
    void ClearMessage();

    void Awake() override;

    static constexpr auto References() { return platform::ReferenceList(&TextWriter::m_textComp); }

    // Set by the scene.
    float m_letterPause = 0.015f;
    std::string m_message;
    // The text on this object when not set.
    platform::Ref<platform::Text> m_textComp;
    bool m_sound = false;

private:
    platform::Routine TypeText(std::function<void()> callback);
    // The index just past a one-letter span that opens at start, or start
    // when there is none.
    std::size_t SpanEnd(std::size_t start) const;
    void PlayTalkSound();
    void SetShown(const std::string& text);

    platform::RoutineHandle m_typing;
};

}  // namespace TBGameplay
