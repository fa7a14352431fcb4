// Counts one rewarded-advert offer on the open offered-count record, when
// its template starts (by default) or each time it is shown again.
#pragma once

#include <memory>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

class RewardAdOfferedTrigger : public platform::Cloneable<RewardAdOfferedTrigger> {
public:
    static constexpr const char* kTypeName = "RewardAdOfferedTrigger";

    // Editor-set.
    bool m_triggerOnStart = true;
    bool m_triggerOnEnable = false;

    void IncrementCounter();

    void OnEnable() override;
    void Start() override;
};
