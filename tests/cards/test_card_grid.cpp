// The card grid of the Memory, Pairs and High-Low tables: the layout rule as a pure function, and
// the component laying, flipping and picking real card views.
#include "cards/card.h"
#include "cards/card_gallery.h"
#include "cards/card_grid.h"
#include "cards_fixture.h"
#include "graphics/sprite.h"
#include "modifiers/fades.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

cards::GridRequest request(int size, int maxRows, float heightOffset, int cardOffset) {
    cards::GridRequest r;
    r.size = size;
    r.maxRows = maxRows;
    r.heightOffset = heightOffset;
    r.cardOffset = cardOffset;
    r.topY = 700;
    r.bottomY = -800;
    r.rowPitch = 300;
    r.halfWidth = 400;
    r.deckCount = 52;
    return r;
}

TEST(GridLayout, OneRowSpreadsEvenlyBetweenTheHalfWidths) {
    const auto cells = cards::gridCells(request(5, 1, -460, 0));
    ASSERT_EQ(cells.size(), 5u);
    const float xs[] = {-400, -200, 0, 200, 400};
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(cells[j].deckIndex, static_cast<int>(j));
        EXPECT_FLOAT_EQ(cells[j].position.x, xs[j]);
        EXPECT_FLOAT_EQ(cells[j].position.y, 700 - 460);
        EXPECT_FLOAT_EQ(cells[j].position.z, -1);
    }
}

TEST(GridLayout, RowsStopAboveTheBottomLimit) {
    struct Case {
        float bottom;
        std::size_t cells;
        float lastRowY;
    };
    // Rows at 700, 400, 100, -200 are kept while above bottom + 300.
    const Case cases[] = {{-800, 16, -200}, {-500, 12, 100}, {-200, 8, 400}, {100, 4, 700}, {500, 0, 0}};
    for (const auto& c : cases) {
        auto r = request(4, 0, 0, 0);
        r.bottomY = c.bottom;
        const auto cells = cards::gridCells(r);
        ASSERT_EQ(cells.size(), c.cells) << c.bottom;
        if (!cells.empty()) {
            EXPECT_FLOAT_EQ(cells.back().position.y, c.lastRowY) << c.bottom;
            EXPECT_EQ(cells.back().deckIndex, static_cast<int>(c.cells) - 1);
        }
    }
}

TEST(GridLayout, RowsLaidOneCallAtATimeIgnoreTheLimit) {
    auto r = request(4, 1, -1700, 8);  // far below the bottom marker
    const auto cells = cards::gridCells(r);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].deckIndex, 8);
    EXPECT_FLOAT_EQ(cells[0].position.y, -1000);
    r.cardOffset = 0;
    EXPECT_TRUE(cards::gridCells(r).empty()) << "the same row from the first record is dropped";
}

TEST(GridLayout, EdgesOfTheDeckAndOfTheRow) {
    auto r = request(7, 0, 0, 49);  // 49 rows' worth of offset: three records left
    EXPECT_EQ(cards::gridCells(r).size(), 3u) << "cells past the end of the deck stay empty";
    r = request(1, 1, 0, 0);
    const auto single = cards::gridCells(r);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0].position.x, 0) << "a row of one card sits in the middle";
    EXPECT_TRUE(cards::gridCells(request(0, 1, 0, 0)).empty());
    EXPECT_TRUE(cards::gridCells(request(-3, 1, 0, 0)).empty());
}

class GridTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        makeTableRig();
        frame();
    }
};

TEST_F(GridTest, BuildGridLaysFreshShuffledCardsFaceDownAndFadesThemIn) {
    deck->ShowAllCards();
    grid->BuildGrid(5, 1, -460, false, true, 0);
    EXPECT_FLOAT_EQ(grid->m_HeightOffset, -460);
    ASSERT_EQ(grid->m_Cards.size(), 5u);
    const float a = grid->m_Widths[3];
    std::set<const CCard*> laid;
    for (std::size_t j = 0; j < 5; ++j) {
        const auto& record = grid->m_Cards[j];
        EXPECT_EQ(record, deck->m_Deck[j]) << "the records in deck order";
        CCard* view = record.m_Card.get();
        laid.insert(view);
        EXPECT_TRUE(view->object().activeSelf());
        EXPECT_EQ(view->m_State, CCard::_State::Back);
        EXPECT_TRUE(view->m_Back->object().activeSelf());
        EXPECT_EQ(view->transform().position(), (engine::Vec3{-a + a / 2 * static_cast<float>(j), 700 - 460, -1}));
        EXPECT_TRUE(view->m_FadeOnObject->activeSelf());
        EXPECT_FLOAT_EQ(view->m_FadeOnObject->getComponent<CFadeGraphicsArray>()->m_SpeedMultiplier,
                        CDynamicGrid::kFadeOnSpeed);
    }
    for (const auto& ref : deck->m_Cards) {
        if (!laid.count(ref.get())) {
            EXPECT_FALSE(ref->object().activeSelf()) << "every other card is hidden";
        }
    }
}

