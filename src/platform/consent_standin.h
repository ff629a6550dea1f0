#pragma once
// STAND-IN for the consent component GDPRConsent until the advert and consent subsystem exists.
// It only answers the one question the settings screens ask: consent is not required, so the
// button that reopens the consent form stays hidden. The real component replaces this file.
#include "engine/object.h"
#include "engine/registry.h"

class GDPRConsent : public engine::Behaviour {
public:
    // The stand-in answers "not required"; scene data may set it to show the consent button.
    bool m_IsConsentRequried = false;

    static void describe(engine::ClassInfo& info);

    // The consent button's target: the stand-in has no form to show, so it only logs.
    void ResetConsentForm();
};
