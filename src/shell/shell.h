#pragma once
// The in-game shell around the tables:
// - CMain hosts the tables: when it comes up it switches the game's click lists on; the back key
//   while it is up sends its back-key messages (the scene opens the pause dialog, where a second
//   press leaves for the title);
// - CHUD shows and hides the pause and information buttons;
// - CCountdown, the pre-game countdown: it starts the game and hides itself at once;
// - CStackLozenge, a score lozenge with an "xN" multiplier badge, handed out by CMain.AddToScore.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseBitmapFont;
class CGenericClickList;
class CFadeGraphicsArray;

class CMain : public engine::Behaviour {
public:
    MessageList m_OnBackKeyMessages;

    static void describe(engine::ClassInfo& info);

    void StartGameAfterTimers();
    void GameOver();
    void FadeToHomePage();
    void ClearAndShowHelpPages();
    void Pause(std::string flag);
    // "value,isBonus,x,y,z": a pooled lozenge at that world point.
    void AddToScore(std::string arguments);
    // The same from code: the lozenge shown (its label reads the signed value), or null when the
    // pool has none free.
    engine::SceneObject* AddToScore(int value, bool isBonus, const engine::Vec3& at);

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool m_Initialised = false;
};

class CHUD : public CSingleton<CHUD> {
public:
    engine::Ref<engine::SceneObject> m_InformationButton;
    engine::Ref<engine::SceneObject> m_PauseButton;
    engine::Ref<CGenericClickList> m_ClickList;

    static void describe(engine::ClassInfo& info);

    void ShowPauseButton(bool show);
    void ShowCloseInformationButton(bool show);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool m_Initialised = false;
};

class CCountdown : public engine::Behaviour {
public:
    std::vector<engine::Ref<CFadeGraphicsArray>> m_SymbolFadeComps;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void OnDisable() override;
};

class CStackLozenge : public engine::Behaviour {
public:
    engine::Ref<CBaseBitmapFont> m_ValueLabel;
    engine::Ref<engine::SceneObject> m_MultiplierCircle;
    engine::Ref<CBaseBitmapFont> m_MultiplierValueLabel;

    static void describe(engine::ClassInfo& info);

    void ShowMultiplier(int n);
};
