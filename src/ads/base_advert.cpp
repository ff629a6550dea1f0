/*
 * Registers the advert back-ends with the engine under CBaseAdvert and lists the settings of the
 * two that have any.
 */
#include "ads/base_advert.h"

ENGINE_COMPONENT(CBaseAdvert, void)
ENGINE_COMPONENT(CApplovin, CBaseAdvert)
ENGINE_COMPONENT(CAppodeal, CBaseAdvert)
ENGINE_COMPONENT(CUnity, CBaseAdvert)
ENGINE_COMPONENT(CYodo1, CBaseAdvert)

void CApplovin::describe(engine::ClassInfo& info) {
    info.field("m_SDKKey", &CApplovin::m_SDKKey);
    info.field("m_RewardedVideoUserName", &CApplovin::m_RewardedVideoUserName);
    info.field("m_Banners", &CApplovin::m_Banners);
    info.field("m_Fullscreen", &CApplovin::m_Fullscreen);
    info.field("m_Rewarded", &CApplovin::m_Rewarded);
}

// Banners and fullscreen start true here and rewarded starts false, so a scene that sets none of
// them keeps those values; CApplovin starts with all three off.
void CYodo1::describe(engine::ClassInfo& info) {
    info.field("m_EnableLogging", &CYodo1::m_EnableLogging);
    info.field("m_UserContentAllowed", &CYodo1::m_UserContentAllowed);
    info.field("m_Banners", &CYodo1::m_Banners);
    info.field("m_Fullscreen", &CYodo1::m_Fullscreen);
    info.field("m_Rewarded", &CYodo1::m_Rewarded);
}
