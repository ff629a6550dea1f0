/*
 * Scene components that draw a value as a picture: a disc made of two turning halves, a resizable
 * bar, a marker sliding along a bar, and a rotating dial, plus a named item list and a demo that
 * drives the marker and the dial. Each drawing component keeps its current value in a field;
 * setters and text message targets change that field, and FixedUpdate turns it into rotation, size
 * or position. The disc and the bar also count their value down by the step time and send messages
 * when a limit is reached. Several scale factors are cached, so a change of maximum has to go
 * through the code that recomputes them.
 */
#include "widgets/timers_bars.h"

#include "core/util.h"
#include "graphics/atlas_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/widget_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The sprite reference may be empty, so any part of a widget drawn through here is optional.
void show(const engine::Ref<CSprite>& sprite, bool visible) {
    if (CSprite* s = sprite.get()) s->object().setActive(visible);
}

void turn(const engine::Ref<CSprite>& sprite, float degrees) {
    if (CSprite* s = sprite.get()) s->SetRotation(degrees);
}

// The i-th ":"-field of an item as a number; a missing or malformed field fails the call.
float field(const std::vector<std::string>& parts, std::size_t i, const std::string& item) {
    // Field 0 is the keyword, so "values:3:10" needs three parts. The throw leaves ResetTimer in
    // the middle of its list: items before the bad one have already been applied.
    if (parts.size() <= i) throw ParseError("\"" + item + "\" has too few \":\" fields");
    return Util::ParseFloat(parts[i]);
}

}  // namespace

// ---- CDiscTimer ---------------------------------------------------------------------------------

void CDiscTimer::CTimerSettings::describe(engine::ClassInfo& info) {
    info.field("m_Enabled", &CTimerSettings::m_Enabled);
    info.field("m_Paused", &CTimerSettings::m_Paused);
    // m_Time is the full time and m_InternalTime what is left of it; their ratio is the visible
    // share of the disc.
    info.field("m_Time", &CTimerSettings::m_Time);
    info.field("m_InternalTime", &CTimerSettings::m_InternalTime);
}

// m_RotateDiv and m_ForceUpdate are not registered as fields. ResetTimer, called from OnEnable,
// computes m_RotateDiv before the first step needs it.
void CDiscTimer::describe(engine::ClassInfo& info) {
    using D = CDiscTimer;
    info.field("m_AutoUpdate", &D::m_AutoUpdate);
    info.field("m_TimerSettings", &D::m_TimerSettings);
    info.field("m_LeftBar", &D::m_LeftBar);
    info.field("m_RightBar", &D::m_RightBar);
    info.field("m_Overlay", &D::m_Overlay);
    info.field("m_ValueLabel", &D::m_ValueLabel);
    info.field("m_OnEnableMessages", &D::m_OnEnableMessages);
    info.field("m_OnFinishMessages", &D::m_OnFinishMessages);
    info.target("ResetTimer", &D::ResetTimer);
    // The cast picks the text overload; without it the address of an overloaded method would be
    // ambiguous.
    info.target("SetTime", static_cast<void (D::*)(std::string)>(&D::SetTime));
    info.target("Paused", static_cast<void (D::*)(std::string)>(&D::Paused));
    info.target("StartTimer", &D::StartTimer);
    info.target("Restart", &D::Restart);
    info.target("HideOverlayBars", &D::HideOverlayBars);
}

// The bar below has a nested CTimerSettings too, so the registered name carries the outer class to
// keep the two records apart.
ENGINE_RECORD_NAMED(CDiscTimer::CTimerSettings, "CDiscTimer.CTimerSettings")
ENGINE_COMPONENT(CDiscTimer, void)

