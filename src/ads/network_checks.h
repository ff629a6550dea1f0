#pragma once
// The small watchers around the game's own fallback adverts: CInternalFullscreen holds the general
// click lists off while a fallback panel is up; CNetworkTest sends message lists when the
// connection comes or goes; CSKAdNetworks stands in for a tracking-permission step and opens the
// advert front door half a second after it is switched on (it does not wait for consent, so scene
// data keeps it off).
#include "core/bases.h"
#include "core/click_lists.h"
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CInternalFullscreen : public engine::Behaviour {
public:
    std::vector<engine::Ref<CGenericClickList>> m_GeneralClickLists;
    MessageList m_OnEnableMessages;
    MessageList m_OnDisableMessages;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void enableLists(const std::string& text);
    bool m_EnableFixedUpdate = true;
};

class CNetworkTest : public engine::Behaviour {
public:
    bool m_CheckOnce = false;
    float m_CheckInternetTimer = 5;
    MessageList m_OnInternetEnabledMessages;
    MessageList m_OnInternetDisabledMessages;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool m_IsInternetEnabled = false;
    bool m_InitialCheck = true;
    float m_InternalTimer = 0;
};

class CSKAdNetworks : public CSingleton<CSKAdNetworks> {
public:
    engine::Ref<engine::Component> m_AdvertMediationServerComp;
    engine::Ref<engine::Component> m_GDPRConsetComp;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void FixedUpdate() override;
    bool ATTAllowed() const { return m_ATTAllowed; }

private:
    bool m_ATTAllowed = true;
    float m_CheckTimer = 0.5f;
};
