// The rules page greets a new player when a table first opens, goes on its OK button, and stays
// away after that, also in a later run.
#include "core/root_fixture.h"

#include "engine/components.h"
#include "engine/input.h"
#include "engine/screen.h"

namespace {

class HelpInBootTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        engine::Screen::setSize(1080, 1920);
    }
    void boot() {
        runtime->loadScene("boot");
        frames(40);
    }
    void tap(const std::string& path) {
        engine::SceneObject* o = runtime->find(path);
        ASSERT_TRUE(o) << path;
        engine::Camera* view = runtime->find("Game/Camera")->getComponent<engine::Camera>();
        const engine::Vec3 s = view->worldToScreenPoint(o->transform().position());
        engine::Input::current().fingerDown(0, {s.x, s.y});
        frame();
        engine::Input::current().fingerUp(0, {s.x, s.y});
        frames(30);
    }
    bool pageUp() { return runtime->find("Shell/solitaireHelp")->activeSelf(); }
};

TEST_F(HelpInBootTest, TheKlondikeRulesShowOnceAndCloseOnOk) {
    boot();
    tap("Title/KlondikeButton");
    ASSERT_TRUE(pageUp());
    tap("Shell/solitaireHelp/OkButton");
    EXPECT_FALSE(pageUp());
    EXPECT_EQ(prefs->getString("solitaireHelp", ""), "1");

    // A new run with the same preferences: the table opens without the page.
    runtime = std::make_unique<engine::Runtime>();
    boot();
    tap("Title/KlondikeButton");
    EXPECT_FALSE(pageUp());
    EXPECT_TRUE(runtime->find("Shell/Klondike")->activeInHierarchy());
}

}  // namespace
