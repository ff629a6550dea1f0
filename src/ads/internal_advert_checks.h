#pragma once
// CInternalAdvertChecks: the game's own stand-ins for adverts. Every few seconds it swaps the
// advert banner for a no-connection banner while offline, or a no-consent banner while adverts are
// refused; and it shows the matching full-screen panel when the front door cannot show an advert.
#include "ads/advert_types.h"
#include "ads/base_advert.h"
#include "engine/object.h"
#include "engine/registry.h"

class GDPRConsent;

class CInternalAdvertChecks : public engine::Behaviour, public IInternalAdvertChecks {
public:
    engine::Ref<GDPRConsent> m_ConsentComp;
    engine::Ref<engine::Component> m_AdvertisingComp;  // the front door
    engine::Ref<CBaseAdvert> m_AdmobComp;              // the back-end whose banner is swapped
    engine::Ref<engine::SceneObject> m_NoWifiBanner;
    engine::Ref<engine::SceneObject> m_NoConsentBanner;
    engine::Ref<engine::SceneObject> m_NoWifiFullscreen;
    engine::Ref<engine::SceneObject> m_NoConsentFullscreen;
    float m_CheckInternetTimer = 5;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void FixedUpdate() override;

    bool ShowInternalAdvert() override;
    void ShowFullscreen() override;
    GDPRConsent* ConsentComp() override;

private:
    bool refused();
    static bool online();
    static void setActive(engine::Ref<engine::SceneObject>& object, bool active);
    float m_InternalTimer = 0;
};
