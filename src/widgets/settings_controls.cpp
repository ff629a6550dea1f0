/*
 * Settings widgets that turn touches and messages into a value, show it, and report changes
 * through message lists. Those with a key in m_PlayerPrefVar keep the value as text in the
 * preferences, so the text must parse back to the same state on the next load. Loading mostly
 * waits for the first fixed steps, when the parts a widget draws with are ready; ForceLoad brings
 * it forward. A radio group drives its check boxes through IsChecked, which never calls back into
 * the group. An edit box opens the platform keyboard, polls it in Update and then validates,
 * stores and reports the text in that order.
 */
#include "widgets/settings_controls.h"

#include "core/game.h"
#include "core/game_controller.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/components.h"
#include "engine/message.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/move_animations.h"

#include <algorithm>
#include <cmath>
#include <exception>

// ---- shared helpers ---------------------------------------------------------------------------

namespace {

// Without a running runtime the step is 0, so an animation stands still instead of failing.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// False for an empty key as well as for a key not stored yet. Callers that write a default must
// test for the empty key themselves when the two cases differ.
bool hasPref(const std::string& key) {
    engine::Preferences* prefs = engine::Preferences::current();
    return prefs && !key.empty() && prefs->hasKey(key);
}

// Without a store the result is empty text, the same as for a stored empty string.
std::string getPref(const std::string& key) {
    engine::Preferences* prefs = engine::Preferences::current();
    return prefs ? prefs->getString(key) : std::string();
}

// Stores the text under the key and saves; nothing without a key or a store.
void storePref(const std::string& key, const std::string& value) {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs || key.empty()) return;
    prefs->setString(key, value);
    prefs->save();
}

// Completes CToggle::Store, which writes a value without saving it.
void savePrefs() {
    if (engine::Preferences* prefs = engine::Preferences::current()) prefs->save();
}

// An unset or expired reference is skipped, so optional scene objects need no check by the caller.
void setActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* obj = ref.get()) obj->setActive(active);
}

// Calls a record's method by name on its receiving component alone, with an argument. Records
// without a receiver are skipped; a failing call is logged and the walk goes on.
void callOnReceiver(ComponentMessenger::MessageData& record, const std::string& argument) {
    engine::Component* receiver = record.m_Script.get();
    if (!receiver || !record.m_Enabled) return;
    std::string method = record.m_Method;
    // A valid m_SelectedID overrides m_Method. With two entries in m_Methods, id 1 picks the
    // second, while -1 or 2 falls back to m_Method.
    if (record.m_SelectedID >= 0 && static_cast<std::size_t>(record.m_SelectedID) < record.m_Methods.size())
        method = record.m_Methods[static_cast<std::size_t>(record.m_SelectedID)];
    // typeid on the dereferenced pointer gives the receiver's concrete class, so the targets of
    // the derived component are searched and not those of engine::Component.
    const engine::ClassInfo* info = engine::Registry::find(typeid(*receiver));
    const engine::TargetInfo* target = info ? info->findTarget(method) : nullptr;
    if (!target) return;
    try {
        switch (target->kind) {
            case engine::ArgKind::None: target->invoke(*receiver, {}); break;
            case engine::ArgKind::Text: target->invoke(*receiver, argument); break;
            case engine::ArgKind::Bool: target->invoke(*receiver, Util::ParseBool(argument)); break;
            // A target that takes another kind of argument is left uncalled, without a log entry.
            default: return;
        }
    } catch (const std::exception& e) {
        Util::Log(nullptr, "Message " + method + " failed: " + e.what(), &receiver->object(), Logging::_LogType::Widgets);
    }
}

}  // namespace

namespace {

// Accepts null so that widgets can pass m_Label.get() unchecked and still work without a label.
void showText(CBaseBitmapFont* label, const std::string& text) {
    if (label) label->SetText(text, false);
}

}  // namespace

// ---- CSlider ------------------------------------------------------------------------------------

