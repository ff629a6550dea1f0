#pragma once
// CTitle: the title screen, where the app rests between games. Each time it comes up it hides the
// in-game shell, tells the hub, hides the HUD's pause button, brings its click lists back, asks for
// a full-screen advert on every return after the first and plays the music at the title volume.
// The back key quits. It shows the build label and the best score.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CBaseBitmapFont;
class CGenericClickList;

class CTitle : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_InitialOverlay;
    engine::Ref<CBaseBitmapFont> m_BuildVersionLabel;
    engine::Ref<CBaseBitmapFont> m_HighestScoreLabel;
    engine::Ref<engine::SceneObject> m_MainObject;
    engine::Ref<CGenericClickList> m_ClickListComp;

    static constexpr float kScoreRefresh = 0.5f;
    static constexpr float kMusicFade = 0.25f;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    // Rule target: passes only while no named dialog is open or opening.
    void AreButtonsAllowed();
    void EnableClickLists();
    void CheckForAdvert();

    int EnableCounter() const { return m_EnableCounter; }
    int HighestScore() const { return m_HighestScore; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void refreshHighestScore();

    bool m_Initialised = false;
    int m_EnableCounter = 0;
    int m_ColumnCount = 0;
    int m_HighestScore = 0;
    float m_UpdateTimer = kScoreRefresh;
    bool m_AdvertsInitialised = false;
};
