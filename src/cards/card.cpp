#include "cards/card.h"

#include "cards/card_manager.h"
#include "core/click_lists.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/sprite.h"
#include "modifiers/curve_animations.h"
#include "modifiers/fades.h"
#include "modifiers/move_animations.h"
#include "shell/game_manager.h"
#include "shell/theme.h"

#include <cmath>
#include <iterator>

namespace cards {

CCard::_State flipped(CCard::_State state) {
    switch (state) {
    case CCard::_State::Back: return CCard::_State::Front;
    case CCard::_State::Front: return CCard::_State::Back;
    default: return state;
    }
}

CCard::_State flipResolved(CCard::_State state) {
    switch (state) {
    case CCard::_State::SpinningBackToFront: return CCard::_State::Front;
    case CCard::_State::SpinningFrontToBack: return CCard::_State::Back;
    default: return state;
    }
}

engine::Quaternion poseRotation(float degrees) {
    const float half = degrees * 0.017453292f * 0.5f;
    return {0, 0, std::sin(half), std::cos(half)};
}

}  // namespace cards

namespace {

void setSpriteActive(const engine::Ref<CSprite>& sprite, bool active) {
    if (CSprite* s = sprite.get()) s->object().setActive(active);
}

void toLocalZero(const engine::Ref<CSprite>& sprite, engine::Vec3 zero) {
    if (CSprite* s = sprite.get()) s->transform().setLocalPosition(zero);
}

}  // namespace

// ---- registration ---------------------------------------------------------------------------------

void CCard::describe(engine::ClassInfo& info) {
    info.field("m_CardObject", &CCard::m_CardObject);
    info.field("m_Face", &CCard::m_Face);
    info.field("m_Back", &CCard::m_Back);
    info.field("m_Outline", &CCard::m_Outline);
    info.field("m_OnJiggleObject", &CCard::m_OnJiggleObject);
    info.field("m_FlipCard", &CCard::m_FlipCard);
    info.field("m_FadeOnObject", &CCard::m_FadeOnObject);
    info.field("m_FadeOffObject", &CCard::m_FadeOffObject);
    info.field("m_BounceObject", &CCard::m_BounceObject);
    info.field("m_OnMoveToComp", &CCard::m_OnMoveToComp);
    info.field("m_ShowIncorrectSelectedCard", &CCard::m_ShowIncorrectSelectedCard);
    info.field("m_CardClickedObject", &CCard::m_CardClickedObject);
    info.field("m_FlipCorrectCardObject", &CCard::m_FlipCorrectCardObject);
    info.field("m_State", &CCard::m_State);
    info.field("m_Animating", &CCard::m_Animating);
    info.field("m_IsDragging", &CCard::m_IsDragging);
    info.field("m_StackId", &CCard::m_StackId);
    info.field("m_ZDepth", &CCard::m_ZDepth);
    info.field("m_ManualPosition", &CCard::m_ManualPosition);
    info.field("m_IsClickable", &CCard::m_IsClickable);

    info.target("ShowCardFaceUp", &CCard::ShowCardFaceUp);
    info.target("ShowCardBackUp", &CCard::ShowCardBackUp);
    info.target("FlipCardFace", &CCard::FlipCardFace);
    info.target("InstantFlip", &CCard::InstantFlip);
    info.target("FlipFace", &CCard::FlipFace);
    info.target("FlipFinished", &CCard::FlipFinished);
    info.target("StartJiggle", &CCard::StartJiggle);
    info.target("StoppedAnimating", &CCard::StoppedAnimating);
    info.target("StoppedMoving", &CCard::StoppedMoving);
    info.target("FadeOff", &CCard::FadeOff);
    info.target("OnCardClicked", &CCard::OnCardClicked);
    info.target("CardReleased", &CCard::CardReleased);
    info.target("HideAllAnims", &CCard::HideAllAnims);
    info.target("ShowBounceAnim", &CCard::ShowBounceAnim);
    info.target("ShowIncorrectSelectionFlip", &CCard::ShowIncorrectSelectionFlip);
}

void CSolitaireCard::describe(engine::ClassInfo& info) {
    info.field("m_Front", &CSolitaireCard::m_Front);
    info.field("m_Back", &CSolitaireCard::m_Back);
    info.field("m_ScaleAnimComp", &CSolitaireCard::m_ScaleAnimComp);
    info.field("m_State", &CSolitaireCard::m_State);
    info.target("FlipCardFace", &CSolitaireCard::FlipCardFace);
    info.target("FlipFinished", &CSolitaireCard::FlipFinished);
}

ENGINE_COMPONENT(CCard, void)
ENGINE_COMPONENT(CSolitaireCard, void)

// ---- links ----------------------------------------------------------------------------------------

void CCard::SetCardManager(CCardManager* manager) { m_CardManager = manager; }

