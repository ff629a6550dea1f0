#pragma once
// The Memory, Pairs, High-Low and Spider tests: the card rig of the card tests with the real
// tables on inactive screens (tests/fixtures/tables/tables.json): click lists, sliders, stand-in
// dialogs, the High-Low arrow pairs, the card manager with its deck and grid.
#include "cards/high_low.h"
#include "cards/memory.h"
#include "cards/pairs.h"
#include "cards/spider.h"
#include "cards_fixture.h"
#include "widgets/settings_controls.h"

#include <fstream>
#include <set>
#include <sstream>

class TablesTest : public CardsTest {
protected:
    void makeTables() {
        makeGame();
        makeController();
        loadTemplate();
        std::ifstream in(std::string(CARDGAMES_TEST_FIXTURES) + "/tables/tables.json");
        std::stringstream text;
        text << in.rdbuf();
        runtime->loadSceneFromJson(engine::Json::parse(text.str()), "tables.json", "tables");
        engine::SceneObject* managerObject = runtime->find("CardManager");
        manager = managerObject->getComponent<CCardManager>();
        deck = managerObject->getComponent<CDeckOfCards>();
        grid = managerObject->getComponent<CDynamicGrid>();
        cardList = runtime->find("CardList")->getComponent<CGenericClickList>();
        game->m_ProcessGenericClicks.emplace_back(&cardList->object());
        memory = runtime->find("MemoryScreen")->getComponent<CMemory>();
        pairsTable = runtime->find("PairsScreen")->getComponent<CPairs>();
        highLow = runtime->find("HighLowScreen")->getComponent<CHighLow>();
        spider = runtime->find("SpiderScreen")->getComponent<CSpiderSolitaire>();
        frames(2);  // the card manager builds the deck
    }

    // Switches a table screen on with the slider at `value` and lets the deal settle.
    void open(const char* screen, const char* slider, float value) {
        runtime->find(std::string("Sliders/") + slider)->getComponent<CSlider>()->m_ActualValue = value;
        runtime->find(screen)->setActive(true);
        frames(40);
    }

    // Seconds of play in physics steps of 1/64 s, one step per frame.
    void seconds(float s) { frames(static_cast<int>(s * 64.0f + 0.5f)); }

    bool active(const char* path) const {
        engine::SceneObject* o = runtime->find(path);
        return o && o->activeInHierarchy();
    }
    bool listOn(const char* path) const { return runtime->find(path)->getComponent<CGenericClickList>()->m_Enable; }

    int activeCards() const {
        int n = 0;
        for (const auto& view : deck->m_Cards) n += view && view->object().activeInHierarchy() ? 1 : 0;
        return n;
    }

    static bool faceUp(const CDeckOfCards::CCardData& record) {
        return record.m_Card && record.m_Card->m_State == CCard::_State::Front;
    }

    static bool logged(const std::string& line) {
        for (const auto& l : engine::Console::captured())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    CMemory* memory = nullptr;
    CPairs* pairsTable = nullptr;
    CHighLow* highLow = nullptr;
    CSpiderSolitaire* spider = nullptr;
};
