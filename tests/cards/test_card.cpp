// The card view and its template: sides and flips, the input lock a flip holds, poses, show and
// hide, presses and the Clock drag timer, and every effect of the template in scene data played to
// its end, so that a missing or misspelt call-back shows here and not as a locked table.
#include "cards/card.h"
#include "cards_fixture.h"
#include "core/message_senders.h"
#include "graphics/sprite.h"
#include "modifiers/curve_animations.h"
#include "modifiers/fades.h"
#include "modifiers/move_animations.h"

#include <cmath>
#include <functional>

namespace {

using State = CCard::_State;
using GT = CCardManager::_GameType;

TEST(CardRules, FlipAndResolve) {
    struct Case {
        State from, flipped, resolved;
    };
    const Case cases[] = {{State::Front, State::Back, State::Front},
                          {State::Back, State::Front, State::Back},
                          {State::SpinningFrontToBack, State::SpinningFrontToBack, State::Back},
                          {State::SpinningBackToFront, State::SpinningBackToFront, State::Front}};
    for (const auto& c : cases) {
        EXPECT_EQ(cards::flipped(c.from), c.flipped) << engine::enumName(c.from);
        EXPECT_EQ(cards::flipResolved(c.from), c.resolved) << engine::enumName(c.from);
    }
}

TEST(CardRules, PoseRotationTurnsAboutZ) {
    const engine::Quaternion q = cards::poseRotation(90);
    EXPECT_NEAR(q.z, std::sin(0.25 * M_PI), 1e-6);
    EXPECT_NEAR(q.w, std::cos(0.25 * M_PI), 1e-6);
    EXPECT_FLOAT_EQ(q.x, 0);
    EXPECT_NEAR((q * engine::Vec3{1, 0, 0}).y, 1, 1e-5);
    EXPECT_EQ(cards::poseRotation(0), engine::Quaternion::identity());
}

class CardTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        makeTableRig();
        logEverything();
        frame();  // the deck is built
        card = deck->m_Cards[0].get();
    }
    void TearDown() override {
        CCardManager::s_GameManagerCardClickList = nullptr;
        CardsTest::TearDown();
    }
    bool faceShown() const { return card->m_Face->object().activeSelf(); }
    bool backShown() const { return card->m_Back->object().activeSelf(); }
    // Runs frames of four 1/64 s steps for `seconds` of game time.
    void run(float seconds) { frames(static_cast<int>(std::ceil(seconds * 16)), 4, 1.0f / 64); }

    CCard* card = nullptr;
};

TEST_F(CardTest, SidesAndInstantFlips) {
    card->ShowCardBackUp();
    EXPECT_EQ(card->m_State, State::Back);
    EXPECT_TRUE(backShown());
    EXPECT_FALSE(faceShown());
    engine::sendMessage(card->object(), "ShowCardFaceUp");  // inactive objects take no messages
    EXPECT_EQ(card->m_State, State::Back);
    card->Show();
    engine::sendMessage(card->object(), "ShowCardFaceUp");
    EXPECT_EQ(card->m_State, State::Front);

    card->FlipCardFace();
    EXPECT_EQ(card->m_State, State::Back);
    EXPECT_TRUE(backShown() && !faceShown());
    card->InstantFlip();
    EXPECT_EQ(card->m_State, State::Front);
    EXPECT_TRUE(faceShown() && !backShown());

    for (State spinning : {State::SpinningFrontToBack, State::SpinningBackToFront}) {
        card->m_State = spinning;
        card->FlipCardFace();
        EXPECT_EQ(card->m_State, spinning);
        EXPECT_TRUE(faceShown() && !backShown()) << "sprites untouched while spinning";
    }
}

TEST_F(CardTest, FlipHoldsTheCardInputOffUntilItEnds) {
    manager->m_GameType = GT::ClockSolitaire;
    showCardAt(card, {60, 40, -1});
    card->FlipFace();
    EXPECT_FALSE(cardList->m_Enable) << "no card takes a press while a card turns";
    EXPECT_TRUE(card->m_FlipCard->activeSelf());

    run(0.1f);
    EXPECT_EQ(card->m_State, State::Front) << "still showing the face before half-way";
    EXPECT_LT(card->transform().localScale().x, 1.0f) << "the card narrows as it turns";
    run(0.1f);
    EXPECT_EQ(card->m_State, State::Back) << "the side swaps half-way";
    EXPECT_FALSE(cardList->m_Enable);
    run(0.2f);
    EXPECT_TRUE(cardList->m_Enable);
    EXPECT_FALSE(card->m_FlipCard->activeSelf()) << "the flip switches itself off, ready to play again";
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);
    EXPECT_EQ(tables.clock->count("FinishedFlipAnim"), 1);
    EXPECT_EQ(tables.clock->lastCard, card);

    card->FlipFace();
    run(0.5f);
    EXPECT_EQ(card->m_State, State::Front) << "a second flip plays again";
    EXPECT_TRUE(cardList->m_Enable);
}

