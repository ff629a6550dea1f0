#pragma once
// Shell settings tests: the root with its camera, a deck of 52 card views cloned from the card
// template, five background objects and the theme store, all built in code.
#include "cards/card.h"
#include "cards/deck.h"
#include "core/root_fixture.h"
#include "engine/message.h"
#include "graphics/sprite.h"
#include "shell/theme.h"

#include <array>
#include <string>

class ThemeTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        logEverything();
        runtime->loadScene("prefabs/card");
        engine::SceneObject* deckObject = runtime->createObject("Deck");
        engine::SceneObject* cards = runtime->createObject("Cards");
        deck = deckObject->addComponent<CDeckOfCards>();
        deck->m_CardPrefab = runtime->find("CardTemplate");
        deck->m_Parent = cards;

        engine::SceneObject* backgrounds = runtime->createObject("Backgrounds");
        const char* names[] = {"Default", "Light", "Dark", "Metaballs", "Space"};
        for (std::size_t i = 0; i < background.size(); ++i)
            background[i] = runtime->createObject(names[i], backgrounds);
        theme = runtime->createObject("Theme")->addComponent<CTheme>();
        theme->m_DefaultObject = background[0];
        theme->m_LightObject = background[1];
        theme->m_DarkObject = background[2];
        theme->m_MetaballsObject = background[3];
        theme->m_SpaceObject = background[4];
        theme->m_DeckOfCardsComp = deck;
    }

    // Which of the five backgrounds are active, as "10000" for only the default one.
    std::string visibleBackgrounds() const {
        std::string shown;
        for (engine::SceneObject* b : background) shown += b->activeSelf() ? '1' : '0';
        return shown;
    }

    // The back image of every view, or "" when they differ.
    std::string commonBack() const {
        std::string back;
        for (const auto& ref : deck->m_Cards) {
            const std::string b = ref->m_Back->m_Misc.m_Filename;
            if (back.empty()) back = b;
            if (b != back) return "";
        }
        return back;
    }

    CDeckOfCards* deck = nullptr;
    CTheme* theme = nullptr;
    std::array<engine::SceneObject*, 5> background{};
};
