#pragma once
// Help pages: CHelpManager keeps the named rules pages, remembers the one shown last and stores a
// "seen" flag ("1") per once-only page in the player preferences, so such a page shows the first
// time only, until ClearPlayerPrefs. The page components (one per table) hold the click lists
// beneath their page off while it is up and fade the page away when it is tapped.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CFadeGraphicsArray;
class CGenericClickList;

class CHelpManager : public CSingleton<CHelpManager> {
public:
    struct CDialog {
        std::string m_Name;
        std::string m_PlayerPrefs;  // key of the "seen" flag
        bool m_SingleUse = false;
        engine::Ref<CFadeGraphicsArray> m_FadeComp;  // its scene object is the page
        MessageList m_OnOpenMessages;
        MessageList m_OnCloseMessages;

        static void describe(engine::ClassInfo& info);
    };

    std::vector<CDialog> m_Dialogs;
    CDialog* m_OpenDialog = nullptr;  // the page shown last; others clear it directly
    MessageList m_OnOpenMessages;
    MessageList m_OnCloseMessages;

    static void describe(engine::ClassInfo& info);

    // "name" or "name,anything" (the second field shows a once-only page again). True when the
    // page was shown.
    bool ShowDialog(const std::string& arguments);
    // Exact name ignoring case; with autoShow the page's object is switched on.
    CDialog* FindDialog(const std::string& name, bool autoShow);
    void HideDialog();
    bool IsDialogOpen() const;
    void DisableDialog() { m_OpenDialog = nullptr; }
    void ClearPlayerPrefs();

    // Whether a page other than `except` is on screen.
    bool AnyPageUp(const engine::SceneObject* except = nullptr) const;
    // The back key over the pages: fades off the page in front that is not already going. False
    // when no page is up.
    bool CloseTopPage();

private:
    void ShowDialogTarget(std::string arguments) { ShowDialog(arguments); }
};

// What the six page components share: the page's fade and the lists held off while it is up.
class CHelpPage : public engine::Behaviour {
public:
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    std::vector<engine::Ref<CGenericClickList>> m_ClickLists;

    static void describe(engine::ClassInfo& info);

    // Fades the page off.
    void Clicked();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Whether showing (true) or hiding (false) the page forgets the help manager's open page.
    virtual bool ClearsOpenPageOnEnable() const { return true; }
};

class CHelpSolitaire : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}
};
class CHelpPyramidSolitaire : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}
};
// The Clock page keeps the record while it is up, so further requests are refused meanwhile.
class CHelpClockSolitaire : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}

protected:
    bool ClearsOpenPageOnEnable() const override { return false; }
};
// The shell's general how-to-play page keeps the record while it is up, as the Clock page does, so
// a table's own page waits until it has gone.
class CHelpHowToPlay : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}

protected:
    bool ClearsOpenPageOnEnable() const override { return false; }
};
class CHelpMemory : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}
};
class CHelpPairs : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}
};
class CHelpHighLow : public CHelpPage {
public:
    static void describe(engine::ClassInfo&) {}
};
