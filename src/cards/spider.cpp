#include "cards/spider.h"

void CSpiderSolitaire::describe(engine::ClassInfo& info) {
    info.field("m_GameTime", &CSpiderSolitaire::m_GameTime);
}

ENGINE_COMPONENT(CSpiderSolitaire, CCardTableBase)

void CSpiderSolitaire::OnEnable() { enterTable(CCardManager::_GameType::SpiderSolitaire, nullptr); }

void CSpiderSolitaire::FixedUpdate() {
    if (m_Initialised) return;
    m_GameTime = 0;
    m_Initialised = true;
}

void CSpiderSolitaire::Process(CCardManager&, float time) {
    if (dialogUp()) return;
    m_GameTime += time;
}
