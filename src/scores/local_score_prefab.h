#pragma once
// CLocalScorePrefab: one row of a score table on its panel: position, score, level, game time,
// date and a completion tick over a coloured bar.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <cstdint>
#include <string>

class CBaseBitmapFont;
class CFadeGraphicsArray;
class CSprite;

namespace GameServices {

class CLocalScorePrefab : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Background;
    engine::Ref<CBaseBitmapFont> m_PositionLabel;
    engine::Ref<CBaseBitmapFont> m_ScoreLabel;
    engine::Ref<CBaseBitmapFont> m_GameTimeLabel;
    engine::Ref<CBaseBitmapFont> m_DateValueLabel;
    engine::Ref<CBaseBitmapFont> m_LevelValueLabel;
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CSprite> m_CompletionIcon;

    static void describe(engine::ClassInfo& info);

    // Score "0000000", level + 1 "00", game time "mm" + "m " + "ss" + "s"; a row without a score
    // hides its level and date.
    void SetUI(const std::string& position, std::int64_t score, int level, float gameTime);
    // The stored (invariant) date text shown as a short date of the player's culture; a text that
    // does not read is shown as it is.
    void SetDate(const std::string& date);
    void SetColour(engine::Color colour);
    void SetCompleted(bool value);
    void ShowCompleted(bool value);
    void FadeOff();

    void OnEnable() override;
};

}  // namespace GameServices
