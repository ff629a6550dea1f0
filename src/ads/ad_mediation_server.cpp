/*
 * Passes the game's advert requests on to one back-end and decides when that back-end is started.
 * The fixed step holds the start back while adverts are refused; once started, it runs two
 * countdowns and ticks the back-end. Full-screen requests first ask the fallback adverts whether
 * they should show instead, while banner, video and preload requests go straight to the back-end.
 * The component references may be empty, so they are tested before use, and exceptions from the
 * show, hide and query calls are caught here so that an advert failure does not reach the game.
 */
#include "ads/ad_mediation_server.h"

#include "ads/gdpr_consent.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "platform/platform.h"

#include <exception>

ENGINE_COMPONENT(CAdMediationServer, void)
ENGINE_RECORD_NAMED(CAdMediationServer::CGenericSettings, "CAdMediationServer.CGenericSettings")

void CAdMediationServer::CGenericSettings::describe(engine::ClassInfo& info) {
    using S = CGenericSettings;
    info.field("m_FullscreenTimerSeconds", &S::m_FullscreenTimerSeconds);
    info.field("m_StartCounterOffset", &S::m_StartCounterOffset);
    info.field("m_OpenAtStartAllowed", &S::m_OpenAtStartAllowed);
    info.field("m_InternalTimer", &S::m_InternalTimer);
    info.field("m_AllowFullScreenAfterTimer", &S::m_AllowFullScreenAfterTimer);
}

void CAdMediationServer::describe(engine::ClassInfo& info) {
    using C = CAdMediationServer;
    info.field("m_NotchParent", &C::m_NotchParent);
    info.field("m_BannerLocation", &C::m_BannerLocation);
    info.field("m_GenericSettings", &C::m_GenericSettings);
    info.field("m_InternalAdvertisingComp", &C::m_InternalAdvertisingComp);
    info.field("m_AdvertisingComp", &C::m_AdvertisingComp);
    info.field("m_GDPRConsentComp", &C::m_GDPRConsentComp);
    info.field("m_IsInitialised", &C::m_IsInitialised);
    info.field("m_PreInitCheck", &C::m_PreInitCheck);
    info.field("m_ResetOpenAtStartAdvert", &C::m_ResetOpenAtStartAdvert);
    info.target("ForceShowFullscreen", &C::ForceShowFullscreen);
    info.target("CheckAndShowFullscreen", &C::CheckAndShowFullscreen);
    info.target("ShowRewardedVideo", &C::ShowRewardedVideo);
    info.target("ShowBanner", &C::ShowBanner);
    info.target("HideBanner", &C::HideBanner);
    info.target("HideAll", &C::HideAll);
    info.target("ForceLoadFullscreenAdvert", &C::ForceLoadFullscreenAdvert);
}

void CAdMediationServer::log(const std::string& text, Logging::_LogType type) { Util::Log(this, text, &object(), type); }

// Just the instance that Instance() returns becomes the front door, so a second copy cannot
// replace it.
void CAdMediationServer::Start() {
    CSingleton<CAdMediationServer>::Start();
    if (Instance() == this) IAdvertBannerTimer::RegisterFrontDoor(this);
}

// Callers must not be left with a pointer to a destroyed object. The test keeps another instance's
// registration in place.
void CAdMediationServer::OnDestroy() {
    if (IAdvertBannerTimer::FrontDoor() == this) IAdvertBannerTimer::RegisterFrontDoor(nullptr);
}

// The notch object is hidden first and shown again when the consent component leaves banners on
// during play; without a consent component it stays hidden.
void CAdMediationServer::OnEnable() {
    if (engine::SceneObject* notch = m_NotchParent.get()) {
        notch->setActive(false);
        GDPRConsent* consent = m_GDPRConsentComp.get();
        if (consent && !consent->m_HideAdvertBannersWhenPlaying) notch->setActive(true);
    }
}

void CAdMediationServer::OnDisable() {
    try {
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->Destroy();
    } catch (const std::exception&) {
    }
}

// The field holds a plain component, so the interface is looked up at run time. The result is null
// when the field is empty or its component lacks the interface, and callers must test it.
IInternalAdvertChecks* CAdMediationServer::internalAdverts() {
    return dynamic_cast<IInternalAdvertChecks*>(m_InternalAdvertisingComp.get());
}

// The state the start waits on comes through the fallback adverts' consent reference; without
// them, the front door's own consent reference stands in.
bool CAdMediationServer::advertsRefused() {
    GDPRConsent* consent = nullptr;
    if (IInternalAdvertChecks* internal = internalAdverts()) consent = internal->ConsentComp();
    if (!consent) consent = m_GDPRConsentComp.get();
    // With no consent component at all, adverts count as not refused.
    return consent && consent->m_State == GDPRConsent::_AdvertState::AdvertsDisabled;
}

bool CAdMediationServer::online() {
    // Any state other than NotReachable counts as online, whatever the kind of connection.
    return engine::Platform::reachability().current() != engine::Reachability::NotReachable;
}

void CAdMediationServer::resetTouches() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->ClearAndDisable(0);
}

