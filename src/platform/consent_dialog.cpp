/*
 * Draws a modal consent question over the game and hands the player's choice to one callback.
 * present() builds a single overlay object on first use, stores the callback in its component and
 * activates it; activation captures the input, and each Update looks for a choice. The first
 * choice deactivates the object, which releases the input, and then runs the callback. Drawing and
 * hit testing use the same rectangles, worked out anew from the current screen size.
 */
#include "platform/consent_dialog.h"

#include "engine/input.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <algorithm>

namespace engine {

namespace {

// Laid out on a 540 x 960 design and scaled to fit the screen.
float scale() {
    // The tighter side decides: 1920 x 1080 gives min(3.56, 1.125) = 1.125. Below 0.5 the layout
    // stops shrinking.
    return std::max(0.5f, std::min(static_cast<float>(Screen::width()) / 540.0f, static_cast<float>(Screen::height()) / 960.0f));
}

Rect panel() {
    const float s = scale();
    const float w = 480 * s, h = 330 * s;
    return Rect{(static_cast<float>(Screen::width()) - w) * 0.5f, (static_cast<float>(Screen::height()) - h) * 0.5f, w, h};
}

Rect button(int column) {
    const float s = scale();
    const Rect p = panel();
    const float w = 190 * s, h = 64 * s, gap = 40 * s;
    // The pair of buttons is centred in the panel. At scale 1 on 540 x 960 the panel starts at x =
    // 30, so column 0 is at 30 + (480 - 420) / 2 = 60 and column 1 at 60 + 230 = 290.
    const float left = p.x + (p.width - 2 * w - gap) * 0.5f + static_cast<float>(column) * (w + gap);
    return Rect{left, p.y + p.height - h - 30 * s, w, h};
}

void text(const std::string& value, Rect rect, float size, Color colour, Label::Align align = Label::Align::Center) {
    Label l;
    l.rect = rect;
    l.text = value;
    l.fontSize = size;
    l.color = colour;
    l.align = align;
    RenderSystem::label(l);
}

void box(Rect rect, Color colour) {
    Label l;
    l.rect = rect;
    l.background = colour;
    RenderSystem::label(l);
}

class ConsentDialogOverlay : public Behaviour {
public:
    std::function<void(FormAnswer)> answered;

    void OnEnable() override {
        Input::current().setPointerCaptured(true);
        Input::current().setKeysCaptured(true);
    }
    void OnDisable() override {
        Input::current().setPointerCaptured(false);
        Input::current().setKeysCaptured(false);
    }
    void Update() override {
        const Input& input = Input::current();
        std::optional<FormAnswer> answer;
        for (const Touch& t : input.touchesRaw()) {
            // Only a new touch counts, so a finger already down when the dialog opens chooses
            // nothing. If two touches begin in one frame, the later hit in the list wins.
            if (t.phase != TouchPhase::Began) continue;
            // Touches have their origin at the bottom left; the layout at the top left.
            const Vec2 p{t.position.x, static_cast<float>(Screen::height()) - t.position.y};
            if (ConsentDialog::acceptButton().contains(p)) answer = FormAnswer::accept();
            else if (ConsentDialog::refuseButton().contains(p)) answer = FormAnswer::refuse();
        }
        // A button touched in the same frame takes precedence over Escape.
        if (!answer && input.keyDownRaw(Key::Escape)) answer = FormAnswer::dismiss();
        if (!answer) return;
        // The callback is taken out and the dialog closed before the callback runs, so a callback
        // that calls present() again opens a fresh dialog. Closing afterwards would shut that new
        // one.
        auto done = std::move(answered);
        answered = nullptr;
        object().setActive(false);
        if (done) done(*answer);
    }
    void OnGUI() override {
        const float s = scale();
        box(Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, Color{0, 0, 0, 0.6f});
        const Rect p = panel();
        box(p, Color{0.97f, 0.97f, 0.95f, 1});
        const Color ink{0.12f, 0.14f, 0.18f, 1};
        text("Your privacy", Rect{p.x, p.y + 30 * s, p.width, 40 * s}, 30 * s, ink);
        text("We and our partners use data on this device\n"
             "to show adverts. Personalised adverts need\n"
             "your consent. You can change your choice\n"
             "at any time with Privacy in the settings.",
             Rect{p.x + 24 * s, p.y + 100 * s, p.width - 48 * s, 160 * s}, 16 * s, ink);
        const Rect a = ConsentDialog::acceptButton(), r = ConsentDialog::refuseButton();
        box(a, Color{0.16f, 0.55f, 0.30f, 1});
        box(r, Color{0.45f, 0.47f, 0.52f, 1});
        // At scale 1 the text starts (64 - 16.8) / 2 = 23.6 pixels below the button's top.
        const float size = 24 * s;
        text("Accept", Rect{a.x, a.y + (a.height - size * 0.7f) * 0.5f, a.width, size}, size, Color::white());
        text("Refuse", Rect{r.x, r.y + (r.height - size * 0.7f) * 0.5f, r.width, size}, size, Color::white());
    }
};

Ref<SceneObject> g_overlay;

}  // namespace

Rect ConsentDialog::acceptButton() { return button(0); }
Rect ConsentDialog::refuseButton() { return button(1); }

bool ConsentDialog::isOpen() {
    SceneObject* obj = g_overlay.get();
    return obj && obj->activeSelf();
}

void ConsentDialog::present(std::function<void(FormAnswer)> answered) {
    Runtime* runtime = Runtime::current();
    // With no runtime there is nothing to draw on, so the caller gets a dismissal at once, inside
    // this call.
    if (!runtime) {
        if (answered) answered(FormAnswer::dismiss());
        return;
    }
    SceneObject* obj = g_overlay.get();
    if (!obj) {
        obj = runtime->createObject("ConsentDialog");
        obj->setKeepAcrossLoads(true);
        // Inactive before the component is added, so that the input is captured by setActive(true)
        // below, when the callback is already in place.
        obj->setActive(false);
        obj->addComponent<ConsentDialogOverlay>();
        g_overlay = obj;
    }
    obj->getComponent<ConsentDialogOverlay>()->answered = std::move(answered);
    obj->setActive(true);
}

ConsentPresenter ConsentDialog::presenter() {
    return [](std::function<void(FormAnswer)> answered) { present(std::move(answered)); };
}

}  // namespace engine