TEST_F(CardTest, FlipFinishedResolvesSpinningAndTellsOnlyTheClockTable) {
    cardList->Enable("0");
    card->m_State = State::SpinningBackToFront;
    manager->m_GameType = GT::Memory;
    card->FlipFinished();
    EXPECT_EQ(card->m_State, State::Front);
    EXPECT_TRUE(cardList->m_Enable);
    EXPECT_EQ(totalCalls("FinishedFlipAnim"), 0);

    card->m_State = State::SpinningFrontToBack;
    manager->m_GameType = GT::ClockSolitaire;
    card->FlipFinished();
    EXPECT_EQ(card->m_State, State::Back);
    EXPECT_EQ(tables.clock->count("FinishedFlipAnim"), 1);
}

TEST_F(CardTest, FlipLockUsesTheGameManagerListWhenThereIsOne) {
    engine::SceneObject* hubObject = runtime->createObject("HubCardList");
    auto* hubList = hubObject->addComponent<CGenericClickList>();
    engine::Ref<CGenericClickList> hubRef(hubList);
    CCardManager::s_GameManagerCardClickList = [hubRef] { return hubRef.get(); };
    card->FlipFace();
    EXPECT_FALSE(hubList->m_Enable);
    EXPECT_TRUE(cardList->m_Enable);
    card->FlipFinished();
    EXPECT_TRUE(hubList->m_Enable);

    hubList->Enable("0");
    manager->object().setActive(false);
    manager->object().setActive(true);
    EXPECT_TRUE(hubList->m_Enable) << "enabling the manager switches the game manager's list on";
}

TEST_F(CardTest, PressForwardsOnlyInTablesThatTakeCardPresses) {
    for (GT type : {GT::Solitaire, GT::ClockSolitaire, GT::PyramidSolitaire, GT::SpiderSolitaire, GT::Memory,
                    GT::Pairs, GT::HighLow, GT::DoubleUp}) {
        SCOPED_TRACE(engine::enumName(type));
        manager->m_GameType = type;
        resetCalls();
        card->CardReleased();
        engine::sendMessage(card->object(), "OnCardClicked");  // the card is inactive: no message
        card->OnCardClicked();
        const bool forwards = cards::cardForwardsPress(type);
        EXPECT_EQ(totalCalls("ProcessCardClick"), forwards ? 1 : 0);
        EXPECT_FLOAT_EQ(card->DragTimer(), forwards ? CCard::kDragDelay : 0);
    }
    manager->m_GameType = GT::Memory;
    resetCalls();
    card->SetClickable(false);
    EXPECT_FALSE(card->IsClickable());
    card->OnCardClicked();
    EXPECT_EQ(totalCalls("ProcessCardClick"), 0) << "an unclickable card ignores presses";

    card->m_IsDragging = true;
    card->CardReleased();
    EXPECT_FALSE(card->m_IsDragging);
    EXPECT_FLOAT_EQ(card->DragTimer(), 0);
}

TEST_F(CardTest, CardOutsideTheDeckFindsTheManager) {
    // Like a table's own card views in its scene data: made without the deck.
    CCard* own = runtime->instantiate(*cardTemplate)->getComponent<CCard>();
    manager->m_GameType = GT::Pairs;
    own->OnCardClicked();
    EXPECT_EQ(tables.pairs->count("ProcessCardClick"), 1);
    EXPECT_EQ(own->CardManager(), manager);
}

TEST_F(CardTest, ClockDragTimerNeedsAMovingFinger) {
    manager->m_GameType = GT::ClockSolitaire;
    showCardAt(card, {60, 40, -1});
    card->OnCardClicked();
    run(0.3f);  // no finger down
    EXPECT_FLOAT_EQ(card->DragTimer(), 0);
    EXPECT_FALSE(card->m_IsDragging);
    EXPECT_EQ(manager->m_CardBeenDragged.get(), nullptr);

    manager->m_GameType = GT::Memory;
    card->OnCardClicked();
    run(0.3f);
    EXPECT_FLOAT_EQ(card->DragTimer(), CCard::kDragDelay) << "only the Clock table counts the drag timer down";
}

