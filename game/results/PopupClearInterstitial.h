// The cover put over the screen when an interstitial has not finished within
// half a second; closing it lets the flow go on.
#pragma once

#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"

class PopupClearInterstitial : public platform::Cloneable<PopupClearInterstitial, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "PopupClearInterstitial";
    static constexpr const char* PATH = "Prefabs/PopUps/PopupClearInterstitial";

    // The live cover, or null.
    static PopupClearInterstitial* ThisPopup() { return s_thisPopup.Get(); }

    void OnClosePressed();
    static void ClosePopUp();

    std::string GetTypeName() const override { return kTypeName; }
    void Awake() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<PopupClearInterstitial> s_thisPopup;
};
