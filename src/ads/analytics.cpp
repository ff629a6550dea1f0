/*
 * Registers the analytics components with the engine and supplies the few method bodies that the
 * header leaves open. An event text enters through the LogCustomEvent message target and goes on
 * unchanged to the virtual SendDesignEvent of each back-end that is present, so what happens to it
 * is up to that class's override.
 */
#include "ads/analytics.h"

#include "core/util.h"
#include "engine/runtime.h"
#include "platform/platform_settings.h"

namespace Analytics {

void CAnalytics::describe(engine::ClassInfo& info) {
    info.field("m_AnalyticsComps", &CAnalytics::m_AnalyticsComps);
    info.target("LogCustomEvent", &CAnalytics::LogCustomEvent);
}

void CAnalytics::LogCustomEvent(const std::string& arguments) {
    // An entry whose reference resolves to null is skipped, and the entries after it still receive
    // the event.
    for (const engine::Ref<CBaseAnalytics>& ref : m_AnalyticsComps)
        if (CBaseAnalytics* backEnd = ref.get()) backEnd->SendDesignEvent(arguments);
}

namespace Tamsor {

void CTamsorAnalytics::describe(engine::ClassInfo& info) {
    info.field("m_InitFacebook", &CTamsorAnalytics::m_InitFacebook);
    info.field("m_InitGameAnalytics", &CTamsorAnalytics::m_InitGameAnalytics);
}

// Changes the frame rate only when the flag is set, the platform is iOS and a runtime exists;
// otherwise the current rate stays.
void CTamsorAnalytics::Awake() {
    // The social SDK on a phone wants the full frame rate.
    if (m_InitFacebook && engine::PlatformSettings::current().platform == "iOS")
        if (engine::Runtime* runtime = engine::Runtime::current()) runtime->setTargetFrameRate(60);
}

void CTamsorAnalytics::FixedUpdate() { m_InitGameAnalytics = false; }

void CTamsorAnalytics::SendProgressionStartEvent(const std::string& data) { (void)Util::Split(data, '|'); }

void CTamsorAnalytics::SendProgressionCompleteEvent(const std::string& data) { (void)Util::Split(data, '|'); }

}  // namespace Tamsor

namespace FIREBASE {

void CFirebaseAnalytics::describe(engine::ClassInfo& info) {
    info.field("m_GameServicesComp", &CFirebaseAnalytics::m_GameServicesComp);
}

}  // namespace FIREBASE

}  // namespace Analytics

// The quoted names leave out the namespaces, and the back-ends name CBaseAnalytics as their base.
ENGINE_COMPONENT_NAMED(Analytics::CBaseAnalytics, void, "CBaseAnalytics")
ENGINE_COMPONENT_NAMED(Analytics::CAnalytics, void, "CAnalytics")
ENGINE_COMPONENT_NAMED(Analytics::Tenjin::CTenjinAnalytics, Analytics::CBaseAnalytics, "CTenjinAnalytics")
ENGINE_COMPONENT_NAMED(Analytics::Brelvion::CBrelvionAnalytics, Analytics::CBaseAnalytics, "CBrelvionAnalytics")
ENGINE_COMPONENT_NAMED(Analytics::Tamsor::CTamsorAnalytics, Analytics::CBaseAnalytics, "CTamsorAnalytics")
ENGINE_COMPONENT_NAMED(Analytics::FIREBASE::CFirebaseAnalytics, Analytics::CBaseAnalytics, "CFirebaseAnalytics")
