#pragma once
// The phone services of this run, in one place. The executable installs the simulated ones from
// the platform settings; tests install scripted ones (the caller keeps ownership and uninstalls by
// installing null). Without anything installed, simulated services with the current settings, an
// in-memory shared-preference store and no dialog are made on first use.
#include "platform/ads_sdk.h"
#include "platform/app_lifecycle.h"
#include "platform/consent_sdk.h"
#include "platform/partner_consent.h"
#include "platform/platform_settings.h"
#include "platform/reachability.h"
#include "platform/remote_config.h"
#include "platform/share.h"
#include "platform/shared_preferences.h"
#include "platform/vibrator.h"

namespace engine {

class Platform {
public:
    static ConsentSdk& consent();
    static NetworkReachability& reachability();
    static SharedPreferencesStore& sharedPreferences();
    static AppLifecycle& lifecycle();
    static Vibrator& vibrator();
    static ShareSheet& share();
    static PartnerConsent& partners();
    static AdsSdk& ads();
    static RemoteConfigService& remoteConfig();

    static void setConsent(ConsentSdk* sdk);
    static void setReachability(NetworkReachability* reachability);
    static void setSharedPreferences(SharedPreferencesStore* store);
    static void setVibrator(Vibrator* vibrator);
    static void setShare(ShareSheet* sheet);
    static void setPartners(PartnerConsent* partners);
    static void setAds(AdsSdk* sdk);
    static void setRemoteConfig(RemoteConfigService* service);

    // The executable's: simulated services from the settings, shared preferences under the data
    // folder; `interactive` (a window) lets the consent form ask the player.
    static void installSimulated(const PlatformSettings& settings, bool interactive);
    // Back to nothing installed (the owned simulated services are dropped).
    static void reset();
};

}  // namespace engine
