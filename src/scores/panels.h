#pragma once
// The panel components of the game services: the leaderboard panel (its description, the
// offline note and the local and global board buttons), the achievements summary (how many are
// completed and the points they earned) and three placeholders that scenes may hold. The flow
// between the panels is the game services' own (CGameServices::DisplayLeaderboard and the rest).
#include "engine/object.h"
#include "engine/registry.h"

class CBaseBitmapFont;
class CFadeGraphicsArray;

namespace GameServices {

class CLeaderboardComp : public engine::Behaviour {
public:
    enum class _Type { Social = 0, World = 1, Local = 2 };

    _Type m_LeaderType = _Type::Local;
    engine::Ref<CBaseBitmapFont> m_Description;
    engine::Ref<engine::SceneObject> m_LoggedInNote;
    engine::Ref<CFadeGraphicsArray> m_FadeAnim;
    engine::Ref<engine::SceneObject> m_LocalLeaderboardButton;
    engine::Ref<engine::SceneObject> m_GlobalLeaderboardButton;
    float m_DiscToggleTimer = 0;

    static void describe(engine::ClassInfo& info);

    void UpdateLeaderboardButtons() {}

    void OnEnable() override;
    void FixedUpdate() override;
};

class CAchievementComp : public engine::Behaviour {
public:
    engine::Ref<CBaseBitmapFont> m_CompletedLabel;
    engine::Ref<CBaseBitmapFont> m_PointsLabel;
    engine::Ref<CFadeGraphicsArray> m_FadeAnim;
    int m_AchievementsCompleted = 0;
    int m_TotalAchievements = 0;
    int m_TotalPoints = 0;
    int m_CompletedPoints = 0;

    static void describe(engine::ClassInfo& info);

    int AchievementsCompleted() const { return m_AchievementsCompleted; }
    int TotalAchievements() const { return m_TotalAchievements; }

    // Counts afresh at every enable, so a panel opened again shows the counts of now.
    void OnEnable() override;
};

class CGiftsComp : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};
class CInviteComp : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};
class CQuestsComp : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};

}  // namespace GameServices

ENGINE_ENUM(GameServices::CLeaderboardComp::_Type, {"Social", 0}, {"World", 1}, {"Local", 2})
