#pragma once
// CConsentFormSelection: the advertising subsystem's start-up gate. On its first physics step it
// applies the ad-unit strings an earlier run stored; 0.1 s later, when the device is online and the
// remote configuration is on, it fetches the configuration, copies the recognised keys into
// GDPRConsent and switches the consent object on. Offline, with the remote configuration off, or
// when no answer has come by GDPRConsent's time-out, the consent object is switched on anyway, so
// the advert chain always goes on. An answer after the time-out is still applied.
#include "ads/gdpr_consent.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "platform/remote_config.h"

#include <memory>
#include <string>
#include <vector>

class CAdMediationServer;

class CConsentFormSelection : public engine::Behaviour {
public:
    // One path/value pair of the flattened configuration.
    struct CValue {
        std::string m_Name;
        std::string m_Value;
        CValue() = default;
        CValue(std::string name, std::string value) : m_Name(std::move(name)), m_Value(std::move(value)) {}
        bool operator==(const CValue&) const = default;
        static void describe(engine::ClassInfo& info);
    };
    // The fetch's user and app attributes; the game sends none.
    struct userAttributes : engine::RemoteConfigAttributes {};
    struct appAttributes : engine::RemoteConfigAttributes {};

    engine::Ref<GDPRConsent> m_GDPRConsentComp;
    engine::Ref<CAdMediationServer> m_AdServerComp;
    std::vector<CValue> m_Values;
    bool m_InitialisedRemoteSettings = false;
    float m_ProcessTimer = 0.1f;
    bool m_CheckedSavedUnitId = false;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool InitialisedRemoteSettings() const { return m_InitialisedRemoteSettings; }

    engine::Routine StartConfigProcess();
    // Starts the cloud services and signs in anonymously when nobody is; the task ends with the
    // first failure or after the sign-in.
    std::shared_ptr<engine::RemoteConfigTask> InitializeRemoteConfigAsync();
    // The fetch-completed handler: the values come from the service's current configuration.
    void ApplyRemoteSettings(const engine::RemoteConfigResponse& response);
    // True when the value's text contains "true" in any letter case; logs the reading.
    bool GetBoolValue(const engine::OrderedJson& token, const std::string& name);
    void TraverseJObject(const engine::OrderedJson& object, const std::string& parentKey);
    void TraverseJArray(const engine::OrderedJson& array, const std::string& parentKey);
    void CheckProcessNotes();

    // Why a configuration cannot be used as a whole (a recognised key holding an object or an
    // array); empty when it can.
    static std::string ProblemWith(const engine::OrderedJson& config);

private:
    void log(const std::string& text);
    void activateConsent();
    engine::Routine initialise(std::shared_ptr<engine::RemoteConfigTask> done);
    void applyKeys(GDPRConsent& consent, const engine::OrderedJson& config);

    bool m_FirstStepDone = false;
    int m_Subscription = 0;
};
