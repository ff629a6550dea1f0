#pragma once
// A runtime with in-memory player preferences, an in-memory shared-preference store and the
// scripted consent SDK installed; the consent component sits on an object switched on by the test.
#include "ads/gdpr_consent.h"
#include "core/root_fixture.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ConsentFixture : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
        store = std::make_unique<engine::SharedPreferencesStore>(false);
        engine::Platform::setSharedPreferences(store.get());
        sdk = std::make_unique<engine::ScriptedConsentSdk>(*store);
        engine::Platform::setConsent(sdk.get());
        engine::PlatformSettings::setCurrent({});
    }
    void TearDown() override {
        RootTest::TearDown();
        engine::Platform::reset();
        engine::PlatformSettings::setCurrent({});
    }

    // The component on an inactive object, configured, then switched on as the gate does.
    GDPRConsent* start(const std::function<void(GDPRConsent&)>& configure = {}) {
        engine::SceneObject* obj = runtime->createObject("Consent");
        obj->setActive(false);
        GDPRConsent* c = obj->addComponent<GDPRConsent>();
        if (configure) configure(*c);
        obj->setActive(true);
        return c;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) runtime->stepFrame(1, 0.02f);
    }
    static bool logged(const std::string& line) { return engine::Console::contains(line); }

    std::unique_ptr<engine::SharedPreferencesStore> store;
    std::unique_ptr<engine::ScriptedConsentSdk> sdk;
};