void CSlider::describe(engine::ClassInfo& info) {
    info.field("m_Axis", &CSlider::m_Axis);
    info.field("m_PlayerPrefVar", &CSlider::m_PlayerPrefVar);
    info.field("m_WholeNumbers", &CSlider::m_WholeNumbers);
    info.field("m_Snap", &CSlider::m_Snap);
    info.field("m_Visible", &CSlider::m_Visible);
    info.field("m_SliderEnabled", &CSlider::m_SliderEnabled);
    info.field("m_ActualValue", &CSlider::m_ActualValue);
    info.field("m_SliderPadding", &CSlider::m_SliderPadding);
    info.field("m_MinMaxValues", &CSlider::m_MinMaxValues);
    info.field("m_SliderBar", &CSlider::m_SliderBar);
    info.field("m_SliderDisc", &CSlider::m_SliderDisc);
    info.field("m_Label", &CSlider::m_Label);
    info.field("m_SliderObjects", &CSlider::m_SliderObjects);
    info.field("m_SliderValues", &CSlider::m_SliderValues);
    info.field("m_OnSliderRules", &CSlider::m_OnSliderRules);
    info.field("m_OnValueChangeMessages", &CSlider::m_OnValueChangeMessages);
    // callOnReceiver finds a method by the text registered here, so changing one of these names
    // cuts off message records that still use the old one.
    info.target("ForceLoad", &CSlider::ForceLoad);
    // SetValue is overloaded; the cast picks the text form, which also stores and redraws.
    info.target("SetValue", static_cast<void (CSlider::*)(std::string)>(&CSlider::SetValue));
    info.target("Show", &CSlider::Show);
    info.target("Enable", &CSlider::Enable);
    info.target("UpdateDoubleClickVar", &CSlider::UpdateDoubleClickVar);
    info.target("ProcessGenericClicks", &CSlider::ProcessGenericClicks);
    info.target("ProcessUpdateMessages", &CSlider::ProcessUpdateMessages);
}

// Remembers the disc's place, whose y Redraw keeps while it moves the disc along x. The counter is
// set again on each enabling, which makes FixedUpdate repeat the load five times. Show and Enable
// then bring the scene objects and the click switch in line with the described fields.
void CSlider::OnEnable() {
    if (CSprite* disc = m_SliderDisc.get()) m_OriginalPosition = disc->transform().localPosition();
    m_InitialiseCounter = 5;
    Show(m_Visible ? "true" : "false");
    Enable(m_SliderEnabled ? "true" : "false");
}

void CSlider::FixedUpdate() {
    if (m_InitialiseCounter <= 0) return;
    CSprite* bar = m_SliderBar.get();
    // The disc's place is derived from the bar's width, so a load step before the bar has quads
    // would put the disc in the wrong spot.
    if (!bar || bar->m_InternalQuadData.m_Quads.empty()) return;  // waits without using a step
    LoadStep();
}

void CSlider::ForceLoad() { LoadStep(); }

// One load step: take the stored number or write the default, force it into range, store the
// result and redraw. With a range of 0 to 10, a stored 12 becomes 10 and is written back as 10.
// Steps after the first normally find the same value and so send no further change messages; they
// only place the disc again.
void CSlider::LoadStep() {
    m_InitialiseCounter -= 1;
    if (!m_PlayerPrefVar.empty()) {
        // A stored value that is no finite number reads as the default and is written back.
        float stored = 0;
        if (hasPref(m_PlayerPrefVar) && engine::parseFloat(getPref(m_PlayerPrefVar), stored) && std::isfinite(stored))
            m_ActualValue = stored;
        else
            storePref(m_PlayerPrefVar, engine::formatNumber(m_ActualValue));
    }
    // std::clamp requires its lower bound not to exceed the upper one, hence the sorting of the
    // two ends.
    m_ActualValue = std::clamp(m_ActualValue, std::min(m_MinMaxValues.x, m_MinMaxValues.y),
                               std::max(m_MinMaxValues.x, m_MinMaxValues.y));
    // Matters for a fractional upper end: with 0 to 9.5, a loaded 9.2 is at least 9 and becomes
    // 9.5. With a whole upper end in an ascending range the clamp has already given the same
    // result.
    if (m_ActualValue >= std::trunc(m_MinMaxValues.y)) m_ActualValue = m_MinMaxValues.y;
    StoreValue();
    Redraw();
}

// The form used by messages takes effect at once: it stores the value and redraws, which reports a
// change. With m_WholeNumbers the fraction is cut towards zero, so 2.9 becomes 2 and -2.9 becomes
// -2.
void CSlider::SetValue(std::string text) {
    float value = Util::ParseFloat(text);
    m_ActualValue = m_WholeNumbers ? std::trunc(value) : value;
    StoreValue();
    Redraw();
}

// Sets the field only; nothing is stored, drawn or reported. On a slider with a key, a later
// LoadStep puts the stored number back over it unless StoreValue has run in between, for instance
// through UpdateDoubleClickVar.
void CSlider::SetValue(float value) { m_ActualValue = m_WholeNumbers ? std::trunc(value) : value; }

