#include "platform/keyboard.h"

#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "engine/window.h"

#include <SDL.h>

namespace engine {

namespace {

Keyboard* g_current = nullptr;

long long currentFrame() {
    Runtime* runtime = Runtime::current();
    return runtime ? runtime->frameCount() : -1;
}

// Number of bytes of the UTF-8 sequence that starts with this byte (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The runtime side of the desktop keyboard: reads the frame's input and draws the entry line.
class KeyboardOverlay : public Behaviour {
public:
    DesktopKeyboard* keyboard = nullptr;
    void Update() override {
        if (keyboard) keyboard->poll(Input::current());
    }
    void OnGUI() override {
        if (keyboard) keyboard->draw();
    }
};

}  // namespace

Keyboard::~Keyboard() {
    if (g_current == this) g_current = nullptr;
}

Keyboard& Keyboard::current() {
    if (g_current) return *g_current;
    static DesktopKeyboard shared;
    return shared;
}

void Keyboard::setCurrent(Keyboard* keyboard) { g_current = keyboard; }

bool Keyboard::takesKeys() {
    Keyboard& k = current();
    if (k.isOpen()) return true;
    return k.closedFrame_ >= 0 && k.closedFrame_ == currentFrame();
}

std::shared_ptr<KeyboardEntry> Keyboard::open(const std::string& text, const KeyboardHints& hints) {
    if (isOpen()) close(KeyboardStatus::Canceled);
    entry_ = std::make_shared<KeyboardEntry>();
    entry_->hints_ = hints;
    setEntryText(text);
    opened();
    return entry_;
}

void Keyboard::close(KeyboardStatus status) {
    if (!isOpen()) return;
    entry_->status_ = status == KeyboardStatus::Visible ? KeyboardStatus::Canceled : status;
    closedFrame_ = currentFrame();
    closed();
}

void Keyboard::setEntryText(const std::string& text) {
    if (!entry_) return;
    std::string value = text;
    const int limit = entry_->hints_.maxCharacters;
    if (limit > 0) {
        // Cut at whole characters.
        std::size_t at = 0;
        int count = 0;
        while (at < value.size() && count < limit) {
            at += sequenceLength(static_cast<unsigned char>(value[at]));
            ++count;
        }
        if (at < value.size()) value.resize(at);
    }
    entry_->text_ = value;
}

// ---- desktop ----------------------------------------------------------------------------------

DesktopKeyboard::~DesktopKeyboard() {
    if (SceneObject* obj = overlay_.get()) {
        if (KeyboardOverlay* overlay = obj->getComponent<KeyboardOverlay>()) overlay->keyboard = nullptr;
    }
}

std::string DesktopKeyboard::filter(const std::string& typed, KeyboardHints::Type type) {
    std::string out;
    for (char c : typed) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) continue;
        if (type == KeyboardHints::Type::NumbersOnly && !(c >= '0' && c <= '9') && c != '-') continue;
        out.push_back(c);
    }
    return out;
}

void DesktopKeyboard::poll(const Input& input) {
    if (!isOpen()) return;
    std::string text = entry_->text();
    if (input.keyDown(Key::Backspace) && !text.empty()) {
        // Remove the last whole character.
        std::size_t at = text.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        text.resize(at);
    }
    text += filter(input.textTyped(), entry_->hints().type);
    setEntryText(text);
    if (input.keyDownRaw(Key::Return)) close(KeyboardStatus::Done);
    else if (input.keyDownRaw(Key::Escape)) close(KeyboardStatus::Canceled);
}

void DesktopKeyboard::draw() const {
    if (!isOpen()) return;
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float size = 20;
    const std::string& text = entry_->text();
    Label line;
    line.rect = Rect{10, height * 0.35f, width - 20, size * 1.5f};
    line.text = (text.empty() && !entry_->hints().placeholder.empty() ? entry_->hints().placeholder : text) + "_";
    line.fontSize = size;
    line.align = Label::Align::Center;
    RenderSystem::label(line);
    Label hint;
    hint.rect = Rect{10, height * 0.35f + size * 1.6f, width - 20, 16};
    hint.text = "Enter = done, Esc = cancel";
    hint.fontSize = 12;
    hint.color = Color{0.8f, 0.8f, 0.8f, 1};
    hint.align = Label::Align::Center;
    RenderSystem::label(hint);
}

// Without a window of its own the keyboard still switches SDL's text input when a video driver
// runs, so the shared keyboard works in the windowed game.
void DesktopKeyboard::opened() {
    Input::current().setKeysCaptured(true);
    if (window_) window_->startTextInput();
    else if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    Runtime* runtime = Runtime::current();
    if (!runtime) return;
    SceneObject* obj = overlay_.get();
    if (!obj) {
        obj = runtime->createObject("KeyboardOverlay");
        obj->setKeepAcrossLoads(true);
        obj->addComponent<KeyboardOverlay>()->keyboard = this;
        overlay_ = obj;
    }
    obj->setActive(true);
}

void DesktopKeyboard::closed() {
    Input::current().setKeysCaptured(false);
    if (window_) window_->stopTextInput();
    else if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    if (SceneObject* obj = overlay_.get()) obj->setActive(false);
}

// ---- scripted -----------------------------------------------------------------------------------

void ScriptedKeyboard::opened() {
    openedText_ = entry_->text();
    openedHints_ = entry_->hints();
    ++openCount_;
}

}  // namespace engine