TEST_F(CardTest, PoseSettlesNextFrameUnlessHeld) {
    card->Show();
    card->m_Face->transform().setLocalPosition({5, 5, 0});
    card->ResetCardPositions({100, -50, -3}, 30);
    EXPECT_EQ(card->m_Face->transform().localPosition(), (engine::Vec3{0, 0, 0}));
    frame();
    EXPECT_EQ(card->transform().localPosition(), (engine::Vec3{100, -50, -3}));
    EXPECT_NEAR(card->transform().localEulerAngles().z, 30, 1e-3);

    struct Hold {
        const char* what;
        std::function<void(CCard&, bool)> set;
    };
    const Hold holds[] = {{"manual", [](CCard& c, bool on) { c.m_ManualPosition = on; }},
                          {"animating", [](CCard& c, bool on) { c.m_Animating = on; }},
                          {"dragging", [](CCard& c, bool on) { c.m_IsDragging = on; }}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        h.set(*card, true);
        card->transform().setLocalPosition({1, 2, 3});
        frame();
        EXPECT_EQ(card->transform().localPosition(), (engine::Vec3{1, 2, 3}));
        h.set(*card, false);
        frame();
        EXPECT_EQ(card->transform().localPosition(), (engine::Vec3{100, -50, -3}));
    }
}

