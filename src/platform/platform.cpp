#include "platform/platform.h"

#include "platform/consent_dialog.h"

#include <memory>

namespace engine {

namespace {

struct Services {
    std::unique_ptr<SharedPreferencesStore> ownStore;
    std::unique_ptr<ConsentSdk> ownConsent;
    std::unique_ptr<NetworkReachability> ownReachability;
    std::unique_ptr<Vibrator> ownVibrator;
    SharedPreferencesStore* store = nullptr;
    ConsentSdk* consent = nullptr;
    NetworkReachability* reachability = nullptr;
    Vibrator* vibrator = nullptr;
    SimulatedShareSheet ownShare;
    ShareSheet* share = nullptr;
    std::unique_ptr<PartnerConsent> ownPartners;
    PartnerConsent* partners = nullptr;
    AppLifecycle lifecycle;
    std::unique_ptr<AdsSdk> ownAds;
    AdsSdk* ads = nullptr;
    std::unique_ptr<RemoteConfigService> ownRemoteConfig;
    RemoteConfigService* remoteConfig = nullptr;
};

Services& services() {
    static Services s;
    return s;
}

}  // namespace

SharedPreferencesStore& Platform::sharedPreferences() {
    Services& s = services();
    if (!s.store) {
        s.ownStore = std::make_unique<SharedPreferencesStore>(false);
        s.store = s.ownStore.get();
    }
    return *s.store;
}

ConsentSdk& Platform::consent() {
    Services& s = services();
    if (!s.consent) {
        s.ownConsent = std::make_unique<SimulatedConsentSdk>(sharedPreferences(), PlatformSettings::current());
        s.consent = s.ownConsent.get();
    }
    return *s.consent;
}

NetworkReachability& Platform::reachability() {
    Services& s = services();
    if (!s.reachability) {
        s.ownReachability = std::make_unique<SimulatedReachability>(PlatformSettings::current().network);
        s.reachability = s.ownReachability.get();
    }
    return *s.reachability;
}

AppLifecycle& Platform::lifecycle() { return services().lifecycle; }

Vibrator& Platform::vibrator() {
    Services& s = services();
    if (!s.vibrator) {
        s.ownVibrator = std::make_unique<ControllerVibrator>();
        s.vibrator = s.ownVibrator.get();
    }
    return *s.vibrator;
}

ShareSheet& Platform::share() {
    Services& s = services();
    return s.share ? *s.share : s.ownShare;
}
void Platform::setShare(ShareSheet* sheet) { services().share = sheet; }

PartnerConsent& Platform::partners() {
    Services& s = services();
    if (!s.partners) {
        s.ownPartners = std::make_unique<PartnerConsent>();
        s.partners = s.ownPartners.get();
    }
    return *s.partners;
}

AdsSdk& Platform::ads() {
    Services& s = services();
    if (!s.ads) {
        s.ownAds = std::make_unique<SimulatedAdsSdk>(sharedPreferences(), s.lifecycle, PlatformSettings::current());
        s.ads = s.ownAds.get();
    }
    return *s.ads;
}

RemoteConfigService& Platform::remoteConfig() {
    Services& s = services();
    if (!s.remoteConfig) {
        s.ownRemoteConfig = std::make_unique<HttpRemoteConfig>(PlatformSettings::current());
        s.remoteConfig = s.ownRemoteConfig.get();
    }
    return *s.remoteConfig;
}

void FullScreenAd::load(FullScreenAdType type, const std::string& unit, const AdRequest& request, LoadCallback done) {
    Platform::ads().loadFullScreen(type, unit, request, std::move(done));
}

void Platform::setConsent(ConsentSdk* sdk) { services().consent = sdk; }
void Platform::setReachability(NetworkReachability* reachability) { services().reachability = reachability; }
void Platform::setSharedPreferences(SharedPreferencesStore* store) { services().store = store; }
void Platform::setVibrator(Vibrator* vibrator) { services().vibrator = vibrator; }
void Platform::setPartners(PartnerConsent* partners) { services().partners = partners; }
void Platform::setAds(AdsSdk* sdk) { services().ads = sdk; }
void Platform::setRemoteConfig(RemoteConfigService* service) { services().remoteConfig = service; }

void Platform::installSimulated(const PlatformSettings& settings, bool interactive) {
    reset();
    PlatformSettings::setCurrent(settings);
    Services& s = services();
    s.ownStore = std::make_unique<SharedPreferencesStore>(true);
    s.store = s.ownStore.get();
    auto sdk = std::make_unique<SimulatedConsentSdk>(*s.store, settings);
    if (interactive) sdk->setPresenter(ConsentDialog::presenter());
    s.ownConsent = std::move(sdk);
    s.consent = s.ownConsent.get();
    s.ownReachability = std::make_unique<SimulatedReachability>(settings.network);
    s.reachability = s.ownReachability.get();
    s.ownVibrator = std::make_unique<ControllerVibrator>();
    s.vibrator = s.ownVibrator.get();
    s.ownAds = std::make_unique<SimulatedAdsSdk>(*s.store, s.lifecycle, settings);
    s.ads = s.ownAds.get();
    s.ownRemoteConfig = std::make_unique<HttpRemoteConfig>(settings);
    s.remoteConfig = s.ownRemoteConfig.get();
}

void Platform::reset() {
    Services& s = services();
    s.consent = nullptr;
    s.reachability = nullptr;
    s.store = nullptr;
    s.vibrator = nullptr;
    s.share = nullptr;
    s.partners = nullptr;
    s.ads = nullptr;
    s.remoteConfig = nullptr;
    s.ownRemoteConfig.reset();
    s.ownAds.reset();
    s.ownPartners.reset();
    s.ownConsent.reset();
    s.ownReachability.reset();
    s.ownStore.reset();
    s.ownVibrator.reset();
}

}  // namespace engine