CCardManager* CCard::CardManager() const {
    if (CCardManager* manager = m_CardManager.get()) return manager;
    // Cards a table placed in its own scene data were not made by the deck: the first manager in
    // the scene is taken, looked for at most once a frame.
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime || runtime->frameCount() == m_ManagerSearchFrame) return nullptr;
    m_ManagerSearchFrame = runtime->frameCount();
    CCardManager* found = nullptr;
    runtime->forEachObject([&](engine::SceneObject& obj) {
        if (!found) found = obj.getComponent<CCardManager>();
    });
    m_CardManager = found;
    return found;
}

void CCard::activate(const engine::Ref<engine::SceneObject>& effect, bool active) {
    if (engine::SceneObject* obj = effect.get()) obj->setActive(active);
}

// ---- sides ----------------------------------------------------------------------------------------

void CCard::ShowCardFaceUp() {
    setSpriteActive(m_Face, true);
    setSpriteActive(m_Back, false);
    m_State = _State::Front;
}

void CCard::ShowCardBackUp() {
    setSpriteActive(m_Face, false);
    setSpriteActive(m_Back, true);
    m_State = _State::Back;
}

void CCard::FlipCardFace() {
    if (m_State == _State::Back) ShowCardFaceUp();
    else if (m_State == _State::Front) ShowCardBackUp();
}

void CCard::FlipFace() {
    activate(m_FlipCard, true);
    if (CCardManager* manager = CardManager())
        if (CGenericClickList* list = manager->CardInputList()) list->Enable("0");
}

void CCard::FlipFinished() {
    m_State = cards::flipResolved(m_State);
    CCardManager* manager = CardManager();
    if (manager)
        if (CGenericClickList* list = manager->CardInputList()) list->Enable("1");
    if (manager) manager->FinishedFlipAnim(this);
}

void CCard::SetBackGraphic(int id) {
    auto image = cards::backImage(id);
    if (!image) return;
    if (CSprite* back = m_Back.get()) back->UpdateResource(*image);
}

void CCard::SetFrontGraphic(int id) {
    Util::Log(this, "SetFrontGraphic: " + std::to_string(id), &object(), Logging::_LogType::General);
}

void CCard::ModifyCardGrapic(const CDeckOfCards::CCardData& record) {
    if (CSprite* face = m_Face.get()) face->UpdateResource(cards::faceImage(record.m_Value, record.m_Suit));
    ApplyFrontTheme();
    activate(m_Outline, false);
}

engine::Color CCard::FrontTint(int id) {
    // The fronts a player picks from: the face art as drawn, on warm ivory, on pale blue.
    static constexpr engine::Color kTints[] = {{1, 1, 1, 1}, {1.0f, 0.92f, 0.76f, 1}, {0.78f, 0.87f, 1.0f, 1}};
    return id >= 0 && id < static_cast<int>(std::size(kTints)) ? kTints[id] : kTints[0];
}

void CCard::ApplyFrontTheme() {
    CSprite* face = m_Face.get();
    if (!face) return;
    CGameManager* hub = CGameManager::Instance();
    const auto* theme = hub ? dynamic_cast<const CTheme*>(hub->m_ThemeManagerComp.get()) : nullptr;
    face->SetColour(FrontTint(theme ? theme->m_CardFrontId : 0), face->m_ColourAndMaterial.m_Colour.a);
}

void CCard::ShowSelectedOutline(bool show) { activate(m_Outline, show); }

// ---- pose, show and hide --------------------------------------------------------------------------

void CCard::ResetCardPositions(engine::Vec3 position, float degrees) {
    m_DepthPosition = position;
    m_Rotation = cards::poseRotation(degrees);
    toLocalZero(m_Face, m_ZeroPosition);
    toLocalZero(m_Back, m_ZeroPosition);
    if (CSprite* face = m_Face.get()) face->UpdateObjectFromInspector(false);
    if (CSprite* back = m_Back.get()) back->UpdateObjectFromInspector(false);
}

void CCard::Hide(bool setAlpha) {
    object().setActive(false);
    setSpriteActive(m_Face, false);
    setSpriteActive(m_Back, false);
    if (setAlpha) {
        if (CSprite* face = m_Face.get()) face->ModifyColourAndAlpha(0, 1);
        if (CSprite* back = m_Back.get()) back->ModifyColourAndAlpha(0, 1);
    }
}

void CCard::Show() {
    object().setActive(true);
    if (m_State == _State::Front) {
        setSpriteActive(m_Face, true);
        setSpriteActive(m_Back, false);
    } else if (m_State == _State::Back) {
        setSpriteActive(m_Face, false);
        setSpriteActive(m_Back, true);
    }
}

// ---- effects --------------------------------------------------------------------------------------

void CCard::MoveTo(engine::SceneObject* target) {
    m_Animating = true;
    if (CMoveToTargetAnimation* move = m_OnMoveToComp.get()) {
        move->m_TargetPosition = target;
        move->object().setActive(true);
    }
}