// Any text other than "0" or "false", in any letter case, shows the objects; that includes empty
// text.
void CSlider::Show(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool show = !(text == "0" || text == "false");
    for (auto& obj : m_SliderObjects) setActive(obj, show);
}

// Unlike Show, unknown text changes nothing. The switch blocks touches only: SetValue and the load
// steps work on a disabled slider too.
void CSlider::Enable(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "0" || text == "false") m_SliderEnabled = false;
    else if (text == "1" || text == "true") m_SliderEnabled = true;
}

void CSlider::UpdateDoubleClickVar(std::string) { StoreValue(); }

// Every slider with a key sets the shared double-click window from its stored value.
void CSlider::StoreValue() {
    if (m_PlayerPrefVar.empty()) return;
    storePref(m_PlayerPrefVar, engine::formatNumber(m_ActualValue));
    Game* game = Game::Instance();
    if (!game) return;
    const float stored = Util::ParseFloat(getPref(m_PlayerPrefVar));
    // A higher slider value shortens the window: 0 gives 1.25, 50 gives 0.70 and 100 gives 0.15.
    game->m_ClickSettings.m_DoubleClickTimer = 1.25f - 0.011f * stored;
}

// Extents are half sizes, hence the doubling. A missing renderer or one with no width yet falls
// back to the sprite's rendered size. The result can be 0, so a caller must check it before
// dividing by it.
float CSlider::BarWidth() const {
    const CSprite* bar = m_SliderBar.get();
    if (!bar) return 0;
    if (const engine::MeshRenderer* renderer = bar->m_Components.m_Renderer.get()) {
        const float w = renderer->bounds().extents.x * 2;
        if (w > 0) return w;
    }
    return bar->m_InternalQuadData.m_RenderedSize.x;
}

void CSlider::ProcessGenericClicks(bool) {
    if (!m_SliderEnabled) return;
    CSprite* bar = m_SliderBar.get();
    CGame_Controller* controller = CGame_Controller::Instance();
    // The click roots also hear about a lift, when no touch point is current any more; only a held
    // finger moves the disc.
    if (!bar || !controller || !controller->Touch()) return;
    const engine::Vec3 point = controller->m_ConvertedPos[0];
    if (!bar->m_InternalQuadData.IsClickWithinArea(point, m_SliderPadding)) return;
    const float w = BarWidth();
    if (w <= 0) return;
    const float bx = bar->transform().position().x;
    const float min = m_MinMaxValues.x, max = m_MinMaxValues.y;
    // Maps the touch to a value, taking the bar's position as its middle. The + 1 gives each whole
    // number a strip of equal width: with 0 to 10 and a bar 220 wide, each of the 11 numbers gets
    // 20. A touch at the middle gives 11 * 110 / 220 = 5.5, cut to 5. The right end gives 11,
    // which the clamp below brings back to 10, as it does for touches in the padding beyond the
    // ends.
    float value = min + (max + 1 - min) * ((point.x + w / 2 - bx) / w);
    if (m_WholeNumbers) value = std::trunc(value);
    m_ActualValue = std::clamp(value, std::min(min, max), std::max(min, max));
    Redraw();
    StoreValue();
}

// The value cut to a whole number is an index into m_SliderValues, the same lookup Redraw uses for
// the label. With the values 10, 20 and 50, a slider at 1.7 returns 20; at 3 it is past the table
// and returns 3 itself.
float CSlider::GetActualSliderValue() const {
    const long index = static_cast<long>(std::trunc(m_ActualValue));
    if (index >= 0 && static_cast<std::size_t>(index) < m_SliderValues.size())
        return m_SliderValues[static_cast<std::size_t>(index)];
    return m_ActualValue;
}

// Sends the change messages on request, even when the value is the one last reported.
void CSlider::ProcessUpdateMessages() { Util::ProcessMessages(m_OnValueChangeMessages, this); }

