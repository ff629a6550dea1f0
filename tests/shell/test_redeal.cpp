// Redeal pacing: every fifth redeal asks the advert front door for a full-screen advert; a missing
// front door is logged and skipped.
#include "core/root_fixture.h"
#include "engine/message.h"
#include "shell/redeal_advert.h"

#include <algorithm>

namespace {

// Records the full-screen requests that reach the front door.
class TestFrontDoor : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo& info) {
        info.target("ForceShowFullscreen", &TestFrontDoor::ForceShowFullscreen);
    }
    void ForceShowFullscreen() { ++requests; }
    int requests = 0;
};

}  // namespace

ENGINE_COMPONENT_NAMED(TestFrontDoor, void, "ShellTestFrontDoor")

namespace {

int linesWith(const std::string& text) {
    const auto& lines = engine::Console::captured();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class RedealTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        logEverything();
        frame();  // the root registers
        redeal = runtime->createObject("Redeal")->addComponent<CRedealAdvert>();
    }
    CRedealAdvert* redeal = nullptr;
};

TEST_F(RedealTest, EveryFifthRedealAsksTheFrontDoorOnce) {
    auto* door = runtime->createObject("AdMediation")->addComponent<TestFrontDoor>();
    game->m_AdvertMediationServerComp = door;
    const int expectedRequests[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2};
    for (int i = 0; i < 11; ++i) {
        engine::sendMessage(redeal->object(), "CheckPlayFullscreenAdvert");
        EXPECT_EQ(door->requests, expectedRequests[i]) << "redeal " << i + 1;
    }
    EXPECT_EQ(redeal->m_RedealCount, 1);
    EXPECT_EQ(linesWith("[ Show Advert From All The Redeals ]"), 2);
    EXPECT_EQ(linesWith("advert front door"), 0);
}

TEST_F(RedealTest, EnablingStartsTheCountAgain) {
    for (int i = 0; i < 4; ++i) redeal->CheckPlayFullscreenAdvert();
    redeal->object().setActive(false);
    redeal->object().setActive(true);
    EXPECT_EQ(redeal->m_RedealCount, 0);
    for (int i = 0; i < 4; ++i) redeal->CheckPlayFullscreenAdvert();
    EXPECT_EQ(linesWith("[ Show Advert From All The Redeals ]"), 0);
}

TEST_F(RedealTest, MissingOrSwitchedOffFrontDoorIsLoggedAndSkipped) {
    redeal->m_AdvertOnRedeal = 1;
    redeal->CheckPlayFullscreenAdvert();
    EXPECT_EQ(linesWith("[ No advert front door: full-screen advert skipped ]"), 1);
    EXPECT_EQ(redeal->m_RedealCount, 0);

    // The front door's object is off until adverts start; nothing reaches it meanwhile.
    auto* door = runtime->createObject("AdMediation")->addComponent<TestFrontDoor>();
    game->m_AdvertMediationServerComp = door;
    door->object().setActive(false);
    redeal->CheckPlayFullscreenAdvert();
    EXPECT_EQ(door->requests, 0);
    EXPECT_EQ(linesWith("[ No advert front door: full-screen advert skipped ]"), 2);
    EXPECT_EQ(linesWith("[ Show Advert From All The Redeals ]"), 2);
}

}  // namespace
