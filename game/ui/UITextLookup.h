// Shows the localised text of a key on the text of its object: once when
// created and again whenever a different key is set.
#pragma once

#include <memory>
#include <string>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

class UITextLookup : public platform::Cloneable<UITextLookup> {
public:
    static constexpr const char* kTypeName = "UITextLookup";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void OnTextLocalised() = 0;
    };

    // Editor-set: the key looked up when the component is created.
    std::string m_stringKey;

    void SetText(const std::string& key);
    // Not owned; the delegate clears itself (SetDelegate(nullptr)) before it
    // goes away.
    void SetDelegate(IDelegate* iDelegate) { m_delegate = iDelegate; }
    void LookupText();

    void Awake() override;

    UITextLookup() = default;
    // A copy looks its key up again when it wakes, on its own text.
    UITextLookup(const UITextLookup& other) : Cloneable(other), m_stringKey(other.m_stringKey) {}

private:
    std::string m_prevStringKey;
    platform::Ref<platform::Text> m_textObject;
    IDelegate* m_delegate = nullptr;
};
