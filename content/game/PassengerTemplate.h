// The waiting passenger: a figure with three alternative models and its
// jump-on and jump-off curves (a steady share of the way, a single hop).
#pragma once

namespace Content {

class PassengerTemplate {
public:
    static constexpr const char* PASSENGER = "Prefabs/Passengers/Passenger";

    static void Register();
};

}  // namespace Content
