#include "cards_fixture.h"

#include "engine/input.h"

#include <fstream>
#include <sstream>

ENGINE_COMPONENT_NAMED(TestTable, void, "CardsTestTable")

namespace {

engine::Json readFixture(const std::string& name) {
    std::ifstream in(std::string(CARDGAMES_TEST_FIXTURES) + "/cards/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str());
}

TestTable* tableAt(engine::Runtime& runtime, const char* path) {
    engine::SceneObject* obj = runtime.find(path);
    return obj ? obj->getComponent<TestTable>() : nullptr;
}

}  // namespace

engine::SceneObject* CardsTest::loadTemplate() {
    runtime->loadScene("prefabs/card");
    cardTemplate = runtime->find("CardTemplate");
    return cardTemplate;
}

void CardsTest::makeTableRig() {
    makeGame();
    makeController();
    loadTemplate();
    runtime->loadSceneFromJson(readFixture("rig.json"), "rig.json", "rig");
    engine::SceneObject* managerObject = runtime->find("CardManager");
    manager = managerObject->getComponent<CCardManager>();
    deck = managerObject->getComponent<CDeckOfCards>();
    grid = managerObject->getComponent<CDynamicGrid>();
    cardList = runtime->find("CardList")->getComponent<CGenericClickList>();
    tables.solitaire = tableAt(*runtime, "Tables/Solitaire");
    tables.pyramid = tableAt(*runtime, "Tables/Pyramid");
    tables.clock = tableAt(*runtime, "Tables/Clock");
    tables.spider = tableAt(*runtime, "Tables/Spider");
    tables.memory = tableAt(*runtime, "Tables/Memory");
    tables.pairs = tableAt(*runtime, "Tables/Pairs");
    tables.highLow = tableAt(*runtime, "Tables/HighLow");
    // The card list is one of the root's click roots, as in the game.
    game->m_ProcessGenericClicks.emplace_back(&cardList->object());
}

TestTable* CardsTest::tableOf(CCardManager::_GameType type) const {
    using GT = CCardManager::_GameType;
    switch (type) {
    case GT::Solitaire: return tables.solitaire;
    case GT::ClockSolitaire: return tables.clock;
    case GT::PyramidSolitaire: return tables.pyramid;
    case GT::SpiderSolitaire: return tables.spider;
    case GT::Memory: return tables.memory;
    case GT::Pairs: return tables.pairs;
    case GT::HighLow: return tables.highLow;
    case GT::DoubleUp: return nullptr;
    }
    return nullptr;
}

void CardsTest::resetCalls() {
    for (TestTable* t : {tables.solitaire, tables.pyramid, tables.clock, tables.spider, tables.memory, tables.pairs,
                         tables.highLow})
        if (t) t->reset();
}

int CardsTest::totalCalls(const std::string& name) const {
    int total = 0;
    for (TestTable* t : {tables.solitaire, tables.pyramid, tables.clock, tables.spider, tables.memory, tables.pairs,
                         tables.highLow})
        if (t) total += t->count(name);
    return total;
}

int CardsTest::countObjectsNamed(const std::string& name) const {
    int n = 0;
    runtime->forEachObject([&](engine::SceneObject& obj) { n += obj.name() == name ? 1 : 0; });
    return n;
}

void CardsTest::showCardAt(CCard* card, engine::Vec3 world) {
    card->ResetCardPositions(world, 0);
    card->ShowCardFaceUp();
    card->Show();
    frames(20);
}

engine::Vec2 CardsTest::screenOf(engine::Vec3 world) const {
    engine::Vec3 s = camera->worldToScreenPoint(world);
    return {s.x, s.y};
}

void CardsTest::fingerDownAt(engine::Vec3 world) {
    lastFinger = world;
    engine::Input::current().fingerDown(0, screenOf(world));
}

void CardsTest::fingerMoveTo(engine::Vec3 world) {
    lastFinger = world;
    engine::Input::current().fingerMove(0, screenOf(world));
}

void CardsTest::fingerUp() { engine::Input::current().fingerUp(0, screenOf(lastFinger)); }

void CardsTest::pressCard(CCard* card) {
    fingerDownAt(card->transform().position());
    // The controller polls before the frame update, so the press is routed in this frame.
    frame();
}
