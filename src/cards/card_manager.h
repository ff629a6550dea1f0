#pragma once
// CCardManager: the dispatcher between the card views and the tables. It knows the current table
// (m_GameType, written by each table when its screen is enabled), passes a pressed card to that
// table, ends presses and drags when the finger lifts, moves the dragged card with the finger in
// the Clock and Pyramid tables, runs the current table's frame step once per frame update, and
// builds the deck on its first physics step after every enable.
//
// Every table derives from CCardTableBase (cards/card_table_base.h), which implements ICardTable;
// the manager's seven table references name the table components in scene data.
//
// Also here, because every table shares them: the label formats and the table clock.
#include "cards/deck.h"
#include "core/click_lists.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <functional>
#include <string>
#include <vector>

class CCard;
class CCardManager;

// The operations every card table offers by name. A table overrides the ones its rules give it;
// the others do nothing (Spider has no redeal or press handling, High-Low no drag test).
class ICardTable {
public:
    // ---- the table family
    virtual void ForceLoad() {}
    virtual void FadeGameToTitlePage() {}
    virtual void RedealCards() {}
    // The frame step, with the frame's time.
    virtual void Process(CCardManager& /*manager*/, float /*time*/) {}
    virtual void ProcessCardClick(CCardManager& /*manager*/, CCard* /*card*/) {}
    // `card` is the dragged card and may be null: a quick tap ends before any drag starts.
    virtual void ProcessCardReleased(CCardManager& /*manager*/, CCard* /*card*/) {}
    virtual bool CanDragCard(CCard* /*card*/) { return false; }

    // ---- Clock: a card's flip has ended
    virtual void FinishedFlipAnim(CCard* /*card*/) {}

    // ---- after each card move of the table (CCard::StoppedMoving)
    // Pyramid: the pile laid again at this fade speed, the dealt and paired heaps, the end test.
    virtual void UpdatePile(float /*speed*/) {}
    virtual void ResetDealtStack() {}
    virtual void ResetPairsStack() {}
    virtual void CheckForGameOver() {}
    // Klondike: the columns, then the foundations.
    virtual void ResetColumnsStacks() {}
    virtual void ResetTopStacks() {}

protected:
    ~ICardTable() = default;
};

class CCardManager : public engine::Behaviour {
public:
    enum class _GameType {
        DoubleUp = 0,  // no table
        Solitaire = 1,
        ClockSolitaire = 2,
        PyramidSolitaire = 3,
        SpiderSolitaire = 4,
        Memory = 5,
        Pairs = 6,
        HighLow = 7,
    };

    // A dragged card is drawn at this depth, in front of every laid card.
    static constexpr float kDragDepth = -75.0f;

    _GameType m_GameType = _GameType::DoubleUp;
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    engine::Ref<CGenericClickList> m_CardClickList;  // holds the 52 card clones
    // The table components (each implements ICardTable).
    engine::Ref<engine::Component> m_SolitaireComp;
    engine::Ref<engine::Component> m_PyramidSolitaireComp;
    engine::Ref<engine::Component> m_ClockSolitaireComp;
    engine::Ref<engine::Component> m_SpiderSolitaireComp;
    engine::Ref<engine::Component> m_MemoryComp;
    engine::Ref<engine::Component> m_PairsComp;
    engine::Ref<engine::Component> m_HighLowComp;
    float m_SnapDistance = 100;  // no operation reads it
    engine::Vec3 m_DragOffset;   // added to the finger's world point for a dragged card
    // Markers of the card area: top and bottom are read by the grid, the sides are references only.
    engine::Ref<engine::SceneObject> m_TopColumnPosition;
    engine::Ref<engine::SceneObject> m_BottomColumnPosition;
    engine::Ref<engine::SceneObject> m_LeftColumnPosition;
    engine::Ref<engine::SceneObject> m_RightColumnPosition;
    engine::Ref<CCard> m_CardBeenDragged;            // the card following the finger, or none
    std::vector<engine::Ref<CCard>> m_CardsPressed;  // pressed and not yet released

    static void describe(engine::ClassInfo& info);

    // From CCard::OnCardClicked: the current table's ProcessCardClick; types without one ignore it.
    void CardPressed(CCard* card);
    // Ends one press: the card leaves the pressed list and the Klondike or Clock table is told.
    void CardReleased(CCard* card);
    // Pyramid: a face-up card follows the finger and is marked dragging; Clock: a face-up card
    // follows the finger; anything else is ignored.
    void CardBeenDragged(CCard* card);
    // From CCard::FlipFinished: the Clock table is told.
    void FinishedFlipAnim(CCard* card);
    // Message targets.
    void FadeOff();
    void SetGameMode(std::string text);

    // The table component of a game type (null for DoubleUp, an empty reference or a component
    // that is no table).
    ICardTable* TableFor(_GameType type) const;
    ICardTable* CurrentTable() const { return TableFor(m_GameType); }
    bool Initialised() const { return m_Initialised; }

    // The game manager's card-manager click list, while a game manager exists. The game manager
    // installs the lookup; until then there is none.
    static inline std::function<CGenericClickList*()> s_GameManagerCardClickList;
    static CGenericClickList* GameManagerCardClickList();
    // The list a flip switches off: the game manager's card-manager list, else this manager's own
    // card list (scene data makes them one object).
    CGenericClickList* CardInputList() const;

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void endPresses();

    bool m_Initialised = false;
    engine::Vec3 m_TempPosition;
};

ENGINE_ENUM(CCardManager::_GameType, {"DoubleUp", 0}, {"Solitaire", 1}, {"ClockSolitaire", 2},
            {"PyramidSolitaire", 3}, {"SpiderSolitaire", 4}, {"Memory", 5}, {"Pairs", 6}, {"HighLow", 7})

namespace cards {

using GameType = CCardManager::_GameType;

// A card's press reaches the manager only in these tables: Clock, Pyramid, Memory, Pairs.
bool cardForwardsPress(GameType type);
// Tables with a press operation: Klondike (which ignores it), Clock, Pyramid, Memory, Pairs.
bool tableTakesPress(GameType type);
// Tables whose release operation the manager calls: Klondike and Clock.
bool tableTakesRelease(GameType type);
// The dragged card follows the finger in Clock and Pyramid.
bool dragFollowsFinger(GameType type);
// Every table but Spider has a frame step; DoubleUp has no table.
bool hasFrameStep(GameType type);

// The table clock: whole minutes, "m ", the seconds of the minute as two digits, "s"
// ("0m 00s", "1m 30s"). Negative times read as zero.
std::string timeLabel(double seconds);
// A counter written zero-padded to `digits` digits ("00042"); a negative value keeps its sign in
// front of the padded digits ("-00005").
std::string paddedNumber(int value, int digits);
// Score labels: five digits.
inline std::string scoreLabel(int score) { return paddedNumber(score, 5); }

}  // namespace cards
