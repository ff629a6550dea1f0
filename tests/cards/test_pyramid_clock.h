#pragma once
// The Pyramid and Clock tests: the card rig with both real tables on inactive screens
// (tests/fixtures/pyramid_clock/tables.json): outlines, heap click areas, labels, the highlight and
// glow, stand-in pause and settings dialogs, the real end-of-game dialogs, the card manager and its
// deck. Touches go through engine::Input and the root's click routing.
#include "cards/clock.h"
#include "cards/pyramid.h"
#include "cards_fixture.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"

#include <fstream>
#include <sstream>

class PyramidClockTest : public CardsTest {
protected:
    using CardData = CDeckOfCards::CCardData;

    void makeTables() {
        makeGame();
        makeController();
        loadTemplate();
        std::ifstream in(std::string(CARDGAMES_TEST_FIXTURES) + "/pyramid_clock/tables.json");
        std::stringstream text;
        text << in.rdbuf();
        runtime->loadSceneFromJson(engine::Json::parse(text.str()), "tables.json", "pyramid_clock");
        engine::SceneObject* managerObject = runtime->find("CardManager");
        manager = managerObject->getComponent<CCardManager>();
        deck = managerObject->getComponent<CDeckOfCards>();
        cardList = runtime->find("CardList")->getComponent<CGenericClickList>();
        // A release goes to the first area under the finger that takes it: the heaps' list comes
        // before the cards' list, or the heap top's own view would swallow every heap release.
        game->m_ProcessGenericClicks.emplace_back(runtime->find("Lists/Pyramid"));
        game->m_ProcessGenericClicks.emplace_back(&cardList->object());
        pyramid = runtime->find("PyramidScreen")->getComponent<CPyramidSolitaire>();
        clock = runtime->find("ClockScreen")->getComponent<CClockSolitaire>();
        frames(2);  // the card manager builds the deck
        // Without the atlases a face has no image size; give every face the card's size, as the
        // card art would, since pairing and King taps test the finger against the face.
        for (const auto& view : deck->m_Cards) {
            CSprite* face = view->m_Face.get();
            face->m_Misc.m_SetAsActualSize = true;
            face->m_Misc.m_AddToSize = {180, 252};
            face->Generate(false, true, true);
        }
    }

    void open(const char* screen) {
        runtime->find(screen)->setActive(true);
        frames(30);  // the deal, the show delay and the click areas' start-up guard
    }

    // Seconds of play in physics steps of 1/64 s, one step per frame.
    void seconds(float s) { frames(static_cast<int>(s * 64.0f + 0.5f)); }

    bool active(const char* path) const {
        engine::SceneObject* o = runtime->find(path);
        return o && o->activeInHierarchy();
    }
    bool listOn(const char* path) const { return runtime->find(path)->getComponent<CGenericClickList>()->m_Enable; }
    static std::string text(const engine::Ref<CBaseBitmapFont>& label) { return label ? label->m_Settings.m_UnmodifiedText : ""; }
    engine::Vec3 at(const std::string& path) const { return runtime->find(path)->transform().position(); }

    static bool logged(const std::string& line) { return loggedTimes(line) > 0; }
    static int loggedTimes(const std::string& line) {
        int n = 0;
        for (const auto& l : engine::Console::captured()) n += l.find(line) != std::string::npos ? 1 : 0;
        return n;
    }

    // A press and hold on a world point that turns into a drag to `to`, released there.
    void drag(engine::Vec3 from, engine::Vec3 to, float hold = 0.3f) {
        fingerDownAt(from);
        frame();
        seconds(hold);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            fingerMoveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0});
            frame();
        }
        frames(3);
    }
    void release() {
        fingerUp();
        frames(3);
    }

    CPyramidSolitaire* pyramid = nullptr;
    CClockSolitaire* clock = nullptr;
};
