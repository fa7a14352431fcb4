// Shows the cross-promotion slots (boot interstitial, ambient). With no
// advert in the manager nothing can show, so every attempt answers false.
#pragma once

#include <functional>

namespace platform {
class Transform;
}

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionManager;

class CrossPromotionDisplay {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionDisplay";

    // What the scene's cross-promotion interface supplies.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
    };

    void Initialise(IDelegate* del, CrossPromotionManager* manager);

    // Each answers whether it showed; onFinish may be empty.
    bool TryShowBootPromotionInterstitial(std::function<void()> onFinish);
    bool TryShowCrossPromotionAmbient(platform::Transform* containerTransform);

private:
    // Both outlive the display: the scene's interface and the manager the
    // start-up keeps for the process.
    IDelegate* m_delegate = nullptr;
    CrossPromotionManager* m_manager = nullptr;
};

}  // namespace TBCrossPromotion::CrossPromotion
