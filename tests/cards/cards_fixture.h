#pragma once
// Card tests: the root with its 2D camera and input controller, the card template from scene data
// (assets/scenes/prefabs/card.json) and a rig (tests/fixtures/cards/rig.json) holding the card
// click list, the card manager with its deck and grid, the area markers and one recording table
// per game type. Touches are fed through engine::Input at world points and run by the stepper.
#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "core/click_lists.h"
#include "core/root_fixture.h"
#include "engine/message.h"
#include "engine/random.h"

#include <map>
#include <string>
#include <vector>

// A table that records what the dispatcher and the cards ask of it.
class TestTable : public engine::Behaviour, public ICardTable {
public:
    static void describe(engine::ClassInfo&) {}

    std::map<std::string, int> calls;
    std::vector<std::string> order;
    CCard* lastCard = nullptr;  // only compared, never followed
    float lastTime = 0;
    float lastSpeed = 0;
    bool addPressedOnClick = false;  // like the Clock table: a press joins the dispatcher's pressed list

    int count(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
    void reset() {
        calls.clear();
        order.clear();
        lastCard = nullptr;
    }

    void Process(CCardManager&, float time) override {
        note("Process");
        lastTime = time;
    }
    void ProcessCardClick(CCardManager& manager, CCard* card) override {
        note("ProcessCardClick");
        lastCard = card;
        if (addPressedOnClick && card) manager.m_CardsPressed.emplace_back(card);
    }
    void ProcessCardReleased(CCardManager&, CCard* card) override {
        note("ProcessCardReleased");
        lastCard = card;
    }
    void FinishedFlipAnim(CCard* card) override {
        note("FinishedFlipAnim");
        lastCard = card;
    }
    void UpdatePile(float speed) override {
        note("UpdatePile");
        lastSpeed = speed;
    }
    void ResetDealtStack() override { note("ResetDealtStack"); }
    void ResetPairsStack() override { note("ResetPairsStack"); }
    void CheckForGameOver() override { note("CheckForGameOver"); }
    void ResetColumnsStacks() override { note("ResetColumnsStacks"); }
    void ResetTopStacks() override { note("ResetTopStacks"); }

private:
    void note(const std::string& name) {
        ++calls[name];
        order.push_back(name);
    }
};

class CardsTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        engine::Random::shared().seed(20240611);
    }

    struct Tables {
        TestTable* solitaire = nullptr;
        TestTable* pyramid = nullptr;
        TestTable* clock = nullptr;
        TestTable* spider = nullptr;
        TestTable* memory = nullptr;
        TestTable* pairs = nullptr;
        TestTable* highLow = nullptr;
    };

    // The root, the controller, the template and the rig; nothing has stepped yet.
    void makeTableRig();
    // Only the card template (an inactive root object "CardTemplate").
    engine::SceneObject* loadTemplate();

    TestTable* tableOf(CCardManager::_GameType type) const;
    void resetCalls();
    int totalCalls(const std::string& name) const;
    int countObjectsNamed(const std::string& name) const;

    // A card shown face up, posed at a world point (its parent sits at the origin), settled and
    // past its click area's start-up guard.
    void showCardAt(CCard* card, engine::Vec3 world);
    // Touches at world points.
    engine::Vec2 screenOf(engine::Vec3 world) const;
    void fingerDownAt(engine::Vec3 world);
    void fingerMoveTo(engine::Vec3 world);
    void fingerUp();
    // A finger put down on the card, held for the frame in which the click is routed.
    void pressCard(CCard* card);

    CCardManager* manager = nullptr;
    CDeckOfCards* deck = nullptr;
    CDynamicGrid* grid = nullptr;
    CGenericClickList* cardList = nullptr;
    engine::SceneObject* cardTemplate = nullptr;
    Tables tables;
    engine::Vec3 lastFinger;
};
