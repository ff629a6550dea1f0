#pragma once
// What the consent component shares with the advert front door before and beside it: the advert
// types the front door asks about, and the front door's banner refresh, which the remote advert
// switches can set. The front door registers itself here while it is the single instance.
#include <string>

// The front door's advert types, in its numbering (CAdMediationServer._AdvertType).
enum class _AdvertType { OpenAtStart = 0, Banner = 1, Fullscreen = 2, Rewarded = 3 };

class IAdvertBannerTimer {
public:
    virtual void SetBannerTimer(float seconds) = 0;

    // The registered front door, or null.
    static IAdvertBannerTimer* FrontDoor() { return s_FrontDoor; }
    static void RegisterFrontDoor(IAdvertBannerTimer* frontDoor) { s_FrontDoor = frontDoor; }

protected:
    ~IAdvertBannerTimer() = default;

private:
    static inline IAdvertBannerTimer* s_FrontDoor = nullptr;
};

class GDPRConsent;

// Implemented by the game's own fallback adverts (the no-connection and no-consent panels): whether
// they stand in for adverts now, showing their full-screen panel, and the consent component whose
// advert state the front door's start waits on.
class IInternalAdvertChecks {
public:
    virtual bool ShowInternalAdvert() = 0;
    virtual void ShowFullscreen() = 0;
    virtual GDPRConsent* ConsentComp() = 0;

protected:
    ~IInternalAdvertChecks() = default;
};