void CDiscTimer::ResetTimer(std::string text) {
    // Refills the timer, then applies a comma-separated list of options from left to right, so
    // later items work on what earlier ones have set. An empty text is a plain refill. Nothing
    // here starts the timer or lifts a pause.
    CTimerSettings& t = m_TimerSettings;
    t.m_InternalTime = t.m_Time;
    bool showOverlays = false;
    for (const std::string& item : Util::Split(Util::ToLower(text), ',')) {
        if (item == "disabled") t.m_Enabled = false;
        if (item.find("values") != std::string::npos) {
            const auto parts = Util::Split(item, ':');
            // "values:3:10" means 3 left of 10. The fields are read before the clamp so that the
            // new full time is the upper bound.
            t.m_InternalTime = field(parts, 1, item);
            t.m_Time = field(parts, 2, item);
            // std::clamp needs an upper bound no lower than the lower one, so a negative full time
            // is raised to 0 for the bound.
            t.m_InternalTime = std::clamp(t.m_InternalTime, 0.0f, std::max(0.0f, t.m_Time));
            // Makes the next Step draw once even if the timer is stopped or paused.
            m_ForceUpdate = true;
        }
        if (item.find("maxtime") != std::string::npos) {
            // Only the full time changes; the time left keeps the old full time set at the top.
            // With an old time of 10, "maxtime:20" leaves 10 of 20, half a disc.
            t.m_Time = field(Util::Split(item, ':'), 1, item);
            m_ForceUpdate = true;
        }
        if (item.find("initialvalue") != std::string::npos) {
            // Clamped to the full time known at this point, so "maxtime" has to come first:
            // "maxtime:20,initialvalue:5" gives 5 of 20, while the reverse order with an old full
            // time of 3 would cut the 5 down to 3.
            t.m_InternalTime = std::clamp(field(Util::Split(item, ':'), 1, item), 0.0f, std::max(0.0f, t.m_Time));
            m_ForceUpdate = true;
        }
        if (item == "showoverlays") {
            show(m_Overlay, true);
            showOverlays = true;
        }
    }
    // A zero full time would turn the halves by an infinite angle; it shows an empty disc.
    m_RotateDiv = t.m_Time > 0 ? 360.0f / t.m_Time : 0.0f;
    show(m_LeftBar, true);
    show(m_RightBar, true);
    // The overlay stays visible only on request, and only until the next drawing Step picks its
    // state from the time left.
    if (!showOverlays) show(m_Overlay, false);
}

// Sets a new full time and refills to it; whether the timer runs is left unchanged.
void CDiscTimer::SetTime(std::string text) {
    m_TimerSettings.m_Time = Util::ParseFloat(text);
    ResetTimer("");
}

void CDiscTimer::SetTime(float time, bool enabled) {
    m_TimerSettings.m_Time = time;
    m_TimerSettings.m_Enabled = enabled;
    ResetTimer(enabled ? "" : "disabled");
}

// Pausing is separate from m_Enabled: StartTimer, Restart and ResetTimer do not clear it, so a
// paused timer stays paused until this is called with a false value.
void CDiscTimer::Paused(std::string text) { m_TimerSettings.m_Paused = Util::ParseBool(text); }
void CDiscTimer::StartTimer() { m_TimerSettings.m_Enabled = true; }
void CDiscTimer::HideOverlayBars() { show(m_Overlay, false); }

void CDiscTimer::Restart() {
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_Time;
    turn(m_LeftBar, 180);
    turn(m_RightBar, 180);
    show(m_LeftBar, true);
    show(m_RightBar, true);
    // Refills again and enables the timer, and ResetTimer inside it recomputes m_RotateDiv.
    SetTime(m_TimerSettings.m_Time, true);
    show(m_Overlay, false);
}

void CDiscTimer::AddTime(float time) {
    // Extra time never lifts the timer above its full time: 4 added to 8 of 10 gives 10.
    m_TimerSettings.m_InternalTime = std::min(m_TimerSettings.m_InternalTime + time, m_TimerSettings.m_Time);
}

void CDiscTimer::SetTimeAndValue(float currentValue, float maxTime, bool updateUI) {
    m_TimerSettings.m_InternalTime = currentValue;
    m_TimerSettings.m_Time = maxTime;
    if (updateUI) Step();
}

void CDiscTimer::SetValues(float value, float maxValue, float) {
    m_TimerSettings.m_Time = maxValue;
    m_TimerSettings.m_InternalTime = std::clamp(value, 0.0f, std::max(0.0f, maxValue));
    m_ForceUpdate = true;
}

void CDiscTimer::OnEnable() {
    ResetTimer("");
    // Enables the timer whatever its stored m_Enabled says, so activating the object starts the
    // countdown unless it is paused.
    SetTime(m_TimerSettings.m_Time, true);
    // Sent last, so that a target which stops or changes the timer is not overruled by the reset
    // above.
    Util::ProcessMessages(m_OnEnableMessages, this);
}

