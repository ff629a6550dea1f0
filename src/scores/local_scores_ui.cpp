/*
 * Builds a column of score rows from a template and keeps the drag scroller's limit in step with
 * its height. Show removes the rows of the last call, makes one per stored place and leaves their
 * total height in m_ItemHeight. FixedUpdate combines that height with the measured visible height
 * and hands the result to the swiper, so a rebuilt list gets its new limit at the next physics
 * step. Disabling the component removes the rows.
 */
#include "scores/local_scores_ui.h"

#include "core/util.h"
#include "engine/runtime.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"
#include "widgets/swiper.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace GameServices {

void CLocalScoresUI::describe(engine::ClassInfo& info) {
    using C = CLocalScoresUI;
    info.field("m_HeightOffset", &C::m_HeightOffset);
    info.field("m_LocalScoreComp", &C::m_LocalScoreComp);
    info.field("m_PrefabParent", &C::m_PrefabParent);
    info.field("m_SwiperComp", &C::m_SwiperComp);
    info.field("m_LocalScorePrefab", &C::m_LocalScorePrefab);
    info.field("m_TopPoint", &C::m_TopPoint);
    info.field("m_BottomPoint", &C::m_BottomPoint);
    info.field("m_Prefabs", &C::m_Prefabs);
    info.field("m_ScreenHeight", &C::m_ScreenHeight);
    info.field("m_ItemHeight", &C::m_ItemHeight);
    info.target("Show", &C::Show);
}

// A reference whose row is already gone is skipped, and the list is cleared in the end, so calling
// this twice in a row does no harm.
void CLocalScoresUI::DestroyRows() {
    engine::Runtime* runtime = engine::Runtime::current();
    for (auto& row : m_Prefabs)
        if (CLocalScorePrefab* view = row.get(); view && runtime) runtime->destroy(&view->object());
    m_Prefabs.clear();
}

void CLocalScoresUI::Show(std::string arguments) {
    CLocalScores* scores = m_LocalScoreComp.get();
    CLocalScorePrefab* templ = m_LocalScorePrefab.get();
    engine::Runtime* runtime = engine::Runtime::current();
    // These checks come before DestroyRows, so a call that fails leaves the present column
    // standing.
    if (!scores) throw std::runtime_error("CLocalScoresUI has no score tables (m_LocalScoreComp)");
    if (!templ) throw std::runtime_error("CLocalScoresUI has no row template (m_LocalScorePrefab)");
    if (!runtime) return;
    std::string kind = arguments;
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool daily = kind == "DAILY", weekly = kind == "WEEKLY";
    const CLocalScores::_ScoreType type = daily ? CLocalScores::_ScoreType::Daily : CLocalScores::_ScoreType::Weekly;

    DestroyRows();
    for (int position = 0; position < scores->m_MaxScoresStored; ++position) {
        engine::SceneObject* rowObject = runtime->instantiate(templ->object(), m_PrefabParent.get());
        // Rows go downwards from the parent's origin: with a spacing of 100 the third row
        // (position 2) sits at y = -200.
        rowObject->transform().setLocalPosition({0, -m_HeightOffset * static_cast<float>(position), 0});
        rowObject->setActive(true);
        auto* view = rowObject->getComponent<CLocalScorePrefab>();
        if (!view) continue;
        m_Prefabs.emplace_back(view);
        const bool shown = daily || weekly;
        const int score = shown ? scores->GetScore(position, type) : 0;
        const int level = shown ? scores->GetLevel(position, type) : 0;
        view->SetUI(std::to_string(position + 1) + CLocalScores::GetSuffixViaRanking(position + 1), score, level, 0);
    }
    m_ItemHeight = m_HeightOffset * static_cast<float>(m_Prefabs.size());
}

void CLocalScoresUI::FixedUpdate() {
    engine::SceneObject* top = m_TopPoint.get();
    engine::SceneObject* bottom = m_BottomPoint.get();
    if (top && bottom) m_ScreenHeight = top->transform().position().y - bottom->transform().position().y;
    // The limit is the part of the column that does not fit, less one row spacing: 10 rows at 100
    // with 600 visible give 1000 - 600 - 100 = 300.
    if (CSwiper* swiper = m_SwiperComp.get()) swiper->SetMaxLimits(0, m_ItemHeight - m_ScreenHeight - m_HeightOffset, 0);
}

void CLocalScoresUI::OnDisable() { DestroyRows(); }

}  // namespace GameServices

ENGINE_COMPONENT_NAMED(GameServices::CLocalScoresUI, void, "CLocalScoresUI")
