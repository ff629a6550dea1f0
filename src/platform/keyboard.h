#pragma once
// The on-screen keyboard stand-in: text entry for edit boxes and the name entry. One keyboard is
// current for the run; one entry is open on it at a time (opening another cancels the first).
// An owner opens an entry, polls its text and status each frame and lets it go when it is done.
//
// DesktopKeyboard takes SDL text input through engine::Input, draws its own entry line with the
// immediate labels (the owner's label is usually blanked while editing) and ends the entry on
// Enter (done) or Escape (cancelled); both keys are taken by the keyboard while it is open, so back
// key handlers ask Keyboard::takesKeys() first. ScriptedKeyboard is driven by tests.
#include "engine/input.h"
#include "engine/object.h"

#include <memory>
#include <string>

namespace engine {

class Window;

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

struct KeyboardHints {
    enum class Type { Default, LettersAndNumbers, LettersOnly, NumbersOnly };
    Type type = Type::Default;
    int maxCharacters = 0;  // 0 or less: no limit
    std::string placeholder;
};

// One open entry. Its final status stays until the owner lets the entry go.
class KeyboardEntry {
public:
    const std::string& text() const { return text_; }
    KeyboardStatus status() const { return status_; }
    bool active() const { return status_ == KeyboardStatus::Visible; }
    const KeyboardHints& hints() const { return hints_; }

private:
    friend class Keyboard;
    std::string text_;
    KeyboardStatus status_ = KeyboardStatus::Visible;
    KeyboardHints hints_;
};

class Keyboard {
public:
    virtual ~Keyboard();

    // The keyboard in use: the one set last, else a shared desktop keyboard without a window.
    static Keyboard& current();
    // Null goes back to the shared desktop keyboard. The caller keeps ownership.
    static void setCurrent(Keyboard* keyboard);
    // True while an entry is open on the current keyboard, and in the frame it ended: Enter and
    // Escape belong to the keyboard then.
    static bool takesKeys();

    // Opens an entry with a starting text; an entry still open is cancelled first.
    std::shared_ptr<KeyboardEntry> open(const std::string& text, const KeyboardHints& hints = {});
    // Ends the open entry (if any) with the status.
    void close(KeyboardStatus status = KeyboardStatus::Canceled);
    bool isOpen() const { return entry_ && entry_->active(); }
    // The open entry, or null.
    KeyboardEntry* entry() const { return isOpen() ? entry_.get() : nullptr; }

protected:
    // The entry's text after the character filter and the length limit.
    void setEntryText(const std::string& text);
    virtual void opened() {}
    virtual void closed() {}

    std::shared_ptr<KeyboardEntry> entry_;
    long long closedFrame_ = -1;  // the runtime frame in which the last entry ended
};

// SDL text input. Needs the runtime's frame loop: an overlay object (kept across scene loads)
// reads the typed text and keys each frame and draws the entry line.
class DesktopKeyboard : public Keyboard {
public:
    // Without a window SDL's text input is switched directly when video is up (tests feed text
    // through engine::Input::typeText).
    explicit DesktopKeyboard(Window* window = nullptr) : window_(window) {}
    ~DesktopKeyboard() override;

    // One frame of input: typed text, Backspace, Enter (done) and Escape (cancelled).
    void poll(const Input& input);
    // The entry line, caret and a hint, as immediate labels.
    void draw() const;

    // Printable ASCII only (the bitmap fonts draw nothing else); digits and "-" for NumbersOnly.
    static std::string filter(const std::string& typed, KeyboardHints::Type type);

private:
    void opened() override;
    void closed() override;

    Window* window_;
    Ref<SceneObject> overlay_;  // polls and draws while an entry is open
};

// Tests drive this one: the entry changes only through setText and finish.
class ScriptedKeyboard : public Keyboard {
public:
    void setText(const std::string& text) { setEntryText(text); }
    void finish(KeyboardStatus status) { close(status); }

    // What the last entry was opened with, and how many were opened.
    const std::string& openedText() const { return openedText_; }
    const KeyboardHints& openedHints() const { return openedHints_; }
    int openCount() const { return openCount_; }

private:
    void opened() override;

    std::string openedText_;
    KeyboardHints openedHints_;
    int openCount_ = 0;
};

}  // namespace engine
