/*
 * Holds one process-wide reachability callback in a function-local static, built on first use, so
 * a source can be installed or queried even during static initialisation.
 */
#include "engine/core/Device.h"

#include <utility>

namespace engine {

namespace {
Device::ReachabilitySource& ReachabilitySlot() {
    static Device::ReachabilitySource source;
    return source;
}
}  // namespace

NetworkReachability Device::InternetReachability() {
    const ReachabilitySource& source = ReachabilitySlot();
    return source ? source() : NetworkReachability::NotReachable;
}

void Device::SetReachabilitySource(ReachabilitySource source) { ReachabilitySlot() = std::move(source); }

}  // namespace engine
