#include "cards/spider.h"

#include "cards/deck.h"
#include "widgets/settings_controls.h"

void CSpiderSolitaire::describe(engine::ClassInfo& info) {
    using C = CSpiderSolitaire;
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_Initialised", &C::m_Initialised);
    info.field("m_GameTime", &C::m_GameTime);
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CSpiderSolitaire, void)

void CSpiderSolitaire::OnEnable() {
    m_Initialised = false;
    ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get())
        manager->m_GameType = CCardManager::_GameType::SpiderSolitaire;
}

void CSpiderSolitaire::FixedUpdate() {
    if (m_Initialised) return;
    m_GameTime = 0;
    m_Initialised = true;
}

void CSpiderSolitaire::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CSpiderSolitaire::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

void CSpiderSolitaire::Process(CCardManager&, float time) {
    const engine::SceneObject* pause = m_PauseDialog.get();
    const engine::SceneObject* settings = m_SettingsDialog.get();
    if ((pause && pause->activeInHierarchy()) || (settings && settings->activeInHierarchy())) return;
    m_GameTime += time;
}