void CSlider::Redraw() {
    if (CSprite* disc = m_SliderDisc.get()) {
        const float w = BarWidth();
        const float range = m_MinMaxValues.y - m_MinMaxValues.x;
        // A bar without range has one place for the disc: its left end.
        const float a = m_Snap && range != 0 ? (m_ActualValue - m_MinMaxValues.x) / range : 0.0f;
        // Offsets are measured from the bar's middle. For a bar 200 wide and a range of 0 to 10
        // with m_Snap on, value 0 gives -100, 5 gives 0 and 10 gives 100.
        disc->m_Offset = engine::Vec3{w * a - w / 2, m_OriginalPosition.y, 0};
        disc->UpdateObjectFromInspector(false);
    }
    if (CBaseBitmapFont* label = m_Label.get()) {
        const long index = static_cast<long>(std::trunc(m_ActualValue));
        if (!m_SliderValues.empty() && index >= 0 && static_cast<std::size_t>(index) < m_SliderValues.size())
            showText(label, engine::formatNumber(m_SliderValues[static_cast<std::size_t>(index)]));
        else
            showText(label, engine::formatNumber(m_ActualValue));
    }
    // Compares with the last reported value, so repeated redraws stay silent. m_PreviousValue is
    // updated before the messages go out; a receiver that sets the same value again would
    // otherwise start an endless round of redraws.
    if (m_ActualValue != m_PreviousValue) {
        m_PreviousValue = m_ActualValue;
        Util::ProcessMessages(m_OnValueChangeMessages, this);
    }
}

// ---- CToggleFlip --------------------------------------------------------------------------------

void CToggleFlip::describe(engine::ClassInfo& info) {
    info.field("m_CurrentState", &CToggleFlip::m_CurrentState);
    info.field("m_PlayerPrefVar", &CToggleFlip::m_PlayerPrefVar);
    info.field("m_Disc", &CToggleFlip::m_Disc);
    info.field("m_OnPosition", &CToggleFlip::m_OnPosition);
    info.field("m_OffPosition", &CToggleFlip::m_OffPosition);
    info.field("m_TransformAnimComp", &CToggleFlip::m_TransformAnimComp);
    info.field("m_State", &CToggleFlip::m_State);
    info.field("m_OnToggleOnMessages", &CToggleFlip::m_OnToggleOnMessages);
    info.field("m_OnToggleOffMessages", &CToggleFlip::m_OnToggleOffMessages);
    info.field("m_OnToggleMessages", &CToggleFlip::m_OnToggleMessages);
    info.target("ForceLoad", &CToggleFlip::ForceLoad);
    info.target("Toggle", &CToggleFlip::Toggle);
    info.target("AnimFinished", &CToggleFlip::AnimFinished);
}

// Makes the next fixed step place the disc even when m_InitialPositionUpdate is used up.
void CToggleFlip::OnEnable() { m_Initialised = false; }

// Copies a local position, so disc and marker line up only when their parents share the same
// space. A missing disc or marker leaves everything where it is.
void CToggleFlip::PlaceDisc() {
    engine::SceneObject* disc = m_Disc.get();
    engine::SceneObject* place = (m_CurrentState ? m_OnPosition : m_OffPosition).get();
    if (disc && place) disc->transform().setLocalPosition(place->transform().localPosition());
}

void CToggleFlip::FixedUpdate() {
    // Keeps putting the disc on its marker while the counter lasts, ten more steps after
    // ForceLoad, so later shifts of the marker in that time are followed.
    if (m_Initialised && m_InitialPositionUpdate <= 0) return;
    PlaceDisc();
    m_Initialised = true;
    m_InitialPositionUpdate -= 1;
}

void CToggleFlip::Store(const char* value) { storePref(m_PlayerPrefVar, value); }

// A key without a stored value first gets the current state written, so the read that follows
// returns it. The on or off messages go out on each load, even when the state did not change, to
// bring receivers in line; m_OnToggleMessages is kept for real toggles.
void CToggleFlip::ForceLoad() {
    if (!m_PlayerPrefVar.empty()) {
        if (!hasPref(m_PlayerPrefVar)) Store(m_CurrentState ? "1" : "0");
        m_CurrentState = Util::ParseBool(getPref(m_PlayerPrefVar));
    }
    Util::ProcessMessages(m_CurrentState ? m_OnToggleOnMessages : m_OnToggleOffMessages, this);
    PlaceDisc();
    m_InitialPositionUpdate = 10;
}

void CToggleFlip::Toggle() {
    CMoveToTargetAnimation* anim = m_TransformAnimComp.get();
    if (anim && !anim->m_Finished) return;  // a new toggle waits for the disc
    if (m_CurrentState) {
        // The state flips before the messages, so a receiver that asks the toggle sees the new
        // state.
        m_CurrentState = false;
        m_State = _State::AnimatingOff;
        Util::ProcessMessages(m_OnToggleOffMessages, this);
        if (anim) anim->m_TargetPosition = m_OffPosition;
        Store("0");
    } else {
        m_CurrentState = true;
        m_State = _State::AnimatingOn;
        Util::ProcessMessages(m_OnToggleOnMessages, this);
        Store("1");
        if (anim) anim->m_TargetPosition = m_OnPosition;
    }
    // Play comes after both branches because it needs the m_TargetPosition they set.
    if (anim) anim->Play("");
    // Sent last, when the new value is already stored, so these receivers can read it from the
    // preferences.
    Util::ProcessMessages(m_OnToggleMessages, this);
}