void CDiscTimer::FixedUpdate() { Step(); }

// One pass of the countdown: takes off the step time, reports the end, then poses the halves. A
// stopped or paused timer returns at once unless a setter asked for a forced pass.
void CDiscTimer::Step() {
    CTimerSettings& t = m_TimerSettings;
    if (!((t.m_Enabled && !t.m_Paused) || m_ForceUpdate)) return;
    for (CSprite* half : {m_LeftBar.get(), m_RightBar.get()})
        if (half) half->transform().setLocalRotation({});
    if (m_AutoUpdate) t.m_InternalTime = std::clamp(t.m_InternalTime - widgets::stepTime(), 0.0f, std::max(0.0f, t.m_Time));
    if (t.m_InternalTime <= 0 && t.m_Enabled) {
        // Cleared before the messages go out, so the end is reported once per run and a target
        // that restarts the timer finds its new m_Enabled left alone.
        t.m_Enabled = false;
        Util::ProcessMessages(m_OnFinishMessages, this);
    }
    // Computed after the finish messages, so a timer restarted by one of them is drawn full in
    // this same pass. With a full time of 10, 7.5 left gives 270 degrees.
    const float a = t.m_InternalTime * m_RotateDiv;
    if (a <= 0) {
        // An empty disc hides both halves and leaves the overlay as it was.
        show(m_LeftBar, false);
        show(m_RightBar, false);
    } else if (t.m_InternalTime / t.m_Time * 100 <= 50) {
        show(m_Overlay, true);
        // At half or less, only the left half is used and it turns with what is left: 2.5 of 10
        // gives a = 90 and a rotation of -90. The overlay is on during this phase.
        turn(m_LeftBar, -a);
        show(m_LeftBar, true);
        turn(m_RightBar, 180);
        show(m_RightBar, false);
    } else {
        show(m_Overlay, false);
        turn(m_LeftBar, 180);
        show(m_LeftBar, true);
        // Above half, the left half stands still at 180 and the right one moves: 7.5 of 10 gives
        // 180 - 270 = -90. As a falls to 180 this reaches 0, where the other branch takes over.
        turn(m_RightBar, 180 - a);
        show(m_RightBar, true);
    }
    m_ForceUpdate = false;
}

// ---- CProgressBar -------------------------------------------------------------------------------

void CProgressBar::CTimerSettings::describe(engine::ClassInfo& info) {
    info.field("m_UpdateTimerGraphic", &CTimerSettings::m_UpdateTimerGraphic);
    // m_TimeOrValue is the starting value that OnEnable and ResetTimer copy into m_InternalTime,
    // the running one.
    info.field("m_TimeOrValue", &CTimerSettings::m_TimeOrValue);
    info.field("m_InternalTime", &CTimerSettings::m_InternalTime);
    // Subtracted per second, so a negative speed fills the bar instead of draining it.
    info.field("m_Speed", &CTimerSettings::m_Speed);
}

void CProgressBar::describe(engine::ClassInfo& info) {
    using P = CProgressBar;
    info.field("m_Bar", &P::m_Bar);
    info.field("m_Label", &P::m_Label);
    info.field("m_Direction", &P::m_Direction);
    info.field("m_ValueType", &P::m_ValueType);
    info.field("m_IsEnabled", &P::m_IsEnabled);
    info.field("m_UVCutting", &P::m_UVCutting);
    info.field("m_FudgeUVOffset", &P::m_FudgeUVOffset);
    info.field("m_MinMaxValues", &P::m_MinMaxValues);
    info.field("m_MaxSize", &P::m_MaxSize);
    info.field("m_TimerSettings", &P::m_TimerSettings);
    info.field("m_OnMinValueReached", &P::m_OnMinValueReached);
    info.field("m_OnMaxValueReached", &P::m_OnMaxValueReached);
    info.field("m_BarDivide", &P::m_BarDivide);
    info.field("m_OriginalUV", &P::m_OriginalUV);
    info.field("m_CalculatedUV", &P::m_CalculatedUV);
    info.field("m_OriginalOffset", &P::m_OriginalOffset);
    info.field("m_NewSize", &P::m_NewSize);
    info.field("m_OriginalSize", &P::m_OriginalSize);
    info.field("m_SentMinMessages", &P::m_SentMinMessages);
    info.field("m_SentMaxMessages", &P::m_SentMaxMessages);
    info.field("m_Initialised", &P::m_Initialised);
    info.field("m_PreviousSize", &P::m_PreviousSize);
    info.target("Add", &P::Add);
    info.target("Set", &P::Set);
    info.target("SetValueAndMinMaxValues", static_cast<void (P::*)(std::string)>(&P::SetValueAndMinMaxValues));
    info.target("Enabled", &P::Enabled);
    info.target("SetLabel", &P::SetLabel);
    info.target("ResetValue", &P::ResetValue);
    info.target("Deduct", &P::Deduct);
}

