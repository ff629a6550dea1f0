#pragma once
// CAdMediationServer: the one door through which the game asks for adverts. Switched on by Game
// once consent is settled, it starts the advert back-end when the device is online and adverts are
// not refused (otherwise it first lets start-up go on without them), then ticks it every step.
// Full-screen requests show the game's own fallback panel while adverts are refused or the device
// is offline.
#include "ads/advert_types.h"
#include "ads/advert_unit_records.h"
#include "ads/base_advert.h"
#include "core/bases.h"
#include "core/game.h"

class CAdMediationServer : public CSingleton<CAdMediationServer>,
                           public IAdvertFrontDoor,
                           public IAdvertBannerTimer,
                           public IAdvertUnitRecordsHolder {
public:
    enum class _Location { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };

    struct CGenericSettings {
        float m_FullscreenTimerSeconds = 30;
        int m_StartCounterOffset = 0;
        bool m_OpenAtStartAllowed = true;
        float m_InternalTimer = 0;
        bool m_AllowFullScreenAfterTimer = true;
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_NotchParent;
    _Location m_BannerLocation = _Location::Top;
    CGenericSettings m_GenericSettings;
    engine::Ref<engine::Component> m_InternalAdvertisingComp;  // the fallback adverts (IInternalAdvertChecks)
    engine::Ref<CBaseAdvert> m_AdvertisingComp;
    engine::Ref<GDPRConsent> m_GDPRConsentComp;
    bool m_IsInitialised = false;
    bool m_PreInitCheck = false;
    float m_ResetOpenAtStartAdvert = 10;

    static void describe(engine::ClassInfo& info);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void ForceShowFullscreen();
    void CheckAndShowFullscreen();
    void ShowRewardedVideo();
    void ShowBanner();
    void HideBanner();
    void HideAll() { HideBanner(); }
    bool IsBannerVisible();
    bool IsVideoLoaded();
    void ForceLoadFullscreenAdvert();
    void SetBannerTimer(float seconds) override;

    // Set by the back-end once it has finished its start.
    bool AdvertsInitialised() const { return m_AdvertsInitialised; }
    void AdvertsInitialised(bool value) { m_AdvertsInitialised = value; }

    void AllowOpenAtStart() override { m_GenericSettings.m_OpenAtStartAllowed = true; }
    CAdvertUnitRecords* AdvertUnitRecords() override;

private:
    void log(const std::string& text, Logging::_LogType type = Logging::_LogType::Advertising);
    IInternalAdvertChecks* internalAdverts();
    bool advertsRefused();
    static bool online();
    static void resetTouches();

    bool m_AdvertsInitialised = false;
    bool m_RefusalLogged = false;
};

ENGINE_ENUM(CAdMediationServer::_Location, {"Top", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"Bottom", 3},
            {"BottomLeft", 4}, {"BottomRight", 5})