// ---- CToggle ------------------------------------------------------------------------------------

void CToggle::describe(engine::ClassInfo& info) {
    info.field("m_State", &CToggle::m_State);
    info.field("m_Speed", &CToggle::m_Speed);
    info.field("m_OnPoint", &CToggle::m_OnPoint);
    info.field("m_OffPoint", &CToggle::m_OffPoint);
    info.field("m_Toggle", &CToggle::m_Toggle);
    info.field("m_PlayerPrefVar", &CToggle::m_PlayerPrefVar);
    info.field("m_OnToggleOnMesages", &CToggle::m_OnToggleOnMesages);
    info.field("m_OnToggleOffMesages", &CToggle::m_OnToggleOffMesages);
    info.target("Toggle", &CToggle::Toggle);
    info.target("Set", &CToggle::Set);
}

// Writes without saving; the callers follow up with savePrefs once their other work is done.
void CToggle::Store(const char* value) {
    if (engine::Preferences* prefs = engine::Preferences::current(); prefs && !m_PlayerPrefVar.empty())
        prefs->setString(m_PlayerPrefVar, value);
}

void CToggle::PlaceKnob(engine::Vec3 world) {
    if (engine::SceneObject* knob = m_Toggle.get()) knob->transform().setPosition(world);
}

// An unset reference yields the origin, which keeps the position arithmetic of the callers free of
// null checks.
static engine::Vec3 worldOf(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* obj = ref.get();
    return obj ? obj->transform().position() : engine::Vec3{};
}

void CToggle::OnEnable() {
    if (hasPref(m_PlayerPrefVar)) {
        // Any stored text other than "0" counts as on, including empty text.
        m_State = getPref(m_PlayerPrefVar) == "0" ? _State::Off : _State::On;
        Set("");
    } else {
        Store(m_State == _State::On ? "1" : "0");
        PlaceKnob(m_State == _State::On ? worldOf(m_OffPoint) : worldOf(m_OnPoint));
        Set("");
        savePrefs();
    }
    // Points from the on place to the off place, which fixes the meaning of m_InternalTimer: 0 is
    // on, 1 is off. It is measured on enabling only, so markers moved apart later need a new
    // enabling.
    m_OnOffDirection = worldOf(m_OffPoint) - worldOf(m_OnPoint);
}

// Settles the toggle in a resting state: messages, knob, stored value and the one visible marker.
// During an animation it does nothing. Toggle has already sent the same list when the movement
// began, so receivers hear it again on arrival and must tolerate repeats.
void CToggle::Set(std::string) {
    if (m_State == _State::Off) {
        Util::ProcessMessages(m_OnToggleOffMesages, this);
        if (m_Toggle) PlaceKnob(worldOf(m_OffPoint));
        Store("0");
    } else if (m_State == _State::On) {
        Util::ProcessMessages(m_OnToggleOnMesages, this);
        if (m_Toggle) PlaceKnob(worldOf(m_OnPoint));
        Store("1");
    } else {
        return;
    }
    savePrefs();
    setActive(m_OnPoint, m_State == _State::On);
    setActive(m_OffPoint, m_State == _State::Off);
}

// Starts the movement and announces and stores the new state at once; FixedUpdate finishes it. A
// call during an animation is ignored.
void CToggle::Toggle(std::string) {
    if (m_State == _State::Off) {
        // Starts at the off end, since 1 stands for off; FixedUpdate counts down to 0 from here.
        m_InternalTimer = 1;
        m_State = _State::AnimatingOn;
        Util::ProcessMessages(m_OnToggleOnMesages, this);
        Store("1");
    } else if (m_State == _State::On) {
        m_InternalTimer = 0;
        m_State = _State::AnimatingOff;
        Util::ProcessMessages(m_OnToggleOffMesages, this);
        Store("0");
    } else {
        return;
    }
    savePrefs();
}

