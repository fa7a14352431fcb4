// The offline-earnings pop-up: the amount, the reward buttons (collect,
// double, triple) and a plain continue button.
#pragma once

namespace Content {

class OfflineEarningsTemplates {
public:
    // Equal to TBGameplay::OfflineEarningsPopUp::TEMPLATE_PATH.
    static constexpr const char* PATH = "Prefabs/Popups/OfflineEarningsPopUp";

    static void Register();
};

}  // namespace Content
