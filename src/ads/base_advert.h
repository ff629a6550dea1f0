#pragma once
// CBaseAdvert: the advert back-end as the front door drives it. The base answers false and does
// nothing; the advertising SDK's back-end overrides everything, and the other SDKs' classes stay
// empty (their settings are kept for scene data but nothing reads them).
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CBaseAdvert : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}

    virtual bool FullscreenAllowed() { return false; }
    virtual bool IsFullscreenLoaded() { return false; }
    virtual void Destroy() {}
    virtual void Initialise() {}
    virtual void InitialiseOnDisable() {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual bool IsBannerVisible() { return false; }
    virtual void ShowFullscreen() {}
    virtual void ShowRewaredVideo() {}
    virtual bool IsVideoLoaded() { return false; }
    virtual void ForcedFixedUpdate() {}
    virtual void ForceLoadFullscreenAdvert() {}
    virtual void SetBannerTimer(float seconds) { (void)seconds; }
};

class CApplovin : public CBaseAdvert {
public:
    std::string m_SDKKey;
    std::string m_RewardedVideoUserName;
    bool m_Banners = false;
    bool m_Fullscreen = false;
    bool m_Rewarded = false;
    static void describe(engine::ClassInfo& info);
};

class CAppodeal : public CBaseAdvert {
public:
    static void describe(engine::ClassInfo&) {}
};

class CUnity : public CBaseAdvert {
public:
    static void describe(engine::ClassInfo&) {}
};

class CYodo1 : public CBaseAdvert {
public:
    bool m_EnableLogging = false;
    bool m_UserContentAllowed = false;
    bool m_Banners = true;
    bool m_Fullscreen = true;
    bool m_Rewarded = false;
    static void describe(engine::ClassInfo& info);
};
