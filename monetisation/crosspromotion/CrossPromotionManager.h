// The maker's other games, by location. Until the back-end list is fetched
// it holds no advert, so no location has anything to show.
#pragma once

namespace TBCrossPromotion::CrossPromotion {

class CrossPromotionManager {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.CrossPromotion.CrossPromotionManager";

    void Initialise();
    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};

}  // namespace TBCrossPromotion::CrossPromotion
