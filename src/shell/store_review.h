#pragma once
// CStoreReview: the rate-the-app prompt. A scene object that counts its enables under a player
// preference named in scene data and stays visible only on the enable that follows m_ShowOnCount
// hidden ones; once the player chose to rate ("-1") it is not let through again. It can also fill
// a link component's store entries with the product's store pages.
//
// The counter: 0 and up counts enables, -1 means the player chose to rate, -2 is the waiting value
// that follows a rating.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CFadeGraphicsArray;
class COpenURL;
class Game;

class CStoreReview : public engine::Behaviour {
public:
    engine::Ref<CFadeGraphicsArray> m_FadeArray;  // held for the scene wiring
    engine::Ref<COpenURL> m_OpenURLComp;          // its store entries get the store pages
    engine::Ref<Game> m_GameComp;                 // source of the product settings
    int m_ShowOnCount = 10;
    int m_MajorCountReset = -30;  // below -2: a rating leaves the counter alternating -2 and -1
    std::string m_PlayerPrefs;    // the counter's key
    int m_CurrentCount = 0;

    static void describe(engine::ClassInfo& info);

    // Message targets.
    void RateItClicked();
    void BuildAppStoreURL();

    // A counter that is not a decimal integer fails the step; the prompt then stays visible.
    void OnEnable() override;
};
