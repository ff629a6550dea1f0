/*
 * Plays the consent service from in-memory state and the default preferences file. Calls are
 * logged and take their outcome at once, while their callbacks arrive later through the runtime's
 * event queue. requestInfoUpdate settles the status, the permission for adverts and the privacy
 * requirement; a loaded form or the privacy options form then goes through show() to apply(),
 * which stores an accept or refuse in the file. A later requestInfoUpdate reads that stored answer
 * back, and reset() clears both the state and the file's keys.
 */
#include "platform/consent_sdk.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/shared_preferences.h"

#include <stdexcept>

namespace engine {

namespace {

// The keys the SDK leaves in the default file once the player has answered.
constexpr const char* kTcfKeys[] = {
    "IABTCF_CmpSdkID", "IABTCF_CmpSdkVersion", "IABTCF_PolicyVersion", "IABTCF_gdprApplies",
    "IABTCF_PublisherCC", "IABTCF_PurposeOneTreatment", "IABTCF_UseNonStandardTexts", "IABTCF_TCString",
    "IABTCF_VendorConsents", "IABTCF_VendorLegitimateInterests", "IABTCF_PurposeConsents",
    "IABTCF_PurposeLegitimateInterests", "IABTCF_SpecialFeaturesOptIns", "IABTCF_PublisherRestrictions0",
    "IABTCF_PublisherConsent", "IABTCF_PublisherLegitimateInterests", "IABTCF_PublisherCustomPurposesConsents",
    "IABTCF_PublisherCustomPurposesLegitimateInterests"};

const char* geographyName(DebugGeography g) {
    switch (g) {
    case DebugGeography::EEA: return "EEA";
    case DebugGeography::RegulatedUSState: return "RegulatedUSState";
    case DebugGeography::Disabled: break;
    }
    return "Disabled";
}

const char* answerName(FormAnswer::Kind k) {
    switch (k) {
    case FormAnswer::Kind::Accept: return "accept";
    case FormAnswer::Kind::Refuse: return "refuse";
    case FormAnswer::Kind::Dismiss: return "dismiss";
    case FormAnswer::Kind::Ask: return "ask";
    case FormAnswer::Kind::Error: return "error";
    }
    return "";
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    case ConsentStatus::Unknown: break;
    }
    return "Unknown";
}

const char* privacyOptionsName(PrivacyOptionsRequirementStatus status) {
    switch (status) {
    case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
    case PrivacyOptionsRequirementStatus::Required: return "Required";
    case PrivacyOptionsRequirementStatus::Unknown: break;
    }
    return "Unknown";
}

// A loaded form shows once per show call; each show takes the next answer.
class ConsentSdkStandIn::Form : public ConsentForm {
public:
    // The caller may keep a form longer than the SDK it refers to. The weak token lets show()
    // notice this before it touches sdk_; done is then not called.
    Form(ConsentSdkStandIn& sdk, std::weak_ptr<bool> alive) : sdk_(sdk), alive_(std::move(alive)) {}
    void show(FormCallback done) override {
        if (alive_.expired()) return;
        sdk_.calls_.push_back("show");
        sdk_.show(sdk_.nextShow(), std::move(done));
    }

private:
    ConsentSdkStandIn& sdk_;
    std::weak_ptr<bool> alive_;
};

ConsentSdkStandIn::ConsentSdkStandIn(SharedPreferencesStore& store, PlatformSettings::Region region)
    : store_(store), region_(region) {}

// Destroying alive_ is what disarms pending events and forms still held by callers: they hold weak
// references to it and do nothing once it has expired.
ConsentSdkStandIn::~ConsentSdkStandIn() = default;

int ConsentSdkStandIn::callCount(const std::string& prefix) const {
    int n = 0;
    // rfind from position 0 is a prefix test, so "show" counts both "show" and
    // "showPrivacyOptionsForm" calls.
    for (const auto& c : calls_) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void ConsentSdkStandIn::post(std::function<void()> event) {
    Runtime* runtime = Runtime::current();
    // Without a runtime the event is dropped after the log line, so the caller's callback does not
    // run.
    if (!runtime) {
        Console::error("[ consent SDK: no main loop to answer on ]");
        return;
    }
    // Events capture the SDK by plain pointer, so the token is checked when the event fires, which
    // may be after the SDK is gone.
    std::weak_ptr<bool> alive = alive_;
    runtime->events().post(
        [alive, event = std::move(event)] {
            if (!alive.expired()) event();
        },
        delay_);
}

PlatformSettings::Region ConsentSdkStandIn::effectiveRegion() const {
    // A debug geography stands in for where the device is, as on the phone.
    if (geography_ == DebugGeography::EEA) return PlatformSettings::Region::Eea;
    if (geography_ == DebugGeography::RegulatedUSState) return PlatformSettings::Region::Us;
    return region_;
}

void ConsentSdkStandIn::requestInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) {
    std::string call = std::string("requestInfoUpdate(underAge=") + (parameters.tagForUnderAgeOfConsent ? "true" : "false");
    // Each request starts afresh: a debug geography from an earlier request does not carry over
    // when this one has none.
    geography_.reset();
    if (parameters.debug) {
        geography_ = parameters.debug->geography;
        call += std::string(", geography=") + geographyName(parameters.debug->geography) + ", devices=[";
        for (std::size_t i = 0; i < parameters.debug->testDeviceHashedIds.size(); ++i)
            call += (i ? "," : "") + parameters.debug->testDeviceHashedIds[i];
        call += "]";
    }
    // Logged before the outcome is known, so a call that throws is recorded too, for example as
    // "requestInfoUpdate(underAge=false, geography=EEA, devices=[a,b])".
    calls_.push_back(call + ")");
    UpdateOutcome outcome = nextUpdate();
    // A throw leaves this call directly: no callback is posted and the consent status stays as it
    // was.
    if (outcome.kind == UpdateOutcome::Kind::Throw) throw std::runtime_error(outcome.message);
    post([this, outcome, done = std::move(done)] {
        // A failed update keeps the status, permission and form availability of the previous one.
        if (outcome.kind == UpdateOutcome::Kind::Error) {
            done(FormError{outcome.message});
            return;
        }
        const PlatformSettings::Region region = effectiveRegion();
        const bool regulated = region != PlatformSettings::Region::Other;
        SharedPreferences& file = store_.defaultFile();
        // A status given by the outcome wins over the stored answer. For Obtained, the first
        // purpose digit still decides about adverts, and a missing key counts as permission.
        if (outcome.status) {
            status_ = *outcome.status;
            canRequestAds_ = status_ == ConsentStatus::NotRequired ||
                             (status_ == ConsentStatus::Obtained && file.getString("IABTCF_PurposeConsents", "1").rfind('1', 0) == 0);
        } else if (regulated && file.contains("IABTCF_TCString")) {
            // An answer of an earlier run stands until the SDK is reset.
            status_ = ConsentStatus::Obtained;
            // Only the first character matters: "1111111111" allows adverts and "0000000000" does
            // not. Unlike the case above, a missing key here means no permission.
            canRequestAds_ = file.getString("IABTCF_PurposeConsents", "").rfind('1', 0) == 0;
        } else {
            // No stored answer, or an unregulated region where a stored one is ignored. Us without
            // an answer gives Required and no adverts; Other gives NotRequired and adverts
            // allowed.
            status_ = regulated ? ConsentStatus::Required : ConsentStatus::NotRequired;
            canRequestAds_ = !regulated;
        }
        formAvailable_ = outcome.formAvailable.value_or(regulated);
        // Depends on the region alone, so the player can still reopen the choice after answering.
        privacy_ = regulated ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
        done(std::nullopt);
    });
}

void ConsentSdkStandIn::loadForm(FormLoadCallback done) {
    calls_.push_back("loadForm");
    // Taken now rather than in the event, so queued results match the order of the calls whatever
    // the delay.
    std::optional<std::string> error = nextLoadError();
    post([this, error, done = std::move(done)] {
        if (error) done(nullptr, FormError{*error});
        else done(std::make_shared<Form>(*this, alive_), std::nullopt);
    });
}

void ConsentSdkStandIn::showPrivacyOptionsForm(FormCallback done) {
    calls_.push_back("showPrivacyOptionsForm");
    // Shares the path of an ordinary form but draws its answer from a separate source.
    show(nextPrivacyOptions(), std::move(done));
}

void ConsentSdkStandIn::show(FormAnswer answer, FormCallback done) {
    if (answer.kind == FormAnswer::Kind::Ask) {
        if (presenter_) {
            std::weak_ptr<bool> alive = alive_;
            // The callback sits in a shared holder so that the first answer can empty it; a second
            // answer from the presenter finds it empty and is ignored.
            auto shared = std::make_shared<FormCallback>(std::move(done));
            presenter_([this, alive, shared](FormAnswer given) {
                if (alive.expired() || !*shared) return;
                FormCallback once = std::move(*shared);
                *shared = nullptr;
                // Ask is a question, not an answer, so a presenter that hands it back is treated
                // as a dismissal.
                if (given.kind == FormAnswer::Kind::Ask) given = FormAnswer::dismiss();
                calls_.push_back(std::string("answer(") + answerName(given.kind) + ")");
                // The choice takes effect at once here and only the callback waits for the queue.
                // With a ready-made answer, below, the choice itself is applied in the delayed
                // event.
                apply(given);
                post([once = std::move(once)] { once(std::nullopt); });
            });
            return;
        }
        answer = FormAnswer::dismiss();  // nobody to ask
    }
    calls_.push_back(std::string("answer(") + answerName(answer.kind) + ")");
    post([this, answer, done = std::move(done)] {
        // An error reaches the caller without apply(), so neither the state nor the file changes.
        if (answer.kind == FormAnswer::Kind::Error) {
            done(FormError{answer.message});
            return;
        }
        apply(answer);
        done(std::nullopt);
    });
}

void ConsentSdkStandIn::apply(const FormAnswer& answer) {
    if (answer.kind == FormAnswer::Kind::Accept || answer.kind == FormAnswer::Kind::Refuse) {
        // Obtained means answered, not agreed: a refusal gets it too, and canRequestAds_ tells the
        // two apart.
        status_ = ConsentStatus::Obtained;
        canRequestAds_ = answer.kind == FormAnswer::Kind::Accept;
        writeTcf(canRequestAds_);
    }
    // A dismissed form changes nothing: consent is still required.
}

void ConsentSdkStandIn::writeTcf(bool accepted) {
    // Follows a debug geography as well: EEA writes gdprApplies 1 even if the configured region is
    // another, while Us writes 0.
    const bool gdpr = effectiveRegion() == PlatformSettings::Region::Eea;
    // The values of a consent string of this stand-in; the string itself is a readable marker,
    // not an encoding of the choices.
    const std::string purposes = accepted ? "1111111111" : "0000000000";
    // requestInfoUpdate reads back two of these: IABTCF_TCString shows that an answer exists, and
    // the first digit of IABTCF_PurposeConsents whether adverts are allowed.
    store_.defaultFile()
        .edit()
        .putInt("IABTCF_CmpSdkID", 300)
        .putInt("IABTCF_CmpSdkVersion", 1)
        .putInt("IABTCF_PolicyVersion", 4)
        .putInt("IABTCF_gdprApplies", gdpr ? 1 : 0)
        .putString("IABTCF_PublisherCC", "AA")
        .putInt("IABTCF_PurposeOneTreatment", 0)
        .putInt("IABTCF_UseNonStandardTexts", 0)
        .putString("IABTCF_TCString", accepted ? "STANDIN-TCF2-ACCEPTED" : "STANDIN-TCF2-REFUSED")
        .putString("IABTCF_VendorConsents", accepted ? "1" : "0")
        .putString("IABTCF_VendorLegitimateInterests", accepted ? "1" : "0")
        .putString("IABTCF_PurposeConsents", purposes)
        .putString("IABTCF_PurposeLegitimateInterests", purposes)
        .putString("IABTCF_SpecialFeaturesOptIns", accepted ? "11" : "00")
        .putString("IABTCF_PublisherConsent", purposes)
        .putString("IABTCF_PublisherLegitimateInterests", purposes)
        .commit();
}

void ConsentSdkStandIn::reset() {
    calls_.push_back("reset");
    status_ = ConsentStatus::Unknown;
    canRequestAds_ = false;
    formAvailable_ = false;
    privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    // The file must be cleared along with the fields, or the next update in a regulated region
    // would find the old answer and report Obtained again.
    auto edit = store_.defaultFile().edit();
    for (const char* key : kTcfKeys) edit.remove(key);
    edit.commit();
}

// ---- the two stand-ins ----------------------------------------------------------------------------

FormAnswer SimulatedConsentSdk::nextShow() {
    // The setting is fixed, so every show gives the same answer. Ask is passed on to show(), which
    // turns to the presenter or, without one, dismisses.
    switch (answer_) {
    case PlatformSettings::Answer::Accept: return FormAnswer::accept();
    case PlatformSettings::Answer::Refuse: return FormAnswer::refuse();
    case PlatformSettings::Answer::Dismiss: return FormAnswer::dismiss();
    case PlatformSettings::Answer::Ask: break;
    }
    return FormAnswer::ask();
}

ConsentSdkStandIn::UpdateOutcome ScriptedConsentSdk::nextUpdate() {
    if (updates_.empty()) return {};
    // Copied before pop_front, which destroys the element that front() refers to.
    UpdateOutcome o = updates_.front();
    updates_.pop_front();
    return o;
}

std::optional<std::string> ScriptedConsentSdk::nextLoadError() {
    // With nothing queued the load succeeds.
    if (loads_.empty()) return std::nullopt;
    auto o = loads_.front();
    loads_.pop_front();
    return o;
}

FormAnswer ScriptedConsentSdk::nextShow() {
    // The default is not used up: once the queue is empty, each further show gets it.
    if (shows_.empty()) return defaultAnswer;
    FormAnswer a = shows_.front();
    shows_.pop_front();
    return a;
}

FormAnswer ScriptedConsentSdk::nextPrivacyOptions() {
    // Kept apart from shows_, so opening the privacy options does not consume an answer queued for
    // an ordinary form.
    if (privacyAnswers_.empty()) return defaultAnswer;
    FormAnswer a = privacyAnswers_.front();
    privacyAnswers_.pop_front();
    return a;
}

}  // namespace engine