TEST_F(CardTest, EnablingResetsScaleAndDragging) {
    card->Show();
    card->transform().setLocalScale({0.5f, 2, 1});
    card->m_IsDragging = true;
    card->Hide(false);
    card->Show();
    EXPECT_EQ(card->transform().localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_FALSE(card->m_IsDragging);
}

TEST_F(CardTest, HideAndShowFollowTheSide) {
    card->ShowCardBackUp();
    card->Show();
    EXPECT_TRUE(card->object().activeSelf());
    EXPECT_TRUE(backShown() && !faceShown());
    card->Hide(false);
    EXPECT_FALSE(card->object().activeSelf() || faceShown() || backShown());
    card->m_State = State::Front;
    card->Show();
    EXPECT_TRUE(faceShown() && !backShown());
    card->m_State = State::SpinningBackToFront;
    card->Hide(false);
    card->Show();
    EXPECT_TRUE(card->object().activeSelf());
    EXPECT_FALSE(faceShown() || backShown()) << "a spinning card shows only itself";
}

TEST_F(CardTest, LogLinesAndOutline) {
    card->SetFrontGraphic(3);
    EXPECT_TRUE(engine::Console::contains("SetFrontGraphic: 3"));
    card->ShowSelectedOutline(true);
    EXPECT_TRUE(card->m_Outline->activeSelf());
    card->ShowSelectedOutline(false);
    EXPECT_FALSE(card->m_Outline->activeSelf());
    card->SetBackGraphic(7);
    EXPECT_EQ(card->m_Back->m_Misc.m_Filename, "cards/back_blue.png");
    card->SetBackGraphic(1);
    EXPECT_EQ(card->m_Back->m_Misc.m_Filename, "cards/back_red.png");
    EXPECT_FALSE(card->AreWeStillAnimating());
}

// ---- the template's effects, each played to its end ----------------------------------------------

TEST_F(CardTest, JiggleShakesAndEndsTheAnimatingFlag) {
    card->ResetCardPositions({60, 40, -1}, 0);
    card->Show();
    frames(2);
    card->StartJiggle();
    EXPECT_TRUE(card->m_Animating);
    EXPECT_TRUE(deck->AreCardsAnimating());
    run(0.1f);
    EXPECT_NE(card->transform().localPosition().x, 60) << "the card shakes sideways";
    run(0.5f);
    EXPECT_FALSE(card->m_Animating) << "the jiggle's end calls StoppedAnimating";
    EXPECT_FALSE(card->m_OnJiggleObject->activeSelf());
    EXPECT_NEAR(card->transform().localPosition().x, 60, 1e-3);
}

TEST_F(CardTest, MoveEndsAtTheTargetAndTellsTheTable) {
    engine::SceneObject* target = runtime->createObject("Target");
    target->transform().setPosition({-120, 200, 0});
    struct Case {
        GT type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {GT::PyramidSolitaire, {"UpdatePile", "ResetDealtStack", "ResetPairsStack", "CheckForGameOver"}},
        {GT::Solitaire, {"ResetColumnsStacks", "ResetTopStacks"}},
        {GT::Memory, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::enumName(c.type));
        manager->m_GameType = c.type;
        card->ResetCardPositions({60, 40, -1}, 0);
        card->Show();
        frames(2);
        resetCalls();
        card->MoveTo(target);
        EXPECT_TRUE(card->m_Animating);
        run(0.5f);
        EXPECT_FALSE(card->m_Animating) << "the move's end calls StoppedMoving";
        EXPECT_FALSE(card->m_OnMoveToComp->object().activeSelf());
        TestTable* table = tableOf(c.type);
        std::vector<std::string> told;
        for (const std::string& call : table->order)
            if (call != "Process") told.push_back(call);
        EXPECT_EQ(told, c.calls);
        if (c.type == GT::PyramidSolitaire) {
            EXPECT_FLOAT_EQ(table->lastSpeed, 60);
        }
        EXPECT_EQ(totalCalls("UpdatePile") + totalCalls("ResetColumnsStacks"), static_cast<int>(c.calls.size() > 0));
    }
    // Stopped, the card settles back into its pose; the table would have given it a new one.
    frame();
    EXPECT_EQ(card->transform().position(), (engine::Vec3{60, 40, -1}));
}

TEST_F(CardTest, MoveLandsOnTheTargetWhileMoving) {
    engine::SceneObject* target = runtime->createObject("Target");
    target->transform().setPosition({-120, 200, 0});
    card->ResetCardPositions({60, 40, -1}, 0);
    card->Show();
    frames(2);
    card->m_ManualPosition = true;  // so that the pose does not take over once the move has ended
    card->MoveTo(target);
    run(0.1f);
    const engine::Vec3 halfway = card->transform().position();
    EXPECT_LT(halfway.x, 60);
    EXPECT_GT(halfway.x, -120);
    EXPECT_FLOAT_EQ(halfway.z, -70) << "a moving card passes in front of the laid ones";
    run(0.5f);
    EXPECT_FALSE(card->m_Animating);
    EXPECT_NEAR(card->transform().position().x, -120, 1e-3);
    EXPECT_NEAR(card->transform().position().y, 200, 1e-3);
}

TEST_F(CardTest, OffsetMoveSetsTheOffsetsAndLeavesTheAnimatingFlag) {
    engine::SceneObject* target = runtime->createObject("Target");
    card->Show();
    card->MoveTo(target, 30, true);
    EXPECT_FALSE(card->m_Animating);
    EXPECT_EQ(card->m_OnMoveToComp->m_SourceOffset, (engine::Vec3{0, -30, 0}));
    EXPECT_EQ(card->m_OnMoveToComp->m_TargetOffset, (engine::Vec3{0, CCard::kOntoCardOffset, 0}));
    EXPECT_EQ(card->m_OnMoveToComp->m_TargetPosition.get(), target);
    EXPECT_TRUE(card->m_OnMoveToComp->object().activeSelf());
    card->MoveTo(target, 0, false);
    EXPECT_EQ(card->m_OnMoveToComp->m_TargetOffset, (engine::Vec3{0, 0, 0}));
}

TEST_F(CardTest, FadesOffAndOnAgain) {
    card->Show();
    frames(2);
    const auto alpha = [&] { return card->m_Face->m_ColourAndMaterial.m_Colour.a; };
    engine::sendMessage(card->object(), "FadeOff");
    EXPECT_TRUE(card->m_FadeOffObject->activeSelf());
    run(1.0f);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_FALSE(card->m_FadeOffObject->activeSelf());

    card->FadeOn(6);
    frame(4, 1.0f / 64);
    EXPECT_GT(alpha(), 0);
    EXPECT_LT(alpha(), 1);
    run(0.25f);
    EXPECT_FLOAT_EQ(alpha(), 1) << "speed 6 fades in within a sixth of a second";
    EXPECT_FALSE(card->m_FadeOnObject->activeSelf());
}

TEST_F(CardTest, PickEffectsAndBounce) {
    card->ShowCardBackUp();
    card->Show();
    frames(2);
    // A wrong pick shows the face for a moment and turns back.
    card->ShowIncorrectSelectionFlip();
    run(1.0f);
    EXPECT_EQ(card->m_State, State::Front);
    run(1.5f);
    EXPECT_EQ(card->m_State, State::Back);
    EXPECT_FALSE(card->m_ShowIncorrectSelectedCard->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);

    // A right pick turns it face up for good; then it bounces.
    card->m_FlipCorrectCardObject->setActive(true);
    run(1.0f);
    EXPECT_EQ(card->m_State, State::Front);
    EXPECT_FALSE(card->m_FlipCorrectCardObject->activeSelf());
    card->ShowBounceAnim();
    run(0.15f);
    EXPECT_GT(card->transform().localScale().y, 1.0f);
    run(0.5f);
    EXPECT_FALSE(card->m_BounceObject->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().y, 1);

    card->m_CardClickedObject->setActive(true);
    run(0.5f);
    EXPECT_FALSE(card->m_CardClickedObject->activeSelf());
    EXPECT_EQ(card->m_State, State::Front);

    card->m_BounceObject = nullptr;
    EXPECT_NO_THROW(card->ShowBounceAnim()) << "a card without a bounce ignores it";
}

TEST_F(CardTest, HideAllAnimsLogsAndSwitchesTheEffectsOff) {
    card->Show();
    card->StartJiggle();
    card->FlipFace();
    card->FadeOff();
    card->FadeOn(1);
    card->ShowBounceAnim();
    card->HideAllAnims();
    EXPECT_TRUE(engine::Console::contains("[ HideAllAnims ]"));
    for (const auto* effect : {&card->m_OnJiggleObject, &card->m_FlipCard, &card->m_FadeOnObject,
                               &card->m_FadeOffObject, &card->m_BounceObject})
        EXPECT_FALSE((*effect)->activeSelf()) << (*effect)->name();
}

// Every message record of the template names a method its receiver has.
TEST_F(CardTest, TemplateWiringNamesRealTargets) {
    std::vector<std::string> problems;
    int checked = 0;
    auto check = [&](const MessageList& list, const engine::SceneObject& owner, const char* field) {
        for (const auto& record : list) {
            const engine::Component* receiver = record.m_Script.get();
            if (!receiver) {
                if (!record.m_Object) problems.push_back(owner.path() + " " + field + ": a record with no receiver");
                continue;
            }
            for (const std::string& method : record.m_Methods) {
                ++checked;
                if (!engine::hasReceiver(receiver->object(), method))
                    problems.push_back(owner.path() + " " + field + ": nothing takes \"" + method + "\"");
            }
        }
    };
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& obj) {
        if (auto* c = obj.getComponent<CSprite>()) {
            check(c->m_ButtonData.m_OnClick, obj, "m_OnClick");
            check(c->m_ButtonData.m_OnRelease, obj, "m_OnRelease");
        }
        for (auto* c : obj.getComponents<CScaleTransformAnimate>()) check(c->m_OnFinishedAnim, obj, "m_OnFinishedAnim");
        for (auto* c : obj.getComponents<CSendMessages>()) check(c->m_Messages, obj, "m_Messages");
        if (auto* c = obj.getComponent<CTransformAnimate>()) check(c->m_OnFinishedAnim, obj, "m_OnFinishedAnim");
        if (auto* c = obj.getComponent<CMoveToTargetAnimation>()) check(c->m_OnFinishedAnim, obj, "m_OnFinishedAnim");
        if (auto* c = obj.getComponent<CFadeGraphicsArray>()) {
            check(c->m_OnFadeIn, obj, "m_OnFadeIn");
            check(c->m_OnFadeOut, obj, "m_OnFadeOut");
        }
        for (std::size_t i = 0; i < obj.childCount(); ++i) walk(*obj.child(i));
    };
    walk(*cardTemplate);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_GE(checked, 9) << "press, release, flip (2), jiggle, move and the three pick turns";
}

