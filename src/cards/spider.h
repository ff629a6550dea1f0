#pragma once
// CSpiderSolitaire: the placeholder Spider table. Enabling its screen makes it the current game
// type and loads its slider; it deals nothing and has no rules. Its clock counts only if someone
// runs its frame step, which the card dispatcher never does for this game type.
#include "cards/card_manager.h"
#include "engine/object.h"
#include "engine/registry.h"

class CSlider;
class CDeckOfCards;

class CSpiderSolitaire : public engine::Behaviour, public ICardTable {
public:
    engine::Ref<CSlider> m_SliderComp;  // optional
    engine::Ref<engine::SceneObject> m_PauseDialog;
    engine::Ref<engine::SceneObject> m_SettingsDialog;
    engine::Ref<CCardManager> m_CardManagerComp;
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    bool m_Initialised = false;
    float m_GameTime = 0;

    static void describe(engine::ClassInfo& info);

    // ---- the table family (no redeal, press or release)
    void ForceLoad() override;
    void FadeGameToTitlePage() override;
    void Process(CCardManager& manager, float time) override;
    bool CanDragCard(CCard*) override { return false; }

    void OnEnable() override;
    void FixedUpdate() override;
};