ENGINE_RECORD_NAMED(CProgressBar::CTimerSettings, "CProgressBar.CTimerSettings")
ENGINE_COMPONENT(CProgressBar, void)

std::string CProgressBar::FormatValue(_ValueType type, float value) {
    if (type == _ValueType::Value) return std::to_string(static_cast<long long>(std::trunc(value)));
    // The fraction is cut off, not rounded: 125.9 becomes "2m 5s" and 45.9 becomes "45s". Minutes
    // are not split into hours, so 3700 reads "61m 40s".
    const long long whole = static_cast<long long>(std::trunc(value));
    const long long minutes = whole / 60, seconds = whole % 60;
    if (minutes > 0) return std::to_string(minutes) + "m " + std::to_string(seconds) + "s";
    return std::to_string(seconds) + "s";
}

float CProgressBar::AxisSize(engine::Vec2 size) const {
    // Any direction other than Vertical measures along x.
    return m_Direction == enums::_DIRECTION::Vertical ? size.y : size.x;
}

void CProgressBar::Add(std::string text) {
    // The first number is the amount and the second the ceiling for the result; m_MinMaxValues
    // plays no part here. Adding 5 with a ceiling of 100 to 98 gives 100. Nothing is drawn until a
    // later pass.
    const engine::Vec2 v = Util::Parse2(text);
    m_TimerSettings.m_InternalTime = std::clamp(m_TimerSettings.m_InternalTime + v.x, 0.0f, std::max(0.0f, v.y));
}

void CProgressBar::Set(std::string text) {
    const engine::Vec2 v = Util::Parse2(text);
    m_TimerSettings.m_InternalTime = std::clamp(v.x, 0.0f, std::max(0.0f, v.y));
    const bool was = m_IsEnabled;
    // FixedUpdate updates the value and label only while enabled, so the flag is raised for one
    // pass to show the new value at once, then put back so that a disabled bar does not go on
    // counting.
    m_IsEnabled = true;
    FixedUpdate();
    m_IsEnabled = was;
}

void CProgressBar::SetValueAndMinMaxValues(std::string text) {
    const std::vector<std::string> parts = Util::Split(text, ',');
    // Checked before anything is changed, so a text that is too short leaves the bar as it was.
    // Parts after the third are ignored.
    if (parts.size() < 3) throw ParseError("expected value,min,max in \"" + text + "\"");
    m_MinMaxValues = {Util::ParseFloat(parts[1]), Util::ParseFloat(parts[2])};
    // The first part goes to the label as text, without being parsed: "30,0,100" shows "30 / 100".
    SetLabel(parts[0] + " / " + parts[2]);
}

void CProgressBar::Enabled(std::string text) {
    // Any text other than "0" or "1" leaves the state as it is.
    if (text == "0") m_IsEnabled = false;
    else if (text == "1") m_IsEnabled = true;
}

void CProgressBar::SetLabel(std::string text) {
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(text, false);
}

void CProgressBar::ResetValue(std::string) {
    // Sends the next FixedUpdate through its first-pass branch, which rebuilds the sprite and
    // clamps the value into the limits. The value is not put back to m_TimeOrValue; ResetTimer
    // does that.
    m_Initialised = false;
    m_SentMinMessages = false;
}

void CProgressBar::Deduct(std::string text) { (void)Util::ParseFloat(text); }

void CProgressBar::SetValueAndMinMaxValues(float value, float minvalue, float maxvalue) {
    // Takes effect even on a disabled bar, unlike SetValue. The value is drawn unclamped here;
    // FixedUpdate clamps it on a later enabled pass.
    m_TimerSettings.m_InternalTime = value;
    m_MinMaxValues = {minvalue, maxvalue};
    Resize();
}