void CCard::MoveTo(engine::SceneObject* target, float offset, bool ontoCard) {
    if (CMoveToTargetAnimation* move = m_OnMoveToComp.get()) {
        move->m_SourceOffset = {0, -offset, 0};
        move->m_TargetPosition = target;
        move->m_TargetOffset = ontoCard ? engine::Vec3{0, kOntoCardOffset, 0} : engine::Vec3{};
        move->object().setActive(true);
    }
}

void CCard::StartJiggle() {
    m_Animating = true;
    activate(m_OnJiggleObject, true);
}

void CCard::StoppedAnimating() { m_Animating = false; }

void CCard::StoppedMoving() {
    m_Animating = false;
    CCardManager* manager = CardManager();
    if (!manager) return;
    if (manager->m_GameType == CCardManager::_GameType::PyramidSolitaire) {
        if (ICardTable* pyramid = manager->TableFor(CCardManager::_GameType::PyramidSolitaire)) {
            pyramid->UpdatePile(60);
            pyramid->ResetDealtStack();
            pyramid->ResetPairsStack();
            pyramid->CheckForGameOver();
        }
    } else if (manager->m_GameType == CCardManager::_GameType::Solitaire) {
        if (ICardTable* klondike = manager->TableFor(CCardManager::_GameType::Solitaire)) {
            klondike->ResetColumnsStacks();
            klondike->ResetTopStacks();
        }
    }
}

void CCard::FadeOff() { activate(m_FadeOffObject, true); }

void CCard::FadeOn(float speed) {
    if (engine::SceneObject* effect = m_FadeOnObject.get()) {
        if (auto* fade = effect->getComponent<CFadeGraphicsArray>()) fade->m_SpeedMultiplier = speed;
        effect->setActive(true);
    }
}

void CCard::HideAllAnims() {
    Util::Log(this, "[ HideAllAnims ]", &object(), Logging::_LogType::General);
    activate(m_OnJiggleObject, false);
    activate(m_FlipCard, false);
    activate(m_FadeOnObject, false);
    activate(m_FadeOffObject, false);
    activate(m_BounceObject, false);
}

void CCard::ShowBounceAnim() { activate(m_BounceObject, true); }

void CCard::ShowIncorrectSelectionFlip() { activate(m_ShowIncorrectSelectedCard, true); }

// ---- presses --------------------------------------------------------------------------------------

void CCard::OnCardClicked() {
    CCardManager* manager = CardManager();
    if (!manager || !cards::cardForwardsPress(manager->m_GameType) || !m_IsClickable) return;
    manager->CardPressed(this);
    m_DragTimer = kDragDelay;
}

void CCard::CardReleased() {
    m_IsDragging = false;
    m_DragTimer = 0;
}

// ---- lifecycle ------------------------------------------------------------------------------------

void CCard::OnEnable() {
    transform().setLocalScale({1, 1, 1});
    m_IsDragging = false;
}

void CCard::settleSprites() {
    toLocalZero(m_Face, m_ZeroPosition);
    toLocalZero(m_Back, m_ZeroPosition);
}

void CCard::Update() {
    if (m_ManualPosition || m_Animating || m_IsDragging) return;
    transform().setLocalPosition(m_DepthPosition);
    transform().setLocalRotation(m_Rotation);
    settleSprites();
}

void CCard::FixedUpdate() {
    CCardManager* manager = CardManager();
    if (!manager || manager->m_GameType != CCardManager::_GameType::ClockSolitaire) return;
    if (m_DragTimer > 0) {
        engine::Runtime* runtime = engine::Runtime::current();
        m_DragTimer -= runtime ? runtime->fixedDeltaTime() : 0.0f;
        if (m_DragTimer <= 0) {
            m_DragTimer = 0;
            CGame_Controller* controller = CGame_Controller::Instance();
            if (controller && controller->TouchData(0).m_State == CGame_Controller::_STATE::Swiping) {
                manager->CardBeenDragged(this);
                m_IsDragging = true;
            }
        }
    }
    settleSprites();
}

// ---- the self-contained flip card -----------------------------------------------------------------

void CSolitaireCard::FixedUpdate() {
    if (m_Initialised) return;
    m_Initialised = true;
    if (m_State == _State::Front) {
        setSpriteActive(m_Front, true);
        setSpriteActive(m_Back, false);
    } else if (m_State == _State::Back) {
        setSpriteActive(m_Front, false);
        setSpriteActive(m_Back, true);
    }
}

void CSolitaireCard::FlipCardFace() {
    if (m_State == _State::SpinningFrontToBack || m_State == _State::SpinningBackToFront) return;
    const bool frontShowing = m_Front && m_Front->object().activeSelf();
    m_State = frontShowing ? _State::SpinningFrontToBack : _State::SpinningBackToFront;
    setSpriteActive(m_Front, !frontShowing);
    setSpriteActive(m_Back, frontShowing);
}

void CSolitaireCard::FlipFinished() {
    if (m_State == _State::SpinningBackToFront) m_State = _State::Front;
    else if (m_State == _State::SpinningFrontToBack) m_State = _State::Back;
}
