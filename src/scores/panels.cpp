#include "scores/panels.h"

#include "graphics/bitmap_font.h"
#include "modifiers/fades.h"
#include "scores/game_services.h"

#include <string>

namespace GameServices {

void CAchievementComp::describe(engine::ClassInfo& info) {
    using C = CAchievementComp;
    info.field("m_CompletedLabel", &C::m_CompletedLabel);
    info.field("m_PointsLabel", &C::m_PointsLabel);
    info.field("m_FadeAnim", &C::m_FadeAnim);
    info.field("m_AchievementsCompleted", &C::m_AchievementsCompleted);
    info.field("m_TotalAchievements", &C::m_TotalAchievements);
    info.field("m_TotalPoints", &C::m_TotalPoints);
    info.field("m_CompletedPoints", &C::m_CompletedPoints);
}

void CAchievementComp::OnEnable() {
    CGameServices* services = CGameServices::Instance();
    if (!services) return;
    const CGameServices::CAchievements& list = services->m_Achievements;
    m_AchievementsCompleted = 0;
    m_TotalPoints = 0;
    m_CompletedPoints = 0;
    m_TotalAchievements = static_cast<int>(list.m_Data.size());
    int visible = 0;
    int overall = 0;  // every enabled achievement's points, internal ones too
    for (const CAchievementData& data : list.m_Data) {
        if (!data.m_Enabled) continue;
        overall += data.m_Points;
        if (data.m_Internal) continue;
        ++visible;
        m_TotalPoints += data.m_Points;
        if (data.m_Completed) {
            ++m_AchievementsCompleted;
            m_CompletedPoints += data.m_Points;
        }
    }
    if (CBaseBitmapFont* label = m_CompletedLabel.get())
        label->SetText("Completed " + std::to_string(m_AchievementsCompleted) + " of " +
                           std::to_string(list.m_TotalVisibleAchievements) + " ( " + std::to_string(visible) + " )",
                       true);
    if (CBaseBitmapFont* label = m_PointsLabel.get())
        label->SetText("Points " + std::to_string(m_CompletedPoints) + " out of " + std::to_string(overall), true);
}

}  // namespace GameServices

ENGINE_COMPONENT_NAMED(GameServices::CAchievementComp, void, "CAchievementComp")
ENGINE_COMPONENT_NAMED(GameServices::CGiftsComp, void, "CGiftsComp")
ENGINE_COMPONENT_NAMED(GameServices::CInviteComp, void, "CInviteComp")
ENGINE_COMPONENT_NAMED(GameServices::CQuestsComp, void, "CQuestsComp")
