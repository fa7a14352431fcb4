// Counts one rewarded-advert offer on the open offered-count record, when
// its template starts (by default) or each time it is shown again.
#pragma once

#include <memory>

#include "platform/Component.h"

class RewardAdOfferedTrigger : public platform::Component {
public:
    static constexpr const char* kTypeName = "RewardAdOfferedTrigger";

    // Editor-set.
    bool m_triggerOnStart = true;
    bool m_triggerOnEnable = false;

    void IncrementCounter();

    void OnEnable() override;
    void Start() override;

    std::unique_ptr<platform::Component> Clone() const override {
        return std::make_unique<RewardAdOfferedTrigger>(*this);
    }
};
