#pragma once
// CAnalytics: the message target that hands custom analytics events to the back-ends scene data
// lists, in list order. The back-ends are empty adapters for named analytics services: they send
// nothing, and nothing leaves the machine.
#include "core/bases.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

namespace Analytics {

class CBaseAnalytics : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
    virtual void SendDesignEvent(const std::string& event) { (void)event; }
};

class CAnalytics : public CSingleton<CAnalytics> {
public:
    std::vector<engine::Ref<CBaseAnalytics>> m_AnalyticsComps;

    static void describe(engine::ClassInfo& info);
    void LogCustomEvent(const std::string& arguments);
};

namespace Tenjin {
class CTenjinAnalytics : public CBaseAnalytics {
public:
    static void describe(engine::ClassInfo&) {}
    void SendDesignEvent(const std::string&) override {}
};
}  // namespace Tenjin

namespace Brelvion {
class CBrelvionAnalytics : public CBaseAnalytics {
public:
    static void describe(engine::ClassInfo&) {}
    void SendDesignEvent(const std::string&) override {}
};
}  // namespace Brelvion

namespace Tamsor {
class CTamsorAnalytics : public CBaseAnalytics {
public:
    bool m_InitFacebook = true;
    bool m_InitGameAnalytics = true;

    static void describe(engine::ClassInfo& info);
    void Awake() override;
    void FixedUpdate() override;
    void SendDesignEvent(const std::string&) override {}
    // Both split the progression text at "|" and send nothing.
    void SendProgressionStartEvent(const std::string& data);
    void SendProgressionCompleteEvent(const std::string& data);
};
}  // namespace Tamsor

namespace FIREBASE {
class CFirebaseAnalytics : public CBaseAnalytics {
public:
    engine::Ref<engine::Component> m_GameServicesComp;  // the game-services component

    static void describe(engine::ClassInfo& info);
    void SendDesignEvent(const std::string&) override {}
};
}  // namespace FIREBASE

}  // namespace Analytics
