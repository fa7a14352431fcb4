// Presents one cosmetic just won: its picture and localised name. It may
// close by itself after two seconds and may unlock and equip the cosmetic as
// it closes. Whichever close comes first is the only one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "gameplay/cosmetics/CosmeticData.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBGameplay {

class PopUpCosmeticUnlock : public platform::Cloneable<PopUpCosmeticUnlock, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBGameplay.PopUpCosmeticUnlock";
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpCosmeticUnlock";
    static constexpr float CLOSED_DELAY = 2.0f;

    platform::Ref<platform::Image> m_displayImage;
    // Optional.
    platform::Ref<platform::Text> m_displayName;

    // closeCallback runs only on the automatic close.
    void Config(std::shared_ptr<const CosmeticData> unlockData, std::function<void()> closeCallback, bool autoClose,
                bool awardOnClose);
    void OnCloseButtonPressed();
    void TryAwardPrize();

    bool AllowHardBackButtonPress() const override { return false; }
    std::string GetTypeName() const override { return kTypeName; }

    static constexpr auto References() {
        return platform::ReferenceList(&PopUpCosmeticUnlock::m_displayImage, &PopUpCosmeticUnlock::m_displayName);
    }

private:
    platform::Routine DelayedClose();

    std::function<void()> m_closeCallback;
    bool m_autoAwardUnlock = false;
    std::shared_ptr<const CosmeticData> m_unlockData;
    platform::RoutineHandle m_delayedClose;
    bool m_closed = false;
};

}  // namespace TBGameplay
