// Scene loading and app lifecycle components: the splash load, keep-across-loads, the back key
// and the build stamp.
#include "core/scene_loading.h"
#include "core/util.h"
#include "build_version.h"
#include "engine/device.h"
#include "root_fixture.h"

#include <filesystem>
#include <string>

namespace {

// Records when the splash announces its scene.
class SplashProbe : public engine::Behaviour {
public:
    int loaded = 0;
    long long frameSeen = -1;
    bool sceneThere = false;
    static void describe(engine::ClassInfo& info) { info.target("Loaded", &SplashProbe::Loaded); }
    void Loaded() {
        ++loaded;
        frameSeen = engine::Runtime::current()->frameCount();
        sceneThere = engine::Runtime::current()->find("NextScreen/Title") != nullptr;
    }
};

}  // namespace

ENGINE_COMPONENT(SplashProbe, void)

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 64.0f;

class SceneLoadingTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        engine::Runtime::setSceneFolders({fs::path(CARDGAMES_TEST_FIXTURES) / "core" / "scenes"});
        makeGame([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
    }
    void TearDown() override {
        RootTest::TearDown();
        engine::Runtime::setSceneFolders({});
    }

    CSplash* makeSplash(float pause, const std::string& scene) {
        engine::SceneObject* obj = runtime->createObject("Splash");
        probe = obj->addComponent<SplashProbe>();
        splash = obj->addComponent<CSplash>();
        splash->m_PauseBeforeLoad = pause;
        splash->m_SceneName = scene;
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Loaded"};
        splash->m_OnSceneLoadedMessages.push_back(record);
        return splash;
    }

    int scenesNamed(const std::string& name) const {
        int n = 0;
        for (const auto& scene : runtime->scenes()) n += scene->name() == name ? 1 : 0;
        return n;
    }

    CSplash* splash = nullptr;
    SplashProbe* probe = nullptr;
};

TEST_F(SceneLoadingTest, SplashWaitsItsPauseThenLoadsAndAnnouncesInTheSameStep) {
    struct Case {
        float pause;
        int stepsBefore;  // physics steps that pass without a load
    };
    const Case cases[] = {{0.0f, 0}, {0.5f, 31}, {-1.0f, 0}};
    for (const auto& c : cases) {
        for (const auto& scene : runtime->scenes())
            for (std::size_t i = 0; i < scene->rootCount(); ++i)
                if (scene->root(i)->name() == "NextScreen" || scene->root(i)->name() == "Splash")
                    runtime->destroy(scene->root(i));
        frame(0, kStep);
        makeSplash(c.pause, "splash_next");
        frame(0, kStep);  // start step
        frames(c.stepsBefore, 1, kStep);
        EXPECT_EQ(runtime->find("NextScreen"), nullptr) << c.pause;
        EXPECT_FALSE(splash->m_SceneLoaded) << c.pause;

        const long long loadingFrame = runtime->frameCount();
        frame(1, kStep);
        EXPECT_TRUE(splash->m_SceneLoaded) << c.pause;
        EXPECT_NE(runtime->find("NextScreen"), nullptr) << c.pause;
        EXPECT_EQ(probe->loaded, 1) << c.pause;
        EXPECT_TRUE(probe->sceneThere) << c.pause;
        EXPECT_EQ(probe->frameSeen, loadingFrame) << c.pause;  // in the frame that loaded it
    }
}

TEST_F(SceneLoadingTest, SplashLoadsAdditivelyAndNeverTwice) {
    engine::SceneObject* before = runtime->createObject("AlreadyHere");
    makeSplash(0, "splash_next");
    frames(20, 1, kStep);
    EXPECT_EQ(scenesNamed("splash_next"), 1);
    EXPECT_EQ(probe->loaded, 1);
    EXPECT_EQ(runtime->find("AlreadyHere"), before);
    EXPECT_EQ(runtime->routineCount(), 0u);
}

TEST_F(SceneLoadingTest, UnknownSceneIsLoggedAndStartUpGoesOn) {
    makeSplash(0, "no_such_scene");
    frames(10, 1, kStep);
    EXPECT_TRUE(splash->m_SceneLoaded);
    EXPECT_EQ(probe->loaded, 0);
    EXPECT_EQ(runtime->routineCount(), 0u);  // nothing waits for a load that cannot finish
    int lines = 0;
    for (const auto& line : engine::Console::captured())
        lines += line.find("[ Scene \"no_such_scene\" could not be loaded") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    const long long frameBefore = runtime->frameCount();
    frame(1, kStep);
    EXPECT_EQ(runtime->frameCount(), frameBefore + 1);
}