void CAdMediationServer::FixedUpdate() {
    try {
        // Without a runtime the step is zero, so both countdowns stand still.
        const float dt = engine::Runtime::current() ? engine::Runtime::current()->fixedDeltaTime() : 0.0f;
        if (m_IsInitialised) {
            // Works once: the default of 10 runs down to zero or below, start-up adverts become
            // allowed, and later steps skip this block.
            if (m_ResetOpenAtStartAdvert > 0) {
                m_ResetOpenAtStartAdvert -= dt;
                if (m_ResetOpenAtStartAdvert <= 0) m_GenericSettings.m_OpenAtStartAllowed = true;
            }
            // Counts while full-screen adverts are held back. With m_FullscreenTimerSeconds at 30
            // and a step of 0.02, the flag returns after about 1500 steps, and the timer is
            // refilled for the next round.
            if (!m_GenericSettings.m_AllowFullScreenAfterTimer) {
                m_GenericSettings.m_InternalTimer -= dt;
                if (m_GenericSettings.m_InternalTimer <= 0) {
                    m_GenericSettings.m_AllowFullScreenAfterTimer = true;
                    m_GenericSettings.m_InternalTimer = m_GenericSettings.m_FullscreenTimerSeconds;
                }
            }
            if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->ForcedFixedUpdate();
            return;
        }
        // A player who refused adverts gets none: the back-end is not started while the refusal
        // stands (it starts once consent is given through the privacy options).
        const bool refused = advertsRefused();
        // Offline, the first step fails this test and sets m_PreInitCheck below, so the next step
        // passes without a connection. Being offline therefore delays the start by one step, while
        // a refusal delays it for as long as it stands.
        if (!refused && (m_PreInitCheck || online())) {
            // Set before Initialise, so a back-end that throws is not started again at every step.
            m_IsInitialised = true;
            log("[ Initialise Advertising Components ]");
            if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->Initialise();
            m_GenericSettings.m_InternalTimer = 0;
            m_GenericSettings.m_AllowFullScreenAfterTimer = true;
            m_PreInitCheck = true;
        } else if (!m_PreInitCheck) {
            // Reached on the first step that cannot start the back-end. The flag is set after the
            // call, so a call that throws is repeated on the next step.
            if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->InitialiseOnDisable();
            m_PreInitCheck = true;
        } else if (refused && !m_RefusalLogged) {
            // The refusal is tested at every step, and this flag keeps the message to one line in
            // the log.
            m_RefusalLogged = true;
            log("[ Adverts are refused, so the advertising components are not started ]");
        }
    } catch (const std::exception& e) {
        log(std::string("[ ERROR: CAdMediationServer.FixedUpdate ] ") + e.what(), Logging::_LogType::Error);
    }
}

// Does not look at the timer flag itself: FullscreenAllowed on the back-end has the last word. A
// request that passes closes the timer window again.
void CAdMediationServer::ForceShowFullscreen() {
    try {
        IInternalAdvertChecks* internal = internalAdverts();
        // Offline without fallback adverts, the request ends here and nothing is shown.
        if ((internal && internal->ShowInternalAdvert()) || !online()) {
            if (internal) internal->ShowFullscreen();
            return;
        }
        resetTouches();
        CBaseAdvert* backEnd = m_AdvertisingComp.get();
        if (backEnd && backEnd->FullscreenAllowed()) {
            // The window is closed before the advert is shown, so the wait holds even if
            // ShowFullscreen throws.
            m_GenericSettings.m_AllowFullScreenAfterTimer = false;
            m_GenericSettings.m_InternalTimer = m_GenericSettings.m_FullscreenTimerSeconds;
            backEnd->ShowFullscreen();
        }
    } catch (const std::exception&) {
    }
}

// Counts the request and then goes through ForceShowFullscreen. Requests answered by the fallback
// panel here are not counted, but offline ones are, because the connection is tested later.
void CAdMediationServer::CheckAndShowFullscreen() {
    try {
        IInternalAdvertChecks* internal = internalAdverts();
        if (internal && internal->ShowInternalAdvert()) {
            internal->ShowFullscreen();
            return;
        }
        resetTouches();
        ++m_GenericSettings.m_StartCounterOffset;
        // The count is saved before the advert appears. If saving throws, the catch below ends the
        // request without an advert.
        if (engine::Preferences* prefs = engine::Preferences::current()) {
            prefs->setString("fullscreenCounter", std::to_string(m_GenericSettings.m_StartCounterOffset));
            prefs->save();
        }
        ForceShowFullscreen();
    } catch (const std::exception&) {
    }
}

void CAdMediationServer::ShowRewardedVideo() {
    try {
        log("[ ShowRewardedVideo ]");
        resetTouches();
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->ShowRewaredVideo();
    } catch (const std::exception&) {
    }
}

void CAdMediationServer::ShowBanner() {
    try {
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->ShowBanner();
    } catch (const std::exception&) {
    }
}

void CAdMediationServer::HideBanner() {
    try {
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->HideBanner();
    } catch (const std::exception&) {
    }
}

bool CAdMediationServer::IsBannerVisible() {
    try {
        // No back-end and a back-end that throws both read as "not visible", so callers need no
        // error handling.
        CBaseAdvert* backEnd = m_AdvertisingComp.get();
        return backEnd && backEnd->IsBannerVisible();
    } catch (const std::exception&) {
        return false;
    }
}

bool CAdMediationServer::IsVideoLoaded() {
    try {
        CBaseAdvert* backEnd = m_AdvertisingComp.get();
        return backEnd && backEnd->IsVideoLoaded();
    } catch (const std::exception&) {
        return false;
    }
}

void CAdMediationServer::ForceLoadFullscreenAdvert() {
    try {
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->ForceLoadFullscreenAdvert();
    } catch (const std::exception&) {
    }
}

void CAdMediationServer::SetBannerTimer(float seconds) {
    try {
        if (CBaseAdvert* backEnd = m_AdvertisingComp.get()) backEnd->SetBannerTimer(seconds);
    } catch (const std::exception&) {
    }
}

// Null when there is no back-end or when it keeps no ad-unit records, so the caller must test the
// result.
CAdvertUnitRecords* CAdMediationServer::AdvertUnitRecords() {
    auto* holder = dynamic_cast<IAdvertUnitRecordsHolder*>(m_AdvertisingComp.get());
    return holder ? holder->AdvertUnitRecords() : nullptr;
}
