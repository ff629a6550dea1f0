#pragma once
// CPyramidSolitaire: the Pyramid table. The first cards of a shuffled deck lie face up on the
// pyramid positions of scene data, the rest form a face-up pile. The player presses the top of the
// pile or of the dealt heap, holds it until it follows the finger and drops it on a free pyramid
// card or on the other heap's top: two cards adding up to 13 go to the paired heap. A tap removes a
// free King from the pyramid; a King on the pile's top leaves when the pile is released; otherwise
// a pile release draws one card onto the dealt heap, and an empty pile takes the dealt heap back.
// The table scores with a bonus multiplier, counts heap releases, runs a clock once play starts and
// shows its completion dialog when both heaps are empty and the apex is cleared. The decisions
// live in cards/pyramid_rules.h; the game's one state is a pyramid::Board, which the positions,
// heaps, score and moves of scene data show.
#include "cards/card_table_base.h"
#include "cards/pyramid_rules.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CSprite;
class CCard;
class CBaseBitmapFont;

class CPyramidSolitaire : public CCardTableBase {
public:
    enum class _DragFromPile { Dealer = 0, Dealt = 1, None = 99 };

    // One pyramid position: its outline places the card; the record dealt there stays set after
    // the card has left.
    struct CStack {
        engine::Ref<CSprite> m_StackOutline;
        engine::Ref<CSprite> m_Child1Outline;  // reference only
        engine::Ref<CSprite> m_Child2Outline;  // reference only
        CDeckOfCards::CCardData m_CardData;

        static void describe(engine::ClassInfo& info);
    };

    using CardData = CDeckOfCards::CCardData;

    // ---- configuration and state (scene data)
    engine::Ref<CSprite> m_DealerOutline;
    engine::Ref<CSprite> m_DealtOutline;
    engine::Ref<CSprite> m_PairedOutline;
    _DragFromPile m_DragFromPile = _DragFromPile::None;
    engine::Ref<engine::SceneObject> m_CardOutLineGlow;
    engine::Ref<CBaseBitmapFont> m_ScoreValueLabel;
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    std::vector<CStack> m_Stacks;
    std::vector<CardData> m_Pile;   // index 0 is the top
    std::vector<CardData> m_Dealt;  // index 0 is the top
    std::vector<CardData> m_Pairs;  // index 0 is the top
    engine::Ref<engine::SceneObject> m_CompletedDialog;
    bool m_GameStarted = false;
    float m_ShowTimer = 0.015f;
    float m_GameTime = 0;
    float m_DragTimer = 0;
    float m_ScoreMultiplier = 1;
    float m_CombinedTimer = 0;
    int m_Moves = 0;
    int m_Score = 0;
    engine::Vec3 m_TempPosition;
    CardData m_CardOver;  // the pairing target under the finger; value 0 when none

    static constexpr float kShowDelay = 0.15f;
    static constexpr float kFadeInSpeed = 8.0f;
    static constexpr float kMoveFadeSpeed = 60.0f;
    // Depths: the heaps' two shown cards, and the glow over the pairing target.
    static constexpr float kHeapDepth = -50.0f;
    static constexpr float kGlowDepth = -70.0f;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void PileClicked();
    void PileReleased();
    void DealtClicked();
    void DealtReleased();
    void RedealCards() override;
    void ResetPileStack();
    void ResetDealtStack() override;
    void ResetPairsStack() override;
    void CheckForGameOver() override;

    // ---- the table family
    void UpdatePile(float speed) override;
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager& manager, CCard* card) override;
    void ProcessCardReleased(CCardManager&, CCard*) override {}
    bool CanDragCard(CCard* card) override;

    // ---- named steps
    void ShuffleAndDeal();
    void CheckIfCardsAddUp();
    // Whether no other active card view covers this one (the dragged card always counts as free).
    bool DoesStackCardHaveChildren(const CardData& record) const;
    void CheckAndProcessDraggedCard();
    void MoveKing(const CardData& record, bool fromPile);
    void CopyDealtToPile();

    // Whether the record lies on a pyramid position.
    bool OnPyramid(const CardData& record) const;
    const pyramid::Board& Board() const { return m_Board; }
    // Sets up a position: the board replaces the game's, and the heaps are laid after it.
    void SetBoard(const pyramid::Board& board);

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void setLabels();
    void showCards();
    void publish();
    pyramid::Card cardOf(const CardData& record) const;
    void layHeap(const std::vector<pyramid::Card>& heap, const engine::Ref<CSprite>& outline, float fadeSpeed);
    void moveToOutline(CCard* view, const engine::Ref<CSprite>& outline);
    void startPress(const std::vector<pyramid::Card>& heap, _DragFromPile from);
    void releaseHeap(bool onPile);
    bool pairOnRelease();
    bool fingerWithin(CCard* view) const;
    engine::Vec3 finger() const;

    _DragFromPile m_PressedHeap = _DragFromPile::None;  // the heap of the last press
    pyramid::Board m_Board;
};

ENGINE_ENUM(CPyramidSolitaire::_DragFromPile, {"Dealer", 0}, {"Dealt", 1}, {"None", 99})