TEST_F(GridTest, RowsLaidOneCallAtATimeFollowOnInTheDeck) {
    grid->BuildGrid(4, 1, 0, true, true, 0);
    grid->BuildGrid(4, 1, -300, true, false, 4);
    grid->BuildGrid(3, 1, -600, true, false, 8);
    ASSERT_EQ(grid->m_Cards.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(grid->m_Cards[k], deck->m_Deck[k]);
    EXPECT_FLOAT_EQ(grid->m_Cards[8].m_Card->transform().position().y, 100);
    EXPECT_EQ(grid->m_Cards[0].m_Card->m_State, CCard::_State::Front);
}

TEST_F(GridTest, FlipAllCardsFlipsEveryLaidCard) {
    grid->BuildGrid(3, 0, 0, true, true, 0);
    ASSERT_EQ(grid->m_Cards.size(), 9u);
    frames(20);
    grid->FlipAllCards();
    EXPECT_FALSE(cardList->m_Enable);
    frames(40, 4, 1.0f / 64);
    for (const auto& record : grid->m_Cards) EXPECT_EQ(record.m_Card->m_State, CCard::_State::Back);
    EXPECT_TRUE(cardList->m_Enable);
}

TEST_F(GridTest, RandomPickTakesOnlyFaceDownCards) {
    grid->BuildGrid(4, 1, 0, true, true, 0);
    EXPECT_EQ(grid->GetRandomCardData(), nullptr) << "every laid card face up";
    grid->m_Cards[2].m_Card->ShowCardBackUp();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->GetRandomCardData(), &grid->m_Cards[2]);
    for (auto& record : grid->m_Cards) record.m_Card->ShowCardBackUp();
    std::set<int> picked;
    for (int i = 0; i < 40; ++i) picked.insert(grid->GetRandomCardData()->m_Value * 10 +
                                               static_cast<int>(grid->GetRandomCardData()->m_Suit));
    EXPECT_GT(picked.size(), 1u) << "the pick is random";

    engine::Random::shared().seed(3);
    const auto* first = grid->GetRandomCardData();
    engine::Random::shared().seed(3);
    EXPECT_EQ(grid->GetRandomCardData(), first) << "and repeats with the seed";
}

TEST_F(GridTest, RecordsByPosition) {
    grid->BuildGrid(2, 1, 0, true, true, 0);
    EXPECT_EQ(grid->GetCard(1), &grid->m_Cards[1]);
    EXPECT_EQ(grid->GetCard(2), nullptr);
    EXPECT_EQ(grid->GetCard(-1), nullptr);
}

TEST_F(GridTest, RowLengthWithoutAHalfWidthLaysNothing) {
    logEverything();
    grid->BuildGrid(9, 1, 0, true, true, 0);
    EXPECT_TRUE(grid->m_Cards.empty());
    EXPECT_TRUE(engine::Console::contains("no half-width for rows of 9 cards"));
    grid->BuildGrid(1, 1, 0, true, true, 0);
    ASSERT_EQ(grid->m_Cards.size(), 1u);
    EXPECT_FLOAT_EQ(grid->m_Cards[0].m_Card->transform().position().x, 0);
}

}  // namespace

// ---- the gallery scene: every face and every back through the card model --------------------------

namespace {

engine::Json readScene(const std::string& name) {
    std::ifstream in(std::string(CARDGAMES_SOURCE_ASSETS) + "/scenes/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str());
}

TEST(CardGalleryScene, CarriesTheSameCardTemplateAsThePrefab) {
    const engine::Json prefab = readScene("prefabs/card")["objects"][0];
    const engine::Json gallery = readScene("cards_gallery");
    engine::Json copy;
    for (const auto& obj : gallery["objects"])
        if (obj["name"] == "CardTemplate") copy = obj;
    ASSERT_FALSE(copy.is_null());
    EXPECT_TRUE(copy == prefab) << "the gallery's template is a copy of assets/scenes/prefabs/card.json";
}

class CardGalleryTest : public RootTest {};

TEST_F(CardGalleryTest, LaysEveryFaceInSuitRowsAndOneCardPerBack) {
    runtime->loadScene("cards_gallery");
    frames(30);
    auto* gallery = runtime->find("Gallery")->getComponent<CCardGallery>();
    auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    ASSERT_TRUE(gallery->Laid());
    ASSERT_EQ(deck->m_Deck.size(), 52u);
    for (int suit = 0; suit < 4; ++suit) {
        for (int value = 1; value <= 13; ++value) {
            const auto& record = deck->m_Deck[static_cast<std::size_t>(suit * 13 + value - 1)];
            ASSERT_EQ(record.m_Value, value);
            const CCard* view = record.m_Card.get();
            EXPECT_EQ(view->m_State, CCard::_State::Front);
            EXPECT_TRUE(view->object().activeInHierarchy());
            EXPECT_EQ(view->m_Face->m_Misc.m_Filename,
                      CDeckOfCards::FaceImageName(value, static_cast<CDeckOfCards::_Symbol>(suit)));
            const engine::Vec3 p = view->transform().position();
            EXPECT_FLOAT_EQ(p.x, -720 + 120 * static_cast<float>(value - 1));
            EXPECT_FLOAT_EQ(p.y, 340 - 170 * static_cast<float>(suit));
            EXPECT_FLOAT_EQ(view->m_Face->m_ColourAndMaterial.m_Colour.a, 1) << "faded in";
        }
    }
    ASSERT_EQ(gallery->m_Backs.size(), 5u);
    const char* backs[] = {"cards/back_blue.png", "cards/back_red.png", "cards/back_magenta.png", "cards/back_dark.png",
                           "cards/back_light.png"};
    for (std::size_t i = 0; i < 5; ++i) {
        const CCard* back = gallery->m_Backs[i].get();
        EXPECT_EQ(back->m_State, CCard::_State::Back);
        EXPECT_TRUE(back->m_Back->object().activeInHierarchy());
        EXPECT_EQ(back->m_Back->m_Misc.m_Filename, backs[i]);
    }
}

}  // namespace
