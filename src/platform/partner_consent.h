#pragma once
// The mediated advertising networks' consent interfaces (AppLovin, Unity Ads, Mintegral, Liftoff)
// and the advertising SDK's application preference, as the game sees them. On Linux no network
// exists: every call is recorded, in order, in one list ("AppLovin.setHasUserConsent(false)"), so a
// run or a test can read exactly what each network would have been told. A test can make a named
// call throw, the way a network's adapter fails, to check that the caller recovers.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PartnerConsent {
public:
    class AppLovin {
    public:
        void setHasUserConsent(bool consent);
        void setDoNotSell(bool doNotSell);

    private:
        friend class PartnerConsent;
        explicit AppLovin(PartnerConsent& owner) : owner_(owner) {}
        PartnerConsent& owner_;
    };
    class UnityAds {
    public:
        // key: "gdpr.consent" or "privacy.consent"
        void setConsentMetaData(std::string_view key, bool consent);

    private:
        friend class PartnerConsent;
        explicit UnityAds(PartnerConsent& owner) : owner_(owner) {}
        PartnerConsent& owner_;
    };
    class Mintegral {
    public:
        void setConsentStatus(bool consent);
        void setDoNotTrackStatus(bool doNotTrack);

    private:
        friend class PartnerConsent;
        explicit Mintegral(PartnerConsent& owner) : owner_(owner) {}
        PartnerConsent& owner_;
    };
    class Liftoff {
    public:
        void setGDPRStatus(bool consent, std::string_view version);
        void setCCPAStatus(bool consent);

    private:
        friend class PartnerConsent;
        explicit Liftoff(PartnerConsent& owner) : owner_(owner) {}
        PartnerConsent& owner_;
    };

    PartnerConsent() = default;
    PartnerConsent(const PartnerConsent&) = delete;
    PartnerConsent& operator=(const PartnerConsent&) = delete;

    AppLovin appLovin{*this};
    UnityAds unityAds{*this};
    Mintegral mintegral{*this};
    Liftoff liftoff{*this};

    // The advertising SDK's application preference: an integer written into its own shared
    // preference file (kMediationPreferencesFile), through the platform's store.
    void setInt(std::string_view key, int value);

    // Every call so far, oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // The next `times` calls of that name ("Mintegral.setConsentStatus") throw std::runtime_error
    // instead of taking effect; a thrown call is recorded with " threw" after it.
    void throwOn(std::string name, int times = 1) { throws_[std::move(name)] += times; }

private:
    void record(std::string_view name, std::string_view arguments);

    std::vector<std::string> calls_;
    std::map<std::string, int, std::less<>> throws_;
};

}  // namespace engine