TEST_F(SceneLoadingTest, ObjectsMarkedToStayOutliveAFullLoad) {
    runtime->loadScene("splash_boot");
    frame(0, kStep);
    engine::SceneObject* boot = runtime->find("Boot");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->keepAcrossLoads());
    ASSERT_NE(runtime->find("Throwaway"), nullptr);

    runtime->loadScene("splash_next", false);  // not additive: everything not kept goes
    frame(0, kStep);
    EXPECT_EQ(runtime->find("Boot"), boot);
    EXPECT_EQ(runtime->find("Throwaway"), nullptr);
    EXPECT_NE(runtime->find("NextScreen"), nullptr);
}

TEST_F(SceneLoadingTest, BootSceneFromDataRunsItsSplash) {
    runtime->loadScene("splash_boot");
    frames(15, 1, kStep);  // 0.25 s is sixteen steps
    EXPECT_EQ(runtime->find("NextScreen"), nullptr);
    frame(1, kStep);
    EXPECT_NE(runtime->find("NextScreen"), nullptr);
    EXPECT_NE(BuildDate::Instance(), nullptr);
}

TEST_F(SceneLoadingTest, BackKeyQuitsOnlyWhereAQuitComponentIsEnabled) {
    struct Case {
        bool isEnabled;
        bool componentEnabled;
        bool quits;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        engine::Runtime local;
        engine::SceneObject* obj = local.createObject("Quit");
        auto* quit = obj->addComponent<CAndroidQuit>();
        quit->m_IsEnabled = c.isEnabled;
        quit->setEnabled(c.componentEnabled);
        local.stepFrame(1, kStep);
        EXPECT_FALSE(local.quitRequested());
        engine::Input::current().keyEvent(engine::Key::Escape, true);
        local.stepFrame(1, kStep);
        EXPECT_EQ(local.quitRequested(), c.quits) << c.isEnabled << c.componentEnabled;
        engine::Input::current().keyEvent(engine::Key::Escape, false);
        local.stepFrame(1, kStep);
    }
}

TEST_F(SceneLoadingTest, OtherKeysDoNotQuit) {
    engine::SceneObject* obj = runtime->createObject("Quit");
    obj->addComponent<CAndroidQuit>();
    engine::Input::current().keyEvent(engine::Key::Home, true);
    frame(1, kStep);
    EXPECT_FALSE(runtime->quitRequested());
}

// ---- build stamp ---------------------------------------------------------------------------------

TEST(BuildDateTest, DateIsDaysAndTwoSecondStepsAfterTheStartOf2000) {
    using namespace std::chrono;
    struct Case {
        int build, revision;
        int year;
        unsigned month, day;
        int hour;
    };
    const Case cases[] = {{0, 0, 2000, 1, 1, 0}, {7000, 0, 2019, 3, 2, 0}, {8000, 21600, 2021, 11, 26, 12},
                          {366, 43199, 2001, 1, 1, 23}};
    for (const auto& c : cases) {
        const sys_seconds date = BuildDate::DateFor(c.build, c.revision);
        const sys_days day = floor<days>(date);
        const year_month_day ymd{day};
        EXPECT_EQ(ymd, year{c.year} / month{c.month} / c.day) << c.build;
        EXPECT_EQ(duration_cast<hours>(date - day).count(), c.hour) << c.build;
    }
}

TEST(BuildDateTest, TextJoinsAppVersionBuildVersionAndShortDate) {
    EXPECT_EQ(BuildDate::ToStringFor("1.3", {1, 0, 7000, 0}), "1.3.1.0.7000.0|( 02.03.2019 )");
    EXPECT_EQ(BuildDate::ToStringFor("2.0", {0, 0, 0, 0}), "2.0.0.0.0.0|( 01.01.2000 )");
}

TEST(BuildDateTest, VersionIsTheStampOfThisBuild) {
    const BuildDate::VersionNumbers v = BuildDate::Version();
    EXPECT_EQ(v.major, CARDGAMES_VERSION_MAJOR);
    EXPECT_EQ(v.minor, CARDGAMES_VERSION_MINOR);
    EXPECT_EQ(v.build, CARDGAMES_VERSION_BUILD);
    EXPECT_EQ(v.revision, CARDGAMES_VERSION_REVISION);
    EXPECT_EQ(BuildDate::Date(), BuildDate::DateFor(v.build, v.revision));
    EXPECT_EQ(BuildDate::ToString("ignored"), BuildDate::ToStringFor(engine::Device::appVersion(), v));
}

}  // namespace
