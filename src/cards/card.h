#pragma once
// CCard: the view of one playing card. It is passive: tables pose it, flip it, move it and fade
// it; it shows its face or its back sprite, starts its effect objects by activating them (their
// components play when enabled and switch their object off again when done), keeps the pose it
// was given, forwards presses to the card manager and, in the Clock table, turns a press that is
// held and moved into a drag.
//
// The effect objects call back by name from scene data: the flip calls FlipCardFace half-way and
// FlipFinished at its end, the move calls StoppedMoving and the jiggle StoppedAnimating.
//
// CSolitaireCard is a separate, self-contained two-sprite flip card that no table uses.
#include "cards/deck.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CSprite;
class CMoveToTargetAnimation;
class CScaleTransformAnimate;
class CCardManager;
class CGenericClickList;

class CCard : public engine::Behaviour {
public:
    // Only a flip animation's end resolves the two spinning values; no operation of the card
    // games sets them.
    enum class _State { Front = 0, Back = 1, SpinningFrontToBack = 2, SpinningBackToFront = 3 };

    // The press-to-drag delay of the Clock table, seconds.
    static constexpr float kDragDelay = 0.2f;
    // Card moves onto another card end this far above it.
    static constexpr float kOntoCardOffset = 28.0f;

    // ---- configuration
    engine::Ref<engine::SceneObject> m_CardObject;  // the card's own root (reference only)
    engine::Ref<CSprite> m_Face;
    engine::Ref<CSprite> m_Back;
    engine::Ref<engine::SceneObject> m_Outline;         // selection outline
    engine::Ref<engine::SceneObject> m_OnJiggleObject;  // refusal effect
    engine::Ref<engine::SceneObject> m_FlipCard;        // flip animation
    engine::Ref<engine::SceneObject> m_FadeOnObject;    // fade-in, holds a CFadeGraphicsArray
    engine::Ref<engine::SceneObject> m_FadeOffObject;   // fade-out
    engine::Ref<engine::SceneObject> m_BounceObject;    // may be absent
    engine::Ref<CMoveToTargetAnimation> m_OnMoveToComp;
    engine::Ref<engine::SceneObject> m_ShowIncorrectSelectedCard;  // wrong pick
    engine::Ref<engine::SceneObject> m_CardClickedObject;          // a card already found
    engine::Ref<engine::SceneObject> m_FlipCorrectCardObject;      // right pick
    // ---- state
    _State m_State = _State::Front;
    bool m_Animating = false;  // a move or jiggle is running
    bool m_IsDragging = false;
    int m_StackId = 0;  // column or stack of the last deal (Klondike, Pyramid, Clock)
    float m_ZDepth = 0;
    bool m_ManualPosition = false;  // the frame update leaves the pose alone
    bool m_IsClickable = true;

    static void describe(engine::ClassInfo& info);

    // ---- message targets (no argument)
    void ShowCardFaceUp();
    void ShowCardBackUp();
    // Front becomes Back and Back becomes Front, swapping the sprites; nothing while spinning.
    void FlipCardFace();
    void InstantFlip() { FlipCardFace(); }
    // Starts the flip animation with the card input list off until FlipFinished.
    void FlipFace();
    void FlipFinished();
    void StartJiggle();
    void StoppedAnimating();
    void StoppedMoving();
    void FadeOff();
    void OnCardClicked();
    void CardReleased();
    void HideAllAnims();
    void ShowBounceAnim();
    void ShowIncorrectSelectionFlip();

    // ---- operations
    // The pose the card settles into at its next frame: a local position and a turn about z.
    void ResetCardPositions(engine::Vec3 position, float degrees);
    void MoveTo(engine::SceneObject* target);
    // Offset moves: the source shifted down by `offset`, the target raised onto a card when asked.
    // m_Animating is not touched.
    void MoveTo(engine::SceneObject* target, float offset, bool ontoCard);
    void FadeOn(float speed);
    void Hide(bool setAlpha);
    void Show();
    void SetClickable(bool clickable) { m_IsClickable = clickable; }
    bool IsClickable() const { return m_IsClickable; }
    bool AreWeStillAnimating() const { return false; }
    void SetBackGraphic(int id);
    void SetFrontGraphic(int id);
    void ModifyCardGrapic(const CDeckOfCards::CCardData& record);
    // The face takes the tint of the player's stored card front (the theme store's id).
    void ApplyFrontTheme();
    // The face tint of a card front id; an unknown id draws the face as it is.
    static engine::Color FrontTint(int id);
    void ShowSelectedOutline(bool show);

    // ---- links set by the deck when it makes the views (not scene data)
    void SetCardManager(CCardManager* manager);
    // The manager the card reports to: the one that built it, else the first in the scene.
    CCardManager* CardManager() const;
    float DragTimer() const { return m_DragTimer; }
    engine::Vec3 PosePosition() const { return m_DepthPosition; }
    engine::Quaternion PoseRotation() const { return m_Rotation; }

    // ---- lifecycle
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void settleSprites();
    static void activate(const engine::Ref<engine::SceneObject>& effect, bool active);

    float m_DragTimer = 0;
    engine::Vec3 m_ZeroPosition;
    engine::Vec3 m_DepthPosition;
    engine::Quaternion m_Rotation;
    mutable engine::Ref<CCardManager> m_CardManager;
    mutable long long m_ManagerSearchFrame = -1;
};

ENGINE_ENUM(CCard::_State, {"Front", 0}, {"Back", 1}, {"SpinningFrontToBack", 2}, {"SpinningBackToFront", 3})

class CSolitaireCard : public engine::Behaviour {
public:
    enum class _State { Front = 0, Back = 1, SpinningFrontToBack = 2, SpinningBackToFront = 3 };

    engine::Ref<CSprite> m_Front;
    engine::Ref<CSprite> m_Back;
    engine::Ref<CScaleTransformAnimate> m_ScaleAnimComp;  // reference only
    _State m_State = _State::Front;

    static void describe(engine::ClassInfo& info);

    // Ignored while spinning; otherwise starts spinning away from the side showing and swaps the
    // two sprites at once.
    void FlipCardFace();
    void FlipFinished();

    void FixedUpdate() override;

private:
    bool m_Initialised = false;
};

ENGINE_ENUM(CSolitaireCard::_State, {"Front", 0}, {"Back", 1}, {"SpinningFrontToBack", 2},
            {"SpinningBackToFront", 3})

namespace cards {

// The side a card shows after FlipCardFace; spinning states stay as they are.
CCard::_State flipped(CCard::_State state);
// The state a flip's end leaves: the spinning values resolve, the others stay.
CCard::_State flipResolved(CCard::_State state);
// The pose rotation: a turn about z by the angle in degrees.
engine::Quaternion poseRotation(float degrees);

}  // namespace cards
