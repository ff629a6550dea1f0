#pragma once
// Dialogs over a running table. Each holds the click lists beneath it off while it is up and
// restores them when it goes; leaving for the title fades the current table's screen and its cards
// away. The current table comes from the card dispatcher's game type; the scene's fade-out wiring
// of each dialog does the rest (showing the title, calling the table's redeal).
// - CPauseDialog: back to the game, or out to the title;
// - the end-of-game dialogs CIngameDialogs, CCompletedSolitaire, CCompletedPyramidSolitaire,
//   CMemoryCompletedDialog and CHighLowDialog: redeal, or out to the title.
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

class CCardManager;
class CFadeGraphicsArray;
class CGenericClickList;

class CPauseDialog : public engine::Behaviour {
public:
    engine::Ref<CCardManager> m_CardManagerComp;
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CFadeGraphicsArray> m_SolitaireFadeComp;
    engine::Ref<CFadeGraphicsArray> m_SpiderSolitaireFadeComp;
    engine::Ref<CFadeGraphicsArray> m_PyramidSolitaireFadeComp;
    engine::Ref<CFadeGraphicsArray> m_ClockSolitaireFadeComp;
    engine::Ref<CFadeGraphicsArray> m_MemoryFadeComp;
    engine::Ref<CFadeGraphicsArray> m_PairsFadeComp;
    engine::Ref<CFadeGraphicsArray> m_HighLowComp;

    static void describe(engine::ClassInfo& info);

    void BackToGame();
    void FadeToTitle();

    bool BackToGameMarked() const { return m_BackToGame; }

    void OnEnable() override;
    void OnDisable() override;
    // The back key while the dialog is up leaves for the title, as Home does.
    void Update() override;

private:
    bool m_BackToGame = false;
    bool m_Closing = false;          // Resume or Home chosen; the dialog is fading away
    long long m_OpenedFrame = -1;    // the press that opened the dialog is not a second press
};

// The shared part of the end-of-game dialogs.
class CEndOfGameDialog : public engine::Behaviour {
public:
    CEndOfGameDialog();
    ~CEndOfGameDialog() override;

    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CGenericClickList> m_GameClickList;
    engine::Ref<CCardManager> m_CardManagerComp;

    void Redeal();
    void FadeToHomePage();

    bool RedealMarked() const { return m_Redeal; }
    // Whether any end-of-game dialog is on screen (the shell leaves the back key to it).
    static bool AnyUp();

    // The back key while the dialog is up leaves for the title, as Home does.
    void Update() override;

protected:
    // Whether the High-Low table is faded away by this dialog (only its own dialog does).
    virtual bool fadesHighLow() const { return false; }
    // Each dialog's enable step: no redeal asked for, nothing chosen yet, and the game's result
    // written in the dialog's summary line.
    void opened();

private:
    bool m_Redeal = false;
    bool m_Closing = false;  // Redeal or Home chosen; the dialog is fading away
};

class CIngameDialogs : public CEndOfGameDialog {
public:
    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
};

class CCompletedSolitaire : public CEndOfGameDialog {
public:
    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
};

class CCompletedPyramidSolitaire : public CEndOfGameDialog {
public:
    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
};

class CMemoryCompletedDialog : public CEndOfGameDialog {
public:
    engine::Ref<CGenericClickList> m_CardManagerClickList;
    MessageList m_OnDisableMessages;

    static void describe(engine::ClassInfo& info);
    void OnEnable() override;
    void OnDisable() override;
};

class CHighLowDialog : public CMemoryCompletedDialog {
public:
    static void describe(engine::ClassInfo& info);

protected:
    bool fadesHighLow() const override { return true; }
};

namespace shell {
// Fades the current table away: its screen fade "off" and, except for Spider, its cards.
void fadeTableAway(CCardManager* manager, CFadeGraphicsArray* screenFade);
}  // namespace shell
