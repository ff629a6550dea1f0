#include "ads/internal_advert_checks.h"

#include "ads/advert_unit_records.h"
#include "ads/gdpr_consent.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "platform/platform.h"

ENGINE_COMPONENT(CInternalAdvertChecks, void)

void CInternalAdvertChecks::describe(engine::ClassInfo& info) {
    using C = CInternalAdvertChecks;
    info.field("m_ConsentComp", &C::m_ConsentComp);
    info.field("m_AdvertisingComp", &C::m_AdvertisingComp);
    info.field("m_AdmobComp", &C::m_AdmobComp);
    info.field("m_NoWifiBanner", &C::m_NoWifiBanner);
    info.field("m_NoConsentBanner", &C::m_NoConsentBanner);
    info.field("m_NoWifiFullscreen", &C::m_NoWifiFullscreen);
    info.field("m_NoConsentFullscreen", &C::m_NoConsentFullscreen);
    info.field("m_CheckInternetTimer", &C::m_CheckInternetTimer);
}

GDPRConsent* CInternalAdvertChecks::ConsentComp() { return m_ConsentComp.get(); }

bool CInternalAdvertChecks::refused() {
    GDPRConsent* consent = m_ConsentComp.get();
    // Only AdvertsDisabled counts as a refusal; the None state, or having no consent component at
    // all, does not.
    return consent && consent->m_State == GDPRConsent::_AdvertState::AdvertsDisabled;
}

bool CInternalAdvertChecks::online() {
    return engine::Platform::reachability().current() != engine::Reachability::NotReachable;
}

void CInternalAdvertChecks::setActive(engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

void CInternalAdvertChecks::OnEnable() {
    setActive(m_NoWifiBanner, false);
    setActive(m_NoConsentBanner, false);
    m_InternalTimer = m_CheckInternetTimer - 0.05f;  // the first check comes 0.05 s later
}

void CInternalAdvertChecks::FixedUpdate() {
    engine::Runtime* runtime = engine::Runtime::current();
    m_InternalTimer += runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_InternalTimer < m_CheckInternetTimer) return;
    setActive(m_NoWifiBanner, false);
    setActive(m_NoConsentBanner, false);
    m_InternalTimer = 0;

    CBaseAdvert* backEnd = m_AdmobComp.get();
    auto* holder = dynamic_cast<IAdvertUnitRecordsHolder*>(backEnd);
    // A back-end that holds no records gives null here and is treated as having its banner
    // enabled.
    CAdvertUnitRecords* records = holder ? holder->AdvertUnitRecords() : nullptr;
    if (records && !records->m_BannerDetails.m_Enabled) return;  // no banner of any kind

    // The connection is tested first: offline, the no-connection banner is chosen even when
    // adverts are refused.
    if (online()) {
        if (!refused()) {
            if (backEnd && !backEnd->IsBannerVisible()) backEnd->ShowBanner();
        } else if (engine::SceneObject* banner = m_NoConsentBanner.get(); banner && !banner->activeInHierarchy()) {
            banner->setActive(true);
        }
    } else if (engine::SceneObject* banner = m_NoWifiBanner.get(); banner && !banner->activeInHierarchy()) {
        banner->setActive(true);
        if (backEnd) backEnd->HideBanner();
    }
}

bool CInternalAdvertChecks::ShowInternalAdvert() {
    if (!refused() && online()) return false;
    Util::Log(this, "[ ShowInternalAdvert ]", &object(), Logging::_LogType::Advertising);
    return true;
}

void CInternalAdvertChecks::ShowFullscreen() {
    // The two tests are independent, so a refusal while offline switches on both panels.
    if (refused()) setActive(m_NoConsentFullscreen, true);
    if (!online()) setActive(m_NoWifiFullscreen, true);
}
