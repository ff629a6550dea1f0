#pragma once
// CTheme: the theme store. It keeps the player's card front, card back and background choices in
// the player preferences ("cardFrontId", "cardBackId", "backgroundId", decimal text), shows one of
// the five background objects and gives every card of the deck the chosen back.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CCardManager;
class CDeckOfCards;
class CGameManager;

class CTheme : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_DefaultObject;    // background 0
    engine::Ref<engine::SceneObject> m_LightObject;      // background 1
    engine::Ref<engine::SceneObject> m_DarkObject;       // background 2
    engine::Ref<engine::SceneObject> m_MetaballsObject;  // background 3
    engine::Ref<engine::SceneObject> m_SpaceObject;      // background 4
    engine::Ref<CGameManager> m_GameManagerComp;         // held for the scene wiring
    engine::Ref<CCardManager> m_CardManagerComp;         // held for the scene wiring
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;         // the deck whose backs are set
    int m_CardFrontId = 0;
    int m_CardBackId = 0;
    int m_BackgroundId = 0;

    static void describe(engine::ClassInfo& info);

    // Every stored id, fronts then backs then backgrounds, through its setter. A stored id that is
    // not a decimal integer fails the call at that key; the keys after it are not applied.
    void ForceLoad();
    // Message targets taking a decimal id; text that is not a decimal integer fails the call and
    // stores nothing.
    void SetCardFrontId(std::string text);
    void SetCardBackId(std::string text);
    // Hides every background first (also when the id then fails), then shows the one of that id;
    // an id outside 0 to 4 shows none but is still stored.
    void SetBackgroundId(std::string text);

    // The deck's views are made by its first build, which may come after the stored back was
    // loaded; the back is given to them as soon as they exist.
    void LateUpdate() override;

    // Whether a chosen back still waits for the deck's first build.
    bool CardBackPending() const { return m_CardBackPending; }

private:
    bool m_CardBackPending = false;
};
