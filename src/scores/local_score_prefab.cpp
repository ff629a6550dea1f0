/*
 * Fills one row's labels, bar and tick from values handed in by the caller and holds no score data
 * itself. Each call looks its target up through an engine::Ref and does nothing when that
 * reference is empty, so a prefab may leave out parts. A caller activates the row first and then
 * calls SetCompleted, because OnEnable dims the tick.
 */
#include "scores/local_score_prefab.h"

#include "engine/culture.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/fades.h"

namespace GameServices {

void CLocalScorePrefab::describe(engine::ClassInfo& info) {
    using C = CLocalScorePrefab;
    info.field("m_Background", &C::m_Background);
    info.field("m_PositionLabel", &C::m_PositionLabel);
    info.field("m_ScoreLabel", &C::m_ScoreLabel);
    info.field("m_GameTimeLabel", &C::m_GameTimeLabel);
    info.field("m_DateValueLabel", &C::m_DateValueLabel);
    info.field("m_LevelValueLabel", &C::m_LevelValueLabel);
    info.field("m_FadeComp", &C::m_FadeComp);
    info.field("m_CompletionIcon", &C::m_CompletionIcon);
}

namespace {
void setText(engine::Ref<CBaseBitmapFont>& label, const std::string& text) {
    if (CBaseBitmapFont* font = label.get()) font->SetText(text, true);
}
void setShown(engine::Ref<CBaseBitmapFont>& label, bool shown) {
    if (CBaseBitmapFont* font = label.get()) font->object().setActive(shown);
}
}  // namespace

// Puts the tick in the same dim look as SetCompleted(false), so a later SetCompleted(true) is
// needed to light it.
void CLocalScorePrefab::OnEnable() {
    if (CSprite* icon = m_CompletionIcon.get()) icon->ModifyColourAndAlpha(0.1f, 0.1f);
}

void CLocalScorePrefab::SetUI(const std::string& position, std::int64_t score, int level, float gameTime) {
    setText(m_PositionLabel, position);
    setText(m_ScoreLabel, engine::formatZeroPadded(score, 7));
    // Levels are held from 0 and shown from 1: level 0 reads "01" and level 11 reads "12".
    setText(m_LevelValueLabel, engine::formatZeroPadded(static_cast<std::int64_t>(level) + 1, 2));
    // Both directions are set on each call because a row object is reused: one hidden for an empty
    // row must reappear when a table with a real score is shown.
    setShown(m_LevelValueLabel, score > 0);
    setShown(m_DateValueLabel, score > 0);
    setText(m_GameTimeLabel, engine::formatMinutesSeconds(gameTime));
}

void CLocalScorePrefab::SetDate(const std::string& date) {
    const std::optional<engine::CivilTime> when = engine::Culture::invariant().parseGeneral(date);
    setText(m_DateValueLabel, when ? engine::Culture::current().formatShortDate(*when) : date);
}

void CLocalScorePrefab::SetColour(engine::Color colour) {
    if (CSprite* background = m_Background.get()) background->SetColour(colour, -1);
}

void CLocalScorePrefab::SetCompleted(bool value) {
    if (CSprite* icon = m_CompletionIcon.get()) icon->ModifyColourAndAlpha(0.1f, value ? 1.0f : 0.1f);
}

// Switches the whole icon object on or off, independently of the dim or lit look that SetCompleted
// gives it.
void CLocalScorePrefab::ShowCompleted(bool value) {
    if (CSprite* icon = m_CompletionIcon.get()) icon->object().setActive(value);
}

void CLocalScorePrefab::FadeOff() {
    if (CFadeGraphicsArray* fade = m_FadeComp.get()) fade->Fade("off");
}

}  // namespace GameServices

ENGINE_COMPONENT_NAMED(GameServices::CLocalScorePrefab, void, "CLocalScorePrefab")
