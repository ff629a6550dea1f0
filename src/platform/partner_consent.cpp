#include "platform/partner_consent.h"

#include "platform/platform.h"

#include <stdexcept>

namespace engine {

namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

void PartnerConsent::record(std::string_view name, std::string_view arguments) {
    std::string call = std::string(name) + "(" + std::string(arguments) + ")";
    if (auto it = throws_.find(name); it != throws_.end() && it->second > 0) {
        --it->second;
        calls_.push_back(call + " threw");
        throw std::runtime_error(std::string(name) + " failed");
    }
    calls_.push_back(std::move(call));
}

void PartnerConsent::AppLovin::setHasUserConsent(bool consent) { owner_.record("AppLovin.setHasUserConsent", flag(consent)); }
void PartnerConsent::AppLovin::setDoNotSell(bool doNotSell) { owner_.record("AppLovin.setDoNotSell", flag(doNotSell)); }

void PartnerConsent::UnityAds::setConsentMetaData(std::string_view key, bool consent) {
    owner_.record("UnityAds.setConsentMetaData", std::string(key) + "," + flag(consent));
}

void PartnerConsent::Mintegral::setConsentStatus(bool consent) { owner_.record("Mintegral.setConsentStatus", flag(consent)); }
void PartnerConsent::Mintegral::setDoNotTrackStatus(bool doNotTrack) {
    owner_.record("Mintegral.setDoNotTrackStatus", flag(doNotTrack));
}

void PartnerConsent::Liftoff::setGDPRStatus(bool consent, std::string_view version) {
    owner_.record("Liftoff.setGDPRStatus", std::string(flag(consent)) + "," + std::string(version));
}
void PartnerConsent::Liftoff::setCCPAStatus(bool consent) { owner_.record("Liftoff.setCCPAStatus", flag(consent)); }

void PartnerConsent::setInt(std::string_view key, int value) {
    record("MobileAds.setInt", std::string(key) + "," + std::to_string(value));
    Platform::sharedPreferences().open(kMediationPreferencesFile).edit().putInt(key, value).commit();
}

}  // namespace engine