void CToggle::FixedUpdate() {
    // Noted before the state can change, so the step that ends the movement still places the knob,
    // with the timer clamped to exactly 0 or 1.
    const bool animating = m_State == _State::AnimatingOff || m_State == _State::AnimatingOn;
    if (m_State == _State::AnimatingOff) {
        // m_Speed is the share of the way covered per second: speed 2 with a step of 0.02 adds
        // 0.04, about 25 steps for the whole way.
        m_InternalTimer = std::clamp(m_InternalTimer + stepTime() * m_Speed, 0.0f, 1.0f);
        if (m_InternalTimer >= 1) {
            m_State = _State::Off;
            Set("");
        }
    } else if (m_State == _State::AnimatingOn) {
        m_InternalTimer = std::clamp(m_InternalTimer - stepTime() * m_Speed, 0.0f, 1.0f);
        if (m_InternalTimer <= 0) {
            m_State = _State::On;
            Set("");
        }
    }
    if (animating) PlaceKnob(worldOf(m_OnPoint) + m_OnOffDirection * m_InternalTimer);
    // Applies the resting state again for a number of steps. The counter also runs down during an
    // animation, when Set returns without doing anything.
    if (m_SetCounter > 0) {
        --m_SetCounter;
        Set("");
    }
}

// ---- CCheckBox and CRadioButton -----------------------------------------------------------------

void CCheckBox::describe(engine::ClassInfo& info) {
    info.field("m_Tick", &CCheckBox::m_Tick);
    info.field("m_RadioButtonComp", &CCheckBox::m_RadioButtonComp);
    info.field("m_PlayerPrefVar", &CCheckBox::m_PlayerPrefVar);
    info.field("m_InitialValue", &CCheckBox::m_InitialValue);
    info.field("m_OnCheckedMessages", &CCheckBox::m_OnCheckedMessages);
    info.field("m_OnUnCheckedMessages", &CCheckBox::m_OnUnCheckedMessages);
    info.field("m_OnToggleMessages", &CCheckBox::m_OnToggleMessages);
    info.target("Toggle", &CCheckBox::Toggle);
    info.target("SetToggle", &CCheckBox::SetToggle);
}

void CCheckBox::FixedUpdate() {
    if (!m_Initialised) Load();
}

void CCheckBox::Load() {
    // Set first, so that a receiver of Redraw's messages that calls ForceLoad does not start a
    // second load.
    m_Initialised = true;
    if (hasPref(m_PlayerPrefVar)) {
        const std::string stored = getPref(m_PlayerPrefVar);
        // Only "1" and "0" are accepted; other stored text keeps m_InitialValue, which Redraw then
        // writes over it.
        if (stored == "1") m_InitialValue = true;
        else if (stored == "0") m_InitialValue = false;
    } else if (!m_PlayerPrefVar.empty()) {
        storePref(m_PlayerPrefVar, m_InitialValue ? "1" : "0");
    }
    Redraw();
}

// Shows the state, stores it and reports it. All of this hangs on the tick object: without one the
// method returns before storing or sending.
void CCheckBox::Redraw() {
    engine::SceneObject* tick = m_Tick.get();
    if (!tick) return;
    tick->setActive(m_InitialValue);
    const std::string state = m_InitialValue ? "1" : "0";
    storePref(m_PlayerPrefVar, state);
    // Receivers in both lists are called directly with "1" or "0", so one listed under either can
    // follow both states. After that only the list matching the state is sent in the ordinary way.
    for (auto& record : m_OnCheckedMessages) callOnReceiver(record, state);
    for (auto& record : m_OnUnCheckedMessages) callOnReceiver(record, state);
    Util::ProcessMessages(m_InitialValue ? m_OnCheckedMessages : m_OnUnCheckedMessages, this);
}

void CCheckBox::Toggle() {
    m_InitialValue = !m_InitialValue;
    // In a group, CheckAndSelect ticks this box again whatever the flip gave. Clicking the ticked
    // box makes it false here and true again there, so a group cannot be emptied by a click.
    if (CRadioButton* group = m_RadioButtonComp.get()) group->CheckAndSelect(this);
    Redraw();
    // Read after the group had its say, so user data and messages carry the final state.
    const std::string state = m_InitialValue ? "1" : "0";
    // The user data mirrors the box only when the box has a key of its own.
    if (CMetaData* store = CMetaData::Instance(); store && !m_PlayerPrefVar.empty())
        store->SetUserDataKeyValue(m_PlayerPrefVar, state, true);
    Util::ProcessMessages(m_OnToggleMessages, state);
}

// Leaves out two things Toggle does: it writes no user data and sends no m_OnToggleMessages.
void CCheckBox::SetToggle(std::string text) {
    m_InitialValue = Util::ParseBool(text);
    if (CRadioButton* group = m_RadioButtonComp.get()) group->CheckAndSelect(this);
    Redraw();
}

