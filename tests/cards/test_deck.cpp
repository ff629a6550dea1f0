// The deck: image names, the views made once from the template, the records made at every build,
// lookups, the seeded shuffle and the operations on every card.
#include "cards/card.h"
#include "cards/deck.h"
#include "cards_fixture.h"
#include "graphics/sprite.h"
#include "modifiers/fades.h"
#include "modifiers/move_animations.h"

#include <algorithm>
#include <set>

namespace {

using Suit = CDeckOfCards::_Symbol;

TEST(DeckImages, FaceNames) {
    struct Case {
        int value;
        Suit suit;
        const char* image;
    };
    const Case cases[] = {{1, Suit::Heart, "cards/hearts_1.png"},     {13, Suit::Spade, "cards/spades_13.png"},
                          {11, Suit::Diamond, "cards/diamonds_11.png"}, {12, Suit::Club, "cards/clubs_12.png"},
                          {5, Suit::Joker, "cards/5.png"},             {7, Suit::None, "cards/7.png"}};
    for (const auto& c : cases) EXPECT_EQ(CDeckOfCards::FaceImageName(c.value, c.suit), c.image);
}

TEST(DeckImages, BackNamesByThemeId) {
    const char* backs[] = {"cards/back_blue.png", "cards/back_red.png", "cards/back_magenta.png", "cards/back_dark.png",
                           "cards/back_light.png"};
    for (int id = 0; id < 5; ++id) EXPECT_EQ(cards::backImage(id), backs[id]) << id;
    for (int id : {-1, 5, 7, 99}) EXPECT_FALSE(cards::backImage(id).has_value()) << id;
}

TEST(DeckRules, UnshuffledOrderAndViewIndex) {
    const auto order = cards::unshuffledOrder();
    ASSERT_EQ(order.size(), 52u);
    EXPECT_EQ(order[0], std::make_pair(1, Suit::Heart));
    EXPECT_EQ(order[13], std::make_pair(1, Suit::Diamond));
    EXPECT_EQ(order[37], std::make_pair(12, Suit::Club));
    EXPECT_EQ(order[51], std::make_pair(13, Suit::Spade));
    // The view of a card sits where the unshuffled deck has the card.
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(cards::viewIndex(order[i].first, order[i].second), static_cast<int>(i));
    for (auto [v, s] : {std::pair{0, Suit::Heart}, {14, Suit::Heart}, {1, Suit::Joker}, {1, Suit::None}})
        EXPECT_EQ(cards::viewIndex(v, s), -1);
    EXPECT_TRUE(cards::isRed(Suit::Heart) && cards::isRed(Suit::Diamond));
    EXPECT_FALSE(cards::isRed(Suit::Club) || cards::isRed(Suit::Spade));
}

class DeckTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        makeTableRig();
    }
    std::string faceOf(const CCard* view) const { return view->m_Face->m_Misc.m_Filename; }
    std::string backOf(const CCard* view) const { return view->m_Back->m_Misc.m_Filename; }
};

TEST_F(DeckTest, FirstBuildMakesTheFiftyTwoClonesOnce) {
    deck->BuildDeck(false);
    ASSERT_EQ(deck->m_Cards.size(), 52u);
    EXPECT_EQ(cardList->m_ProcessGenericClicks.size(), 52u);
    engine::SceneObject* parent = runtime->find("Cards");
    ASSERT_EQ(parent->childCount(), 52u);
    for (int i = 1; i <= 52; ++i) {
        const CCard* view = deck->m_Cards[static_cast<std::size_t>(i - 1)].get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->object().name(), "Card_" + std::to_string(i));
        EXPECT_EQ(&view->object(), parent->child(static_cast<std::size_t>(i - 1)));
        EXPECT_EQ(cardList->m_ProcessGenericClicks[static_cast<std::size_t>(i - 1)].get(), &view->object());
        // Each clone's references point into the clone, not at the template.
        EXPECT_EQ(view->m_CardObject.get(), &view->object());
        EXPECT_TRUE(view->m_Face->object().isChildOf(view->object()));
        EXPECT_TRUE(view->m_OnMoveToComp->object().isChildOf(view->object()));
    }

    deck->BuildDeck(true);
    deck->BuildDeck(false);
    EXPECT_EQ(parent->childCount(), 52u) << "later builds reuse the views";
    EXPECT_EQ(cardList->m_ProcessGenericClicks.size(), 52u);
    EXPECT_EQ(countObjectsNamed("Card_52"), 1);
    EXPECT_EQ(countObjectsNamed("Card_53"), 0);
}

