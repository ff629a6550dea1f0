/*
 * Answers each query from the setting given at construction; only Auto looks at the host, and does
 * so afresh on every call.
 */
#include "platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {

bool SimulatedReachability::hostHasNetwork() {
    ifaddrs* list = nullptr;
    // If the interfaces cannot be listed, Auto reports NotReachable.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // A match ends the loop through its condition, so freeifaddrs still runs.
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        const bool up = (i->ifa_flags & IFF_UP) != 0;
        const bool loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        found = up && !loopback && i->ifa_addr != nullptr;
    }
    freeifaddrs(list);
    return found;
}

Reachability SimulatedReachability::current() {
    switch (setting_) {
    case PlatformSettings::Network::Online: return Reachability::ReachableViaLocalAreaNetwork;
    case PlatformSettings::Network::Carrier: return Reachability::ReachableViaCarrierData;
    case PlatformSettings::Network::Offline: return Reachability::NotReachable;
    case PlatformSettings::Network::Auto: break;
    }
    return hostHasNetwork() ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

}  // namespace engine
