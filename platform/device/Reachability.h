// Whether the device can reach the network, as the platform reports it. The
// headless platform has no radio to ask: the runner sets what it reports
// (none while the game runs offline, the default), and tests set it too.
// Thread-safe.
#pragma once

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    static NetworkReachability GetInternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace platform