TEST_F(DeckTest, UnshuffledRecordsAndLookups) {
    deck->BuildDeck(false);
    ASSERT_EQ(deck->m_Deck.size(), 52u);
    const auto& first = deck->m_Deck.front();
    EXPECT_EQ(first.m_Value, 1);
    EXPECT_EQ(first.m_Suit, Suit::Heart);
    EXPECT_EQ(faceOf(first.m_Card.get()), "cards/hearts_1.png");
    const auto& last = deck->m_Deck.back();
    EXPECT_EQ(last.m_Value, 13);
    EXPECT_EQ(last.m_Suit, Suit::Spade);
    EXPECT_EQ(faceOf(last.m_Card.get()), "cards/spades_13.png");
    for (std::size_t i = 0; i < 52; ++i) EXPECT_EQ(deck->m_Deck[i].m_Card.get(), deck->m_Cards[i].get());

    const CDeckOfCards::CCardData* clubQueen = deck->GetCard(12, Suit::Club);
    ASSERT_NE(clubQueen, nullptr);
    EXPECT_EQ(deck->GetCardArrayId(*clubQueen), 37);
    EXPECT_EQ(deck->GetCard(14, Suit::Heart), nullptr);
    EXPECT_EQ(deck->GetCard(1, Suit::Joker), nullptr);
    EXPECT_EQ(deck->GetCardArrayId(nullptr), -1);
    CDeckOfCards::CCardData joker;
    joker.m_Value = 5;
    joker.m_Suit = Suit::Joker;
    EXPECT_EQ(deck->GetCardArrayId(joker), -1);

    CCard* view = deck->m_Cards[20].get();
    ASSERT_NE(deck->GetCardData(view), nullptr);
    EXPECT_EQ(deck->GetCardData(view)->m_Value, 8);
    EXPECT_EQ(deck->GetCardData(view)->m_Suit, Suit::Diamond);
    EXPECT_EQ(deck->GetCardData(nullptr), nullptr);
}

TEST_F(DeckTest, ModifyCardGraphicGivesAJokerRecordThePlainFaceName) {
    deck->BuildDeck(false);
    CCard* view = deck->m_Cards[0].get();
    view->ShowSelectedOutline(true);
    CDeckOfCards::CCardData joker;
    joker.m_Value = 5;
    joker.m_Suit = Suit::Joker;
    joker.m_Card = view;
    deck->ModifyCardGrapic(joker);
    EXPECT_EQ(faceOf(view), "cards/5.png");
    EXPECT_FALSE(view->m_Outline->activeSelf()) << "the outline goes off with a new face";
}

TEST_F(DeckTest, SeededShufflesRepeatAndKeepEveryCard) {
    auto dealOrder = [&] {
        std::vector<int> out;
        for (const auto& r : deck->m_Deck) out.push_back(r.m_Value + 100 * static_cast<int>(r.m_Suit));
        return out;
    };
    engine::Random::shared().seed(7);
    deck->BuildDeck(true);
    const std::vector<int> first = dealOrder();
    engine::Random::shared().seed(7);
    deck->BuildDeck(true);
    EXPECT_EQ(dealOrder(), first) << "the same seed deals the same cards";

    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::set<int>(sorted.begin(), sorted.end()).size(), 52u);
    deck->BuildDeck(false);
    std::vector<int> unshuffled = dealOrder();
    std::sort(unshuffled.begin(), unshuffled.end());
    EXPECT_EQ(sorted, unshuffled);
    EXPECT_NE(first, dealOrder()) << "a shuffled deal differs from the unshuffled one";

    // Every record still names the view of its own card after a shuffle.
    engine::Random::shared().seed(8);
    deck->BuildDeck(true);
    deck->Shuffle();
    for (const auto& r : deck->m_Deck) {
        EXPECT_EQ(r.m_Card.get(), deck->m_Cards[static_cast<std::size_t>(cards::viewIndex(r.m_Value, r.m_Suit))].get());
        EXPECT_EQ(faceOf(r.m_Card.get()), CDeckOfCards::FaceImageName(r.m_Value, r.m_Suit));
    }
}

