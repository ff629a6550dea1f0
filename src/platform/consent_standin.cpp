#include "platform/consent_standin.h"

#include "engine/log.h"

ENGINE_COMPONENT(GDPRConsent, void)

void GDPRConsent::describe(engine::ClassInfo& info) {
    info.field("m_IsConsentRequried", &GDPRConsent::m_IsConsentRequried);
    info.target("ResetConsentForm", &GDPRConsent::ResetConsentForm);
}

void GDPRConsent::ResetConsentForm() {
    engine::Console::write("[ Consent: stand-in, no consent form to show ]");
}
