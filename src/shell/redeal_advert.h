#pragma once
// CRedealAdvert: advert pacing on redeals. The Klondike, Pyramid and Clock tables call it from
// their redeal operations; every m_AdvertOnRedeal-th call asks the advert front door for a
// full-screen advert, whose own pacing and fallback panels then apply.
#include "engine/object.h"
#include "engine/registry.h"

class CRedealAdvert : public engine::Behaviour {
public:
    int m_AdvertOnRedeal = 5;  // redeals per advert
    int m_RedealCount = 0;     // redeals since the last advert; not stored

    static void describe(engine::ClassInfo& info);

    void CheckPlayFullscreenAdvert();

    void OnEnable() override;

    // The full-screen request to the advert front door: the root's front door gets the message
    // "ForceShowFullscreen". Without a root, a front door or a receiver the request is logged and
    // skipped. Answers whether a front door took it.
    static bool RequestFullscreenAdvert(engine::SceneObject* context);
};