// The flip card no table uses.
TEST_F(CardTest, SolitaireCardFlipsOnItsOwn) {
    engine::SceneObject* root = runtime->createObject("SolitaireCard");
    engine::SceneObject* front = runtime->createObject("Front", root);
    engine::SceneObject* back = runtime->createObject("Back", root);
    auto* flipCard = root->addComponent<CSolitaireCard>();
    flipCard->m_Front = front->addComponent<CSprite>();
    flipCard->m_Back = back->addComponent<CSprite>();
    flipCard->m_State = CSolitaireCard::_State::Back;
    frame();
    EXPECT_FALSE(front->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    flipCard->FlipCardFace();
    EXPECT_EQ(flipCard->m_State, CSolitaireCard::_State::SpinningBackToFront);
    EXPECT_TRUE(front->activeSelf() && !back->activeSelf()) << "the sides swap at once";
    flipCard->FlipCardFace();
    EXPECT_EQ(flipCard->m_State, CSolitaireCard::_State::SpinningBackToFront) << "ignored while spinning";
    flipCard->FlipFinished();
    EXPECT_EQ(flipCard->m_State, CSolitaireCard::_State::Front);
    flipCard->FlipCardFace();
    flipCard->FlipFinished();
    EXPECT_EQ(flipCard->m_State, CSolitaireCard::_State::Back);
    EXPECT_TRUE(back->activeSelf() && !front->activeSelf());
}

}  // namespace
