// The remote-configuration document (an address, a file or the bundle): any text either parses as
// a JSON object or is refused with a reason; a parsed object goes through the start-up gate, which
// either applies it whole (every text key exactly as sent, the flattened pairs one per value) or,
// when a recognised key holds an object or an array or the nesting is beyond reason, applies none
// of it; either way the consent object is switched on.
#include "ads/ad_unit_settings.h"
#include "ads/consent_form_selection.h"
#include "engine/preferences.h"
#include "fuzz_check.h"
#include "fuzz_world.h"
#include "platform/platform.h"
#include "platform/remote_config.h"

namespace {

const std::string kKey = "FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-Fu";

struct World {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    engine::ScriptedReachability offline{engine::Reachability::NotReachable};
    World() {
        FuzzWorld::get();
        engine::Preferences::setCurrent(prefs.get());
        engine::Platform::setReachability(&offline);
        AdUnitSettings::setCurrent(AdUnitSettings{kKey, "ca-app-pub-3940256099942544"});
    }
};

World& world() {
    static World* w = new World;  // lives to the end of the process, like the runtime it uses
    return *w;
}

// The number of pairs the flattening makes: one per scalar, and one per array element that is
// not an object.
std::size_t pairs(const engine::OrderedJson& value, bool inArray) {
    if (value.is_object()) {
        std::size_t n = 0;
        for (const auto& child : value) n += pairs(child, false);
        return n;
    }
    if (value.is_array() && !inArray) {
        std::size_t n = 0;
        for (const auto& child : value) n += pairs(child, true);
        return n;
    }
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    FuzzWorld& fw = FuzzWorld::get();
    std::string problem;
    std::optional<engine::OrderedJson> doc = engine::HttpRemoteConfig::parseDocument(fuzzText(data, size), problem);
    if (!doc) {
        FUZZ_CHECK(!problem.empty(), "a refused document without a reason");
        return 0;
    }
    FUZZ_CHECK(doc->is_object(), "a document that is not an object was accepted");

    w.prefs->deleteAll();
    auto service = engine::ScriptedRemoteConfig::ok(*doc);
    engine::Platform::setRemoteConfig(service.get());
    engine::SceneObject* consentObject = fw.runtime.createObject("Consent");
    consentObject->setActive(false);
    GDPRConsent* consent = consentObject->addComponent<GDPRConsent>();
    CConsentFormSelection* gate = fw.runtime.createObject("Gate")->addComponent<CConsentFormSelection>();
    gate->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
    gate->setEnabled(false);  // only its handler runs here
    const int subscription = service->subscribeFetchCompleted(
        [gate](const engine::RemoteConfigResponse& response) { gate->ApplyRemoteSettings(response); });
    service->fetchConfigs(engine::RemoteConfigAttributes{}, engine::RemoteConfigAttributes{});
    // The answer comes through the main loop's events, those of the runtime that is current.
    engine::Runtime* loop = engine::Runtime::current();
    (loop ? *loop : fw.runtime).stepFrame(0);

    FUZZ_CHECK(gate->InitialisedRemoteSettings(), "the answer was not handled");
    FUZZ_CHECK(consentObject->activeSelf(), "the consent object was not switched on");
    const bool usable = CConsentFormSelection::ProblemWith(*doc).empty();
    if (usable) {
        FUZZ_CHECK(gate->m_Values.size() == pairs(*doc, false), "the flattening lost or invented values");
        auto it = doc->find("SetGADConsentFlagManually");
        if (it != doc->end() && it->is_string())
            FUZZ_CHECK(consent->m_SetGADConsentFlagManually == it->get<std::string>(), "a text key was not taken as sent");
    } else {
        FUZZ_CHECK(gate->m_Values.empty(), "a refused configuration was flattened");
        FUZZ_CHECK(consent->m_AdvertsDisabled.empty() && consent->m_SetGADConsentFlagManually == "1,1" &&
                       consent->m_CheckForTCFString,
                   "a refused configuration changed a setting");
    }

    service->unsubscribeFetchCompleted(subscription);
    fw.runtime.destroy(consentObject);
    fw.runtime.destroy(&gate->object());
    fw.flush();
    engine::Platform::setRemoteConfig(nullptr);
    return 0;
}
