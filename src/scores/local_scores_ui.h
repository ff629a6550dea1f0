#pragma once
// CLocalScoresUI: a plain column of one score table (this week's or today's), one row per table
// place, made from a row template and scrolled by a drag scroller limited to the rows' height.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSwiper;

namespace GameServices {

class CLocalScores;
class CLocalScorePrefab;

class CLocalScoresUI : public engine::Behaviour {
public:
    float m_HeightOffset = 100;  // row spacing
    engine::Ref<CLocalScores> m_LocalScoreComp;
    engine::Ref<engine::SceneObject> m_PrefabParent;
    engine::Ref<CSwiper> m_SwiperComp;
    engine::Ref<CLocalScorePrefab> m_LocalScorePrefab;  // the row template
    engine::Ref<engine::SceneObject> m_TopPoint;         // the visible area's top and bottom
    engine::Ref<engine::SceneObject> m_BottomPoint;
    std::vector<engine::Ref<CLocalScorePrefab>> m_Prefabs;
    float m_ScreenHeight = 0;
    float m_ItemHeight = 0;

    static void describe(engine::ClassInfo& info);

    // "daily" or "weekly" in any letter case shows that table; anything else shows every place
    // with a score of 0.
    void Show(std::string arguments);

    void FixedUpdate() override;
    void OnDisable() override;

private:
    void DestroyRows();
};

}  // namespace GameServices
