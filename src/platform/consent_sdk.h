#pragma once
// The consent SDK of the phone (a user-messaging platform): it finds out whether consent is
// needed where the device is, loads and shows the consent form, offers the privacy-options form
// and can be reset. Once the player answers it leaves the IAB TCF keys in the app's default shared
// preferences. Callbacks never run inside the request: they arrive through the runtime's event
// queue at the start of a later frame; only a scripted throw escapes the request itself.
//
// Two stand-ins share one core: SimulatedConsentSdk answers as the platform settings say (and in
// a window asks the player with a dialog); ScriptedConsentSdk answers from queues a test fills,
// branch by branch. Both record every call with its arguments.
#include "platform/platform_settings.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SharedPreferencesStore;

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
enum class DebugGeography { Disabled = 0, EEA = 1, RegulatedUSState = 2 };

const char* consentStatusName(ConsentStatus status);
const char* privacyOptionsName(PrivacyOptionsRequirementStatus status);

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debug;
};

struct FormError {
    std::string message;
};

using FormCallback = std::function<void(std::optional<FormError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // The callback runs exactly once, after the player's action, with the status already updated.
    virtual void show(FormCallback done) = 0;
};

using FormLoadCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    // The callback gets an error or nothing; on nothing the status is already updated.
    virtual void requestInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual bool canRequestAds() const = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
    virtual void loadForm(FormLoadCallback done) = 0;
    virtual void showPrivacyOptionsForm(FormCallback done) = 0;
    // Status Unknown, ads not requestable, the TCF keys removed.
    virtual void reset() = 0;
};

// What the player does with a shown form.
struct FormAnswer {
    enum class Kind { Accept, Refuse, Dismiss, Ask, Error };
    Kind kind = Kind::Accept;
    std::string message;  // Error: the form's error text

    static FormAnswer accept() { return {Kind::Accept, {}}; }
    static FormAnswer refuse() { return {Kind::Refuse, {}}; }
    static FormAnswer dismiss() { return {Kind::Dismiss, {}}; }
    static FormAnswer ask() { return {Kind::Ask, {}}; }
    static FormAnswer error(std::string m) { return {Kind::Error, std::move(m)}; }
};

// Puts the form in front of the player and reports the answer once (Accept, Refuse or Dismiss).
using ConsentPresenter = std::function<void(std::function<void(FormAnswer)> answered)>;

class ConsentSdkStandIn : public ConsentSdk {
public:
    // The TCF keys go into the store's default file, as the phone's SDK leaves them.
    ConsentSdkStandIn(SharedPreferencesStore& store, PlatformSettings::Region region);
    ~ConsentSdkStandIn() override;

    void requestInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) override;
    ConsentStatus consentStatus() const override { return status_; }
    bool canRequestAds() const override { return canRequestAds_; }
    bool isConsentFormAvailable() const override { return formAvailable_; }
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override { return privacy_; }
    void loadForm(FormLoadCallback done) override;
    void showPrivacyOptionsForm(FormCallback done) override;
    void reset() override;

    // Every call in order, e.g. "requestInfoUpdate(underAge=false, geography=EEA, devices=[abc])".
    const std::vector<std::string>& calls() const { return calls_; }
    int callCount(const std::string& prefix) const;
    // The region where nothing else decides: eea and us need consent, other does not.
    void setRegion(PlatformSettings::Region region) { region_ = region; }
    // Seconds of simulated time before each callback arrives (0: the next frame).
    void setDelay(double seconds) { delay_ = seconds; }
    // A window asks the player through this; without one an "ask" answer reads as a dismissal.
    void setPresenter(ConsentPresenter presenter) { presenter_ = std::move(presenter); }

protected:
    struct UpdateOutcome {
        enum class Kind { Ok, Error, Throw } kind = Kind::Ok;
        std::string message;
        std::optional<ConsentStatus> status;  // empty: what the region and the stored answer say
        std::optional<bool> formAvailable;
    };
    virtual UpdateOutcome nextUpdate() { return {}; }
    virtual std::optional<std::string> nextLoadError() { return std::nullopt; }
    virtual FormAnswer nextShow() = 0;
    virtual FormAnswer nextPrivacyOptions() { return nextShow(); }

private:
    class Form;
    void post(std::function<void()> event);
    void show(FormAnswer answer, FormCallback done);
    void apply(const FormAnswer& answer);
    void writeTcf(bool accepted);
    PlatformSettings::Region effectiveRegion() const;

    SharedPreferencesStore& store_;
    PlatformSettings::Region region_;
    std::optional<DebugGeography> geography_;
    ConsentPresenter presenter_;
    double delay_ = 0;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool canRequestAds_ = false;
    bool formAvailable_ = false;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    std::vector<std::string> calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The product's: every form gets the answer of the platform settings.
class SimulatedConsentSdk : public ConsentSdkStandIn {
public:
    SimulatedConsentSdk(SharedPreferencesStore& store, const PlatformSettings& settings)
        : ConsentSdkStandIn(store, settings.consentRegion), answer_(settings.consentAnswer) {}

protected:
    FormAnswer nextShow() override;

private:
    PlatformSettings::Answer answer_;
};

// The tests': each request takes the next scripted outcome; an empty queue gives the default
// (update: as the region says; load: a form; show and privacy options: `defaultAnswer`).
class ScriptedConsentSdk : public ConsentSdkStandIn {
public:
    explicit ScriptedConsentSdk(SharedPreferencesStore& store,
                                PlatformSettings::Region region = PlatformSettings::Region::Eea)
        : ConsentSdkStandIn(store, region) {}

    void updateOk(ConsentStatus status, bool formAvailable) {
        updates_.push_back({UpdateOutcome::Kind::Ok, {}, status, formAvailable});
    }
    void updateError(std::string message) { updates_.push_back({UpdateOutcome::Kind::Error, std::move(message), {}, {}}); }
    void throwOnUpdate(std::string message) { updates_.push_back({UpdateOutcome::Kind::Throw, std::move(message), {}, {}}); }
    void loadError(std::string message) { loads_.push_back(std::move(message)); }
    void loadOk() { loads_.push_back(std::nullopt); }
    void showAnswer(FormAnswer answer) { shows_.push_back(std::move(answer)); }
    void privacyOptionsAnswer(FormAnswer answer) { privacyAnswers_.push_back(std::move(answer)); }
    FormAnswer defaultAnswer = FormAnswer::accept();

protected:
    UpdateOutcome nextUpdate() override;
    std::optional<std::string> nextLoadError() override;
    FormAnswer nextShow() override;
    FormAnswer nextPrivacyOptions() override;

private:
    std::deque<UpdateOutcome> updates_;
    std::deque<std::optional<std::string>> loads_;
    std::deque<FormAnswer> shows_, privacyAnswers_;
};

}  // namespace engine