// A setter despite its name. It does not consult the group, which is what lets CheckAndSelect call
// it without recursion.
void CCheckBox::IsChecked(bool checked) {
    m_InitialValue = checked;
    Redraw();
}

// Loads at most once, however often it is called; the toggle messages can be sent each time.
void CCheckBox::ForceLoad(bool processMessages) {
    if (!m_Initialised) Load();
    if (processMessages) Util::ProcessMessages(m_OnToggleMessages, this);
}

// With false, the choice of list follows the stored text and not m_InitialValue. Without a key, or
// with text other than "1" or "0", nothing is sent.
void CCheckBox::ProcessMessages(bool toggleMessages) {
    if (toggleMessages) {
        Util::ProcessMessages(m_OnToggleMessages, this);
        return;
    }
    if (m_PlayerPrefVar.empty()) return;
    const std::string stored = getPref(m_PlayerPrefVar);
    if (stored == "1") Util::ProcessMessages(m_OnCheckedMessages, this);
    else if (stored == "0") Util::ProcessMessages(m_OnUnCheckedMessages, this);
}

void CRadioButton::describe(engine::ClassInfo& info) { info.field("m_CheckBoxArray", &CRadioButton::m_CheckBoxArray); }

// Clears every box in the array, the chosen one included, before ticking the chosen one. Each call
// redraws, so a chosen box that is in the array reports unticked and then ticked. Null just clears
// the group.
void CRadioButton::CheckAndSelect(CCheckBox* checkBox) {
    for (auto& ref : m_CheckBoxArray)
        if (CCheckBox* box = ref.get()) box->IsChecked(false);
    if (checkBox) checkBox->IsChecked(true);
}

// ---- CEditBox -----------------------------------------------------------------------------------

void CBaseUIComponent::describe(engine::ClassInfo& info) { info.field("m_IsFocus", &CBaseUIComponent::m_IsFocus); }

void CEditBox::CTextSettings::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CTextSettings::m_Type);
    info.field("m_Text", &CTextSettings::m_Text);
    info.field("m_MinMaxValues", &CTextSettings::m_MinMaxValues);
}

void CEditBox::describe(engine::ClassInfo& info) {
    info.field("m_ClearEdit", &CEditBox::m_ClearEdit);
    info.field("m_ClearOnFinish", &CEditBox::m_ClearOnFinish);
    info.field("m_UnfocusOnReturn", &CEditBox::m_UnfocusOnReturn);
    info.field("m_OnErrorDefaultValue", &CEditBox::m_OnErrorDefaultValue);
    info.field("m_MaxCharacters", &CEditBox::m_MaxCharacters);
    info.field("m_BackSpaceClickTimer", &CEditBox::m_BackSpaceClickTimer);
    info.field("m_DefaultClickTimer", &CEditBox::m_DefaultClickTimer);
    info.field("m_SetTextOnInitialise", &CEditBox::m_SetTextOnInitialise);
    info.field("m_PlayerPrefVar", &CEditBox::m_PlayerPrefVar);
    info.field("m_Label", &CEditBox::m_Label);
    info.field("m_TextSettings", &CEditBox::m_TextSettings);
    info.field("m_OnEditMessages", &CEditBox::m_OnEditMessages);
    info.field("m_OnFinishMessages", &CEditBox::m_OnFinishMessages);
    info.field("m_OnEmptyFinishStringMessages", &CEditBox::m_OnEmptyFinishStringMessages);
    info.target("Edit", &CEditBox::Edit);
    info.target("ClearEditBox", &CEditBox::ClearEditBox);
    info.target("SetText", &CEditBox::SetText);
    info.target("ForceOnFinishMessagesMessages", &CEditBox::ForceOnFinishMessagesMessages);
    info.target("ForceLoad", &CEditBox::ForceLoad);
}

void CEditBox::FixedUpdate() {
    if (!m_Initialised) Load();
}

void CEditBox::ForceLoad() {
    if (!m_Initialised) Load();
}

// A first load writes the described text as the stored value and then reads it back, so both cases
// continue with the stored text.
void CEditBox::Load() {
    m_Initialised = true;
    if (!m_PlayerPrefVar.empty()) {
        if (!hasPref(m_PlayerPrefVar)) storePref(m_PlayerPrefVar, m_TextSettings.m_Text);
        m_TextSettings.m_Text = getPref(m_PlayerPrefVar);
    }
    if (m_SetTextOnInitialise) showText(m_Label.get(), m_TextSettings.m_Text);
}

