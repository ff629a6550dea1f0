#pragma once
// CSpiderSolitaire: the placeholder Spider table. Enabling its screen makes it the current game
// type and loads its slider; it deals nothing and has no rules. Its clock counts only if someone
// runs its frame step, which the card dispatcher never does for this game type.
#include "cards/card_table_base.h"

class CSpiderSolitaire : public CCardTableBase {
public:
    float m_GameTime = 0;

    static void describe(engine::ClassInfo& info);

    // ---- the table family (no redeal, press or release)
    void Process(CCardManager& manager, float time) override;
    bool CanDragCard(CCard*) override { return false; }

    void OnEnable() override;
    void FixedUpdate() override;
};