void CProgressBar::SetMinMaxValue(float minValue, float maxValue) {
    m_MinMaxValues = {minValue, maxValue};
    Resize();
}

void CProgressBar::SetValue(float value, bool updateSize) {
    // A disabled bar ignores the new value altogether, not just the redraw.
    if (!m_IsEnabled) return;
    m_TimerSettings.m_InternalTime = value;
    if (updateSize) Resize();
}

void CProgressBar::UpdateSize(bool force) {
    if (force) Resize();
}

void CProgressBar::Reset(bool) {
    // Redraws the current value and lets both limit messages be sent again; the value itself
    // stays.
    Resize();
    ResetMessagesFlag();
}

void CProgressBar::ResetTimer() {
    // Restarts from the configured value without drawing; the next FixedUpdate shows it.
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_TimeOrValue;
    ResetMessagesFlag();
}

void CProgressBar::ResetMessagesFlag() { m_SentMinMessages = m_SentMaxMessages = false; }

void CProgressBar::ForceLoad() { FixedUpdate(); }

void CProgressBar::Start() {
    m_OriginalSize = m_MaxSize;
    const CSprite* bar = m_Bar.get();
    const Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    // Remembers the image's full rectangle in the atlas, which Resize cuts down. Without a bar, an
    // atlas or the image, m_OriginalUV keeps the value it already has.
    if (bar && atlas)
        if (auto image = atlas->Get(bar->m_Misc.m_Filename)) m_OriginalUV = image->m_MetaData.m_UV;
}

void CProgressBar::OnEnable() {
    m_SentMinMessages = false;
    m_OriginalSize = m_MaxSize;
    m_TimerSettings.m_InternalTime = m_TimerSettings.m_TimeOrValue;
}

// The first pass only sets up and draws; countdown and limit messages begin with the next one.
// Later passes write the label, move the value, resize, then test the limits.
void CProgressBar::FixedUpdate() {
    CSprite* bar = m_Bar.get();
    // Without a bar sprite nothing below runs, so there is no countdown and no limit message
    // either.
    if (!bar) return;
    float& value = m_TimerSettings.m_InternalTime;
    const float min = m_MinMaxValues.x, max = m_MinMaxValues.y;
    if (!m_Initialised) {
        bar->Generate(true, true, true);
        m_BarDivide = max != 0 ? AxisSize(m_OriginalSize) / max : 0;
        // Stored only while still zero, so a repeated setup after ResetValue does not replace an
        // offset already kept.
        if (m_OriginalOffset == engine::Vec3{}) m_OriginalOffset = bar->m_Offset;
        // The larger of the two limits serves as upper bound, because std::clamp is undefined when
        // the upper bound lies below the lower.
        value = std::clamp(value, min, std::max(min, max));
        Resize();
        m_Initialised = true;
        return;
    }
    // Written before the countdown, so the label shows the value the step begins with: a bar
    // starting at 5 shows 5 first, not 4.
    if (m_IsEnabled)
        if (CBaseBitmapFont* label = m_Label.get()) label->SetText(FormatValue(m_ValueType, value), false);
    m_BarDivide = max != 0 ? AxisSize(m_MaxSize) / max : 0;
    if (m_IsEnabled) {
        value = std::clamp(value - widgets::stepTime() * m_TimerSettings.m_Speed, min, std::max(min, max));
        Resize();
    }
    // Tested after the countdown, so a draining bar that starts at its maximum has already dropped
    // below it and sends nothing; the message needs a value that rises to the maximum or stays
    // there.
    if (!m_SentMaxMessages && value >= max) {
        // The flag is set before sending, so a target that calls back into FixedUpdate does not
        // trigger the same messages again, and one that resets the flags keeps them reset.
        m_SentMaxMessages = true;
        Util::ProcessMessages(m_OnMaxValueReached, this);
    }
    if (value <= min && !m_SentMinMessages) {
        Resize();
        m_SentMinMessages = true;
        Util::ProcessMessages(m_OnMinValueReached, this);
    }
}