void CEditBox::Edit() {
    m_IsFocus = true;
    if (CBaseBitmapFont* label = m_Label.get()) {
        // Kept for ForceOnFinishMessagesMessages, which goes back to it when a number cannot be
        // read. It has to be copied before the label's text is cleared below.
        m_OriginalText = label->m_Settings.m_DefaultText;
        if (m_ClearEdit) showText(label, " ");
        label->m_Settings.m_DefaultText.clear();
        m_TextSettings.m_Text.clear();
    }
    engine::KeyboardHints hints;
    // NumbersOnly is matched by name; the other types are cast, so their numbers must stay equal
    // in both enums.
    hints.type = m_TextSettings.m_Type == _Type::NumbersOnly ? engine::KeyboardHints::Type::NumbersOnly
                                                               : static_cast<engine::KeyboardHints::Type>(m_TextSettings.m_Type);
    hints.maxCharacters = m_MaxCharacters;
    m_Keyboard = engine::Keyboard::current().open(m_TextSettings.m_Text, hints);
    Util::ProcessMessages(m_OnEditMessages, this);
}

void CEditBox::Update() {
    if (!m_IsFocus || !m_Keyboard) return;
    if (m_Keyboard->status() != engine::KeyboardStatus::Done) return;
    // Focus and keyboard are released before the finish messages. A receiver may call Edit again
    // at once, and a later reset would throw away the keyboard it had just opened.
    m_IsFocus = false;
    m_TextSettings.m_Text = m_Keyboard->text();
    m_Keyboard.reset();
    showText(m_Label.get(), m_TextSettings.m_Text);
    ForceOnFinishMessagesMessages();
}

// Checks, stores and reports the entered text. In a numbers-only box with limits 1 to 99, "150"
// becomes "99", while text that is no whole number gives way to the text from before the edit.
void CEditBox::ForceOnFinishMessagesMessages() {
    CBaseBitmapFont* label = m_Label.get();
    bool failed = false;
    if (m_TextSettings.m_Type == _Type::NumbersOnly) {
        int number = 0;
        if (!engine::parseInt(m_TextSettings.m_Text, number)) {
            failed = true;  // only a numbers-only box must hold a whole number
        } else {
            const int original = number;
            if (m_TextSettings.m_MinMaxValues.x > static_cast<float>(number))
                number = static_cast<int>(m_TextSettings.m_MinMaxValues.x);
            if (m_TextSettings.m_MinMaxValues.y < static_cast<float>(number))
                number = static_cast<int>(m_TextSettings.m_MinMaxValues.y);
            // The text is rewritten only when a limit changed the number, so a number within the
            // limits keeps the form it was typed in.
            if (number != original) {
                m_TextSettings.m_Text = engine::formatNumber(number);
                showText(label, m_TextSettings.m_Text);
            }
        }
    }
    // Blanks the label before the failure branch, so a restored text still ends up visible.
    if (m_ClearOnFinish && label) label->Text(" ", true);
    if (failed) {
        m_TextSettings.m_Text = m_OriginalText;
        showText(label, m_TextSettings.m_Text);
    }
    // Only the finish list receives the text as argument; the list for empty input keeps the
    // arguments it was set up with.
    for (auto& record : m_OnFinishMessages) record.m_Arguments = m_TextSettings.m_Text;
    // Stored before the messages, so receivers can already read the new text from the preferences.
    storePref(m_PlayerPrefVar, m_TextSettings.m_Text);
    Util::ProcessMessages(m_TextSettings.m_Text.empty() ? m_OnEmptyFinishStringMessages : m_OnFinishMessages, this);
}

// Takes the text as it is: no number check, no limits and no finish messages.
void CEditBox::SetText(std::string text) {
    m_TextSettings.m_Text = text;
    showText(m_Label.get(), text);
    storePref(m_PlayerPrefVar, text);
}

// Blanks the display only; m_TextSettings.m_Text and the stored value stay.
void CEditBox::ClearEditBox() { showText(m_Label.get(), " "); }

ENGINE_COMPONENT(CSlider, void)
ENGINE_COMPONENT(CToggleFlip, void)
ENGINE_COMPONENT(CToggle, void)
ENGINE_COMPONENT(CCheckBox, void)
ENGINE_COMPONENT(CRadioButton, void)
ENGINE_COMPONENT(CBaseUIComponent, void)
ENGINE_COMPONENT(CEditBox, CBaseUIComponent)
ENGINE_RECORD_NAMED(CEditBox::CTextSettings, "CEditBox.CTextSettings")
