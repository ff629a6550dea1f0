// While a text entry is open, Escape and Return belong to it: the back key reaches nobody else,
// also not in the frame the entry closes.
#include "runtime_fixture.h"

#include "platform/keyboard.h"

using namespace engine;

namespace {
struct BackKeyWatcher : Behaviour {
    int seen = 0;
    void Update() override {
        if (Input::current().keyDown(Key::Escape)) ++seen;
    }
};

void press(Runtime& rt, Key k) {
    Input::current().keyEvent(k, true);
    rt.stepFrame(1, 0.02f);
    Input::current().keyEvent(k, false);
    rt.stepFrame(1, 0.02f);
}
}  // namespace

class KeyboardCapture : public RuntimeTest {};

TEST_F(KeyboardCapture, EscapeClosesTheEntryAndReachesNobodyElse) {
    auto* watcher = runtime->createObject("Watcher")->addComponent<BackKeyWatcher>();
    DesktopKeyboard keyboard;
    Keyboard::setCurrent(&keyboard);
    runtime->stepFrame(1, 0.02f);

    auto entry = keyboard.open("abc", {});
    Input::current().typeText("d");
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(entry->text(), "abcd");
    press(*runtime, Key::Escape);
    EXPECT_EQ(entry->status(), KeyboardStatus::Canceled);
    EXPECT_EQ(watcher->seen, 0);

    press(*runtime, Key::Escape);  // with the entry gone, the back key works again
    EXPECT_EQ(watcher->seen, 1);

    auto second = keyboard.open("", {});
    Input::current().typeText("42");
    press(*runtime, Key::Return);
    EXPECT_EQ(second->status(), KeyboardStatus::Done);
    EXPECT_EQ(second->text(), "42");
    Keyboard::setCurrent(nullptr);
}