// Scales the bar along its direction by value / maximum and, if asked, cuts the texture rectangle
// to match so that the image is not squeezed. The minimum does not enter the scale: with limits 10
// to 50 and a width of 200, the value 10 still draws 40 wide.
void CProgressBar::Resize() {
    const float value = m_TimerSettings.m_InternalTime;
    const float max = m_MinMaxValues.y;
    m_NewSize = m_MaxSize;
    m_OriginalSize = m_MaxSize;
    m_CalculatedUV = m_OriginalUV;
    const engine::Vec4 uv = m_OriginalUV;
    // A zero maximum would divide by zero: such a bar shows empty.
    if (m_Direction == enums::_DIRECTION::Horizontal) {
        m_BarDivide = max != 0 ? m_MaxSize.x / max : 0;
        // A width of 200 and a maximum of 50 give 4 per unit, so the value 20 draws 80 wide.
        m_NewSize.x = m_BarDivide * value;
        if (m_UVCutting && max != 0) {
            // With x from 0.2 to 0.6, no fudge and 20 of 50, the right edge becomes 0.2 + 0.4 *
            // 0.4 = 0.36. The std::min keeps a positive fudge from reaching past the image's own
            // right edge.
            m_CalculatedUV.z = std::min(uv.z, uv.x + (uv.z - uv.x) * (value + m_FudgeUVOffset) / max);
            m_CalculatedUV.w = -uv.w;
        }
    } else if (m_Direction == enums::_DIRECTION::Vertical) {
        m_BarDivide = max != 0 ? m_MaxSize.y / max : 0;
        m_NewSize.y = m_BarDivide * value;
        if (m_UVCutting && max != 0) {
            m_CalculatedUV.y = uv.y + (value / max) * (uv.w - uv.y);
            m_CalculatedUV.w = -uv.y;
        }
    }
    if (CSprite* bar = m_Bar.get()) {
        if (m_UVCutting) bar->m_UVSettings.m_Override = m_CalculatedUV;
        bar->m_Misc.m_SetAsActualSize = true;
        bar->m_Misc.m_AddToSize = m_NewSize;
        // With this off, size and UV are only stored on the sprite and its mesh is not regenerated
        // here.
        if (m_TimerSettings.m_UpdateTimerGraphic) {
            bar->Generate(true, false, true);
            if (m_UVCutting) bar->UseUVOverrides();
        }
    }
    // Despite the field's name, this is the value last drawn and not a size.
    m_PreviousSize = value;
}

// ---- CDistanceBar -------------------------------------------------------------------------------

void CDistanceBar::describe(engine::ClassInfo& info) {
    using B = CDistanceBar;
    info.field("m_StartPosition", &B::m_StartPosition);
    info.field("m_Bar", &B::m_Bar);
    info.field("m_Marker", &B::m_Marker);
    info.field("m_CurrentPosition", &B::m_CurrentPosition);
    info.field("m_BarLength", &B::m_BarLength);
    info.field("m_MinMaxBarValues", &B::m_MinMaxBarValues);
    info.field("m_OnMaxValueReachedMessages", &B::m_OnMaxValueReachedMessages);
    info.field("m_ProcessFrameCounter", &B::m_ProcessFrameCounter);
    info.field("m_MaxValueDivide", &B::m_MaxValueDivide);
    info.field("m_TempPosition", &B::m_TempPosition);
}

ENGINE_COMPONENT(CDistanceBar, void)

void CDistanceBar::OnEnable() {
    // Ten successful measurements are made before the marker starts to follow its value.
    m_ProcessFrameCounter = 10;
    m_CurrentPosition = 0;
    // Keeps the marker's y and z; PlaceMarker writes them back each time, so only x moves and
    // outside changes to the other two are overwritten.
    if (const CSprite* marker = m_Marker.get()) m_TempPosition = marker->transform().localPosition();
}

void CDistanceBar::FixedUpdate() {
    if (m_ProcessFrameCounter > 0) {
        if (const CSprite* bar = m_Bar.get()) m_BarLength = widgets::drawnBounds(bar).size().x;
        // A bar not drawn yet has no width: measuring goes on until it has one.
        if (m_BarLength > 0) {
            m_MaxValueDivide = m_MinMaxBarValues.y != 0 ? m_BarLength / m_MinMaxBarValues.y : 0;
            // Also sets the current position to 0, so a position given while measuring is still
            // going on is lost.
            Reset();
            m_ProcessFrameCounter -= 1;
        }
        return;
    }
    // Assumes the bar is centred on the origin of the marker's parent. With a length of 200 and a
    // maximum of 50, the position 10 lands at 10 * 4 - 100 = -60 and 50 at the right end, 100.
    PlaceMarker(m_CurrentPosition * m_MaxValueDivide - m_BarLength / 2);
}

