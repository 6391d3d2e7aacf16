// Facts about the device that the game asks for now and then and that only the platform knows. Each
// has a source the front end installs at start; tests install their own.
#pragma once

#include <functional>

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ViaCarrierDataNetwork = 1,
    ViaLocalAreaNetwork = 2,
};

class Device {
public:
    using ReachabilitySource = std::function<NetworkReachability()>;

    // Whether the device has a network connection that could reach the internet, as the system reports
    // it; nothing is sent to any host. Without a source the device counts as offline.
    static NetworkReachability InternetReachability();
    static bool HasInternet() { return InternetReachability() != NetworkReachability::NotReachable; }
    // Null removes the source.
    static void SetReachabilitySource(ReachabilitySource source);
};

}  // namespace engine
