/*
 * Three separate components, two of them timed by stepTime. CInternalFullscreen holds its click
 * lists off while it is enabled and gives them back when disabled. CNetworkTest polls the
 * connection and sends one set of messages when it appears and another when it is lost.
 * CSKAdNetworks counts down once and then makes a single call to Game.
 */
#include "ads/network_checks.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "platform/platform.h"

ENGINE_COMPONENT(CInternalFullscreen, void)
ENGINE_COMPONENT(CNetworkTest, void)
ENGINE_COMPONENT(CSKAdNetworks, void)

namespace {

float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    // Without a runtime a step counts as zero, so the timers that use it stand still.
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

}  // namespace

// ---- CInternalFullscreen -------------------------------------------------------------------------

void CInternalFullscreen::describe(engine::ClassInfo& info) {
    info.field("m_GeneralClickLists", &CInternalFullscreen::m_GeneralClickLists);
    info.field("m_OnEnableMessages", &CInternalFullscreen::m_OnEnableMessages);
    info.field("m_OnDisableMessages", &CInternalFullscreen::m_OnDisableMessages);
}

void CInternalFullscreen::enableLists(const std::string& text) {
    for (const engine::Ref<CGenericClickList>& ref : m_GeneralClickLists)
        if (CGenericClickList* list = ref.get()) list->Enable(text);
}

void CInternalFullscreen::OnEnable() {
    m_EnableFixedUpdate = true;
    enableLists("0");
    Util::ProcessMessages(m_OnEnableMessages, this);
}

// Something else may switch a list back on while the panel is up; it stays off until it closes.
void CInternalFullscreen::FixedUpdate() {
    if (m_EnableFixedUpdate) enableLists("0");
}

void CInternalFullscreen::OnDisable() {
    // Cleared before the lists come back on, so that a later fixed step cannot switch them off
    // again.
    m_EnableFixedUpdate = false;
    enableLists("1,0.25,1");
    Util::ProcessMessages(m_OnDisableMessages, this);
}

// ---- CNetworkTest --------------------------------------------------------------------------------

void CNetworkTest::describe(engine::ClassInfo& info) {
    info.field("m_CheckOnce", &CNetworkTest::m_CheckOnce);
    info.field("m_CheckInternetTimer", &CNetworkTest::m_CheckInternetTimer);
    info.field("m_OnInternetEnabledMessages", &CNetworkTest::m_OnInternetEnabledMessages);
    info.field("m_OnInternetDisabledMessages", &CNetworkTest::m_OnInternetDisabledMessages);
}

// The start value does not follow m_CheckInternetTimer: an interval of 5 gives the first check
// after about 0.05 s, one of 10 after about 5.05 s.
void CNetworkTest::OnEnable() { m_InternalTimer = 4.95f; }

void CNetworkTest::FixedUpdate() {
    m_InternalTimer += stepTime();
    if (m_InternalTimer < m_CheckInternetTimer) return;
    m_InternalTimer = 0;
    const bool online = engine::Platform::reachability().current() != engine::Reachability::NotReachable;
    // Messages go out only on a change, except that m_InitialCheck makes the first check report
    // whichever state it finds. Two online checks in a row send nothing the second time.
    if (online && (!m_IsInternetEnabled || m_InitialCheck)) {
        Util::Log(this, "[ We Have Internet, so hide the internal banner ]", &object(), Logging::_LogType::Advertising);
        Util::ProcessMessages(m_OnInternetEnabledMessages, this);
        m_IsInternetEnabled = true;
    } else if (!online && (m_IsInternetEnabled || m_InitialCheck)) {
        Util::Log(this, "[ No Internet So Fade The Banner In ]", &object(), Logging::_LogType::Advertising);
        Util::ProcessMessages(m_OnInternetDisabledMessages, this);
        m_IsInternetEnabled = false;
    }
    // OnEnable does not set this back, so after switching the component off and on, messages
    // follow only if the connection differs from the last check.
    m_InitialCheck = false;
    if (m_CheckOnce) setEnabled(false);
}

// ---- CSKAdNetworks -------------------------------------------------------------------------------

void CSKAdNetworks::describe(engine::ClassInfo& info) {
    info.field("m_AdvertMediationServerComp", &CSKAdNetworks::m_AdvertMediationServerComp);
    info.field("m_GDPRConsetComp", &CSKAdNetworks::m_GDPRConsetComp);
}

void CSKAdNetworks::OnEnable() {
    Util::Log(this, "[ CSKAdNetworks: Enabled ]", &object(), Logging::_LogType::Advertising);
}

void CSKAdNetworks::FixedUpdate() {
    // Zero or less means there is no countdown to run, and the step does nothing.
    if (m_CheckTimer <= 0) return;
    m_CheckTimer -= stepTime();
    if (m_CheckTimer > 0) return;
    // Resting at zero keeps the guard at the top closed from now on, so Game is called once; if
    // there is no Game at this moment, the call is dropped and not retried.
    m_CheckTimer = 0;
    Util::Log(this, "[ ATT Checking, do we need to show the form ]", &object(), Logging::_LogType::Advertising);
    if (Game* game = Game::Instance()) game->ShowAdvertOnMainThread(true);
}