void CDistanceBar::PlaceMarker(float x) {
    if (CSprite* marker = m_Marker.get()) marker->transform().setLocalPosition({x, m_TempPosition.y, m_TempPosition.z});
}

void CDistanceBar::Reset() {
    switch (m_StartPosition) {
        case _StartPosition::Left: PlaceMarker(-m_BarLength / 2); break;
        case _StartPosition::Center: PlaceMarker(0); break;
        case _StartPosition::Right: PlaceMarker(m_BarLength / 2); break;
    }
    m_CurrentPosition = 0;
}

void CDistanceBar::SetMaxValue(float value) {
    m_MinMaxBarValues.y = value;
    // May be called before the bar is measured, since measuring recomputes the factor from the
    // stored maximum. The current position is not clamped to the new maximum here.
    m_MaxValueDivide = value != 0 ? m_BarLength / value : 0;
}

void CDistanceBar::SetCurrentPosition(float value) {
    const float min = m_MinMaxBarValues.x, max = m_MinMaxBarValues.y;
    m_CurrentPosition = std::clamp(value, min, std::max(min, max));
    // Sent on each call that lands on the maximum, with no flag to limit it to once. The marker
    // itself moves in the next FixedUpdate.
    if (m_CurrentPosition >= max) Util::ProcessMessages(m_OnMaxValueReachedMessages, this);
}

// ---- CRotationTimer -----------------------------------------------------------------------------

void CRotationTimer::describe(engine::ClassInfo& info) {
    using R = CRotationTimer;
    info.field("m_AnimateToValue", &R::m_AnimateToValue);
    info.field("m_AnimateSpeed", &R::m_AnimateSpeed);
    info.field("m_CurrentValue", &R::m_CurrentValue);
    info.field("m_minMaxAngles", &R::m_minMaxAngles);
    info.field("m_MinMaxValues", &R::m_MinMaxValues);
    info.field("m_ObjectToRotate", &R::m_ObjectToRotate);
    info.field("m_AngleDiv", &R::m_AngleDiv);
    info.field("m_ValueDiv", &R::m_ValueDiv);
    info.field("m_AnimateValue", &R::m_AnimateValue);
    info.field("m_AnimateValueDiv", &R::m_AnimateValueDiv);
    info.target("Zero", &R::Zero);
}

ENGINE_COMPONENT(CRotationTimer, void)

float CRotationTimer::AngleFor(float value) const {
    // Only the size of the angle range counts, and the angle falls from m_minMaxAngles.x as the
    // value grows. For angles 90 and -90 and a maximum of 100, the value 25 gives 90 - 1.8 * 25 =
    // 45. The minimum value plays no part.
    const float span = std::fabs(m_minMaxAngles.y - m_minMaxAngles.x);
    const float max = m_MinMaxValues.y;
    return max != 0 ? m_minMaxAngles.x - span / max * value : m_minMaxAngles.x;
}

void CRotationTimer::Turn(float value) {
    if (engine::SceneObject* dial = m_ObjectToRotate.get())
        dial->transform().setLocalRotation(engine::Quaternion::angleAxis(AngleFor(value), {0, 0, 1}));
}

void CRotationTimer::SetMinMaxValue(float min, float max) {
    m_MinMaxValues = {min, max};
    m_ValueDiv = std::fabs(max - min);
    // Turns the dial again under the new scale, using the moving value when animated so that a
    // running animation does not jump to its target.
    Turn(m_AnimateToValue ? m_AnimateValue : m_CurrentValue);
}

void CRotationTimer::SetMinMaxAngles(float min, float max) {
    m_minMaxAngles = {min, max};
    m_AngleDiv = std::fabs(max - min);
    Turn(m_AnimateToValue ? m_AnimateValue : m_CurrentValue);
}