TEST_F(DeckTest, CardBacksFollowTheThemeIdOnlyOnceBuilt) {
    deck->SetCardBack(2);  // before the first build: no records, nothing changes
    deck->BuildDeck(false);
    EXPECT_EQ(backOf(deck->m_Cards[0].get()), "cards/back_blue.png");

    const char* backs[] = {"cards/back_blue.png", "cards/back_red.png", "cards/back_magenta.png", "cards/back_dark.png",
                           "cards/back_light.png"};
    for (int id = 4; id >= 0; --id) {
        deck->SetCardBack(id);
        for (const auto& ref : deck->m_Cards) ASSERT_EQ(backOf(ref.get()), backs[id]) << id;
    }
    deck->SetCardBack(3);
    deck->SetCardBack(7);
    deck->SetCardBack(-1);
    EXPECT_EQ(backOf(deck->m_Cards[51].get()), "cards/back_dark.png") << "other ids leave the back as it was";
}

TEST_F(DeckTest, FadeCardsOffReachesOnlyTheCardsInTheScene) {
    deck->BuildDeck(false);
    CCard* shown = deck->m_Cards[0].get();
    CCard* hidden = deck->m_Cards[1].get();
    shown->Show();
    deck->FadeCardsOff();
    EXPECT_TRUE(shown->m_FadeOffObject->activeSelf());
    EXPECT_FALSE(hidden->m_FadeOffObject->activeSelf());
}

TEST_F(DeckTest, EveryCardOperations) {
    deck->BuildDeck(false);
    deck->ShowAllCards();
    for (const auto& ref : deck->m_Cards) ASSERT_TRUE(ref->object().activeSelf());
    deck->HideAllCards();
    for (const auto& ref : deck->m_Cards) {
        ASSERT_FALSE(ref->object().activeSelf());
        ASSERT_FALSE(ref->m_Face->object().activeSelf());
        EXPECT_FLOAT_EQ(ref->m_Face->m_ColourAndMaterial.m_Colour.a, 0);
        EXPECT_FLOAT_EQ(ref->m_Back->m_ColourAndMaterial.m_MaxAlpha, 1);
    }
    deck->FadeOnAllCards(4);
    CCard* view = deck->m_Cards[5].get();
    EXPECT_TRUE(view->m_FadeOnObject->activeSelf());
    EXPECT_FLOAT_EQ(view->m_FadeOnObject->getComponent<CFadeGraphicsArray>()->m_SpeedMultiplier, 4);

    deck->SetManualPosition(true);
    EXPECT_TRUE(std::all_of(deck->m_Cards.begin(), deck->m_Cards.end(), [](const auto& c) { return c->m_ManualPosition; }));
    deck->ResetManualPosition();
    EXPECT_TRUE(std::none_of(deck->m_Cards.begin(), deck->m_Cards.end(), [](const auto& c) { return c->m_ManualPosition; }));

    view->transform().setRotation(engine::Quaternion::euler({0, 0, 30}));
    deck->ResetCardRotations();
    EXPECT_EQ(view->transform().rotation(), engine::Quaternion::identity());

    EXPECT_FALSE(deck->AreCardsAnimating());
    view->m_Animating = true;
    EXPECT_TRUE(deck->AreCardsAnimating());
}

TEST_F(DeckTest, MissingTemplateIsReportedAndMakesNoCards) {
    deck->m_CardPrefab.reset();
    game->m_LogSettings.m_LogTypes = (1 << 18) - 1;
    game->m_LogSettings.m_OnScreen = false;
    frame();  // the manager builds
    EXPECT_TRUE(deck->m_Cards.empty());
    ASSERT_EQ(deck->m_Deck.size(), 52u) << "the records are made without views";
    EXPECT_EQ(deck->m_Deck[0].m_Card.get(), nullptr);
    EXPECT_TRUE(engine::Console::contains("no card template"));
    // Lookups and the operations on every card stay safe without views.
    deck->SetCardBack(1);
    deck->HideAllCards();
    EXPECT_FALSE(deck->AreCardsAnimating());
}

}  // namespace
