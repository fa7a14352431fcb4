// The start screen's button that swaps the train for the next unlocked
// cosmetic: shown once more than one train is unlocked, with the count, a
// new-train badge and a first-time hint.
#pragma once

#include <memory>

#include "core/events/Subscription.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

class CosmeticButton : public platform::Cloneable<CosmeticButton> {
public:
    static constexpr const char* kTypeName = "CosmeticButton";

    platform::Ref<platform::GameObject> m_ftueBlocker;
    platform::Ref<platform::GameObject> m_newTrain;
    platform::Ref<platform::Image> m_icon;
    platform::Ref<platform::Text> m_number;

    void Config();
    void OnSwapPressed();
    // A prize-box visit ended.
    void OnPrizeBoxClosed(bool cosmeticUnlocked);
    // Whether the train was swapped since the last call; read once per game over.
    static bool GetAndResetCosmeticChanged();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    CosmeticButton() = default;
    // A copy is a new button: the template's parts only.
    CosmeticButton(const CosmeticButton& other)
        : Cloneable(other),
          m_ftueBlocker(other.m_ftueBlocker),
          m_newTrain(other.m_newTrain),
          m_icon(other.m_icon),
          m_number(other.m_number) {}
    static constexpr auto References() {
        return platform::ReferenceList(&CosmeticButton::m_ftueBlocker, &CosmeticButton::m_newTrain,
                                       &CosmeticButton::m_icon, &CosmeticButton::m_number);
    }

private:
    void SetText() const;
    void SetIcon(bool next) const;

    TBCore::Events::Subscription m_onPrizeBoxClosed;

    static inline bool s_cosmeticChangedThisLevel = false;
};