void CRotationTimer::SetValue(float value, bool resetAll) {
    // Must come before m_CurrentValue is overwritten. The animation starts from the previous
    // target, even if the dial had not arrived there yet.
    if (m_AnimateToValue) m_AnimateValue = m_CurrentValue;
    m_CurrentValue = value;
    // Start equals target, so the dial jumps there and FixedUpdate has nothing to animate.
    if (resetAll) m_AnimateValue = value;
    if (!m_AnimateToValue) {
        Turn(value);
        return;
    }
    // The step is proportional to the distance, so each animation lasts about 100 / m_AnimateSpeed
    // seconds however far it goes. From 0 to 100 this is 0.1; at speed 50 and a step time of 0.02,
    // FixedUpdate adds 0.1 * 0.02 * 50 * 10 = 1 per step, 100 steps in all.
    m_AnimateValueDiv = (value - m_AnimateValue) * 0.001f;
    Turn(m_AnimateValue);
}

void CRotationTimer::Zero() { SetValue(0, true); }

void CRotationTimer::FixedUpdate() {
    if (!m_AnimateToValue || std::fabs(m_AnimateValue - m_CurrentValue) < 0.001f) return;
    const float before = m_AnimateValue - m_CurrentValue;
    m_AnimateValue += m_AnimateValueDiv * widgets::stepTime() * m_AnimateSpeed * 10;
    const float after = m_AnimateValue - m_CurrentValue;
    // A change of sign means that the step went past the target. Landing exactly on it stops the
    // dial from running on, and the check at the top then ends the animation.
    if (std::fabs(after) < 0.001f || (before > 0) != (after > 0)) m_AnimateValue = m_CurrentValue;
    Turn(m_AnimateValue);
}

// ---- CItemHeader --------------------------------------------------------------------------------

void CItemHeader::CItemHeaderData::describe(engine::ClassInfo& info) {
    info.field("m_ItemName", &CItemHeaderData::m_ItemName);
}

void CItemHeader::describe(engine::ClassInfo& info) { info.field("m_Data", &CItemHeader::m_Data); }

ENGINE_RECORD_NAMED(CItemHeader::CItemHeaderData, "CItemHeaderData")
ENGINE_COMPONENT(CItemHeader, void)

CItemHeader::CItemHeaderData* CItemHeader::Get(const std::string& name) {
    // Matches any part of an entry's name, ignoring case, and the first hit in list order wins:
    // "gem" finds "Big Gems". An empty name matches the first entry.
    const std::string wanted = Util::ToLower(name);
    for (CItemHeaderData& entry : m_Data)
        if (Util::ToLower(entry.m_ItemName).find(wanted) != std::string::npos) return &entry;
    return nullptr;
}

// ---- CTimersBarsDemo ----------------------------------------------------------------------------

void CTimersBarsDemo::describe(engine::ClassInfo& info) {
    info.field("m_DistanceBar", &CTimersBarsDemo::m_DistanceBar);
    info.field("m_RotationTimer", &CTimersBarsDemo::m_RotationTimer);
    info.field("m_Period", &CTimersBarsDemo::m_Period);
}

ENGINE_COMPONENT(CTimersBarsDemo, void)

void CTimersBarsDemo::FixedUpdate() {
    // Also keeps the division by the period below from meeting zero.
    if (m_Period <= 0) return;
    m_Time += widgets::stepTime();
    const float phase = std::fmod(m_Time, m_Period) / m_Period;  // 0 to 1
    if (CDistanceBar* bar = m_DistanceBar.get()) {
        // Rises and falls in a straight line: phase 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5
        // again.
        const float there = phase < 0.5f ? phase * 2 : 2 - phase * 2;
        bar->SetCurrentPosition(bar->m_MinMaxBarValues.x + there * (bar->m_MinMaxBarValues.y - bar->m_MinMaxBarValues.x));
    }
    if (CRotationTimer* dial = m_RotationTimer.get()) {
        const bool wantMax = phase < 0.5f;
        // SetValue is called only when the half changes, because a second call with the same
        // target would start the animation at that target and make the dial jump. The time test
        // forces a call in the first step, whatever m_DialAtMax holds.
        if (wantMax != m_DialAtMax || m_Time <= widgets::stepTime()) {
            m_DialAtMax = wantMax;
            dial->SetValue(wantMax ? dial->m_MinMaxValues.y : dial->m_MinMaxValues.x, false);
        }
    }
}
