#pragma once
// Network reachability as the phone reports it: not reachable, through carrier data, or through a
// local network. Callers poll; there are no events. "Online" is either of the last two.
#include "platform/platform_settings.h"

namespace engine {

enum class Reachability { NotReachable = 0, ReachableViaCarrierData = 1, ReachableViaLocalAreaNetwork = 2 };

inline bool isOnline(Reachability r) { return r != Reachability::NotReachable; }

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual Reachability current() = 0;
};

// What the platform settings say; "auto" looks at the host: any interface that is up, is not the
// loopback and has an address counts as a local network.
class SimulatedReachability : public NetworkReachability {
public:
    explicit SimulatedReachability(PlatformSettings::Network setting) : setting_(setting) {}
    Reachability current() override;
    static bool hostHasNetwork();

private:
    PlatformSettings::Network setting_;
};

// Tests set the answer, also in the middle of a run, and read how often it was asked.
class ScriptedReachability : public NetworkReachability {
public:
    explicit ScriptedReachability(Reachability value = Reachability::ReachableViaLocalAreaNetwork) : value_(value) {}
    Reachability current() override {
        ++asked_;
        return value_;
    }
    void set(Reachability value) { value_ = value; }
    int asked() const { return asked_; }

private:
    Reachability value_;
    int asked_ = 0;
};

}  // namespace engine
