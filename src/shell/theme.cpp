#include "shell/theme.h"

#include "cards/card.h"
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "shell/game_manager.h"

#include <array>

ENGINE_COMPONENT(CTheme, void)

namespace {

// A theme id as the settings buttons send it; anything but a decimal integer fails the call.
int parseId(const std::string& text) {
    int value = 0;
    if (!engine::parseInt(text, value)) throw ParseError("\"" + text + "\" is not a decimal integer");
    return value;
}

void storeId(const char* key, int value) {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    prefs->setString(key, engine::formatNumber(value));
    prefs->save();
}

// The tables' own card views outside the deck (the stock's top card, the waste fan, the cards in
// flight during a move) stand for cards of the deck and wear the same back.
void giveEveryCardViewTheBack(int id) {
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return;
    runtime->forEachObject(
        [id](engine::SceneObject& obj) {
            for (CCard* card : obj.getComponents<CCard>()) card->SetBackGraphic(id);
        },
        false);
}

}  // namespace

void CTheme::describe(engine::ClassInfo& info) {
    info.field("m_DefaultObject", &CTheme::m_DefaultObject);
    info.field("m_LightObject", &CTheme::m_LightObject);
    info.field("m_DarkObject", &CTheme::m_DarkObject);
    info.field("m_MetaballsObject", &CTheme::m_MetaballsObject);
    info.field("m_SpaceObject", &CTheme::m_SpaceObject);
    info.field("m_GameManagerComp", &CTheme::m_GameManagerComp);
    info.field("m_CardManagerComp", &CTheme::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &CTheme::m_DeckOfCardsComp);
    info.field("m_CardFrontId", &CTheme::m_CardFrontId);
    info.field("m_CardBackId", &CTheme::m_CardBackId);
    info.field("m_BackgroundId", &CTheme::m_BackgroundId);
    info.target("ForceLoad", &CTheme::ForceLoad);
    info.target("SetCardFrontId", &CTheme::SetCardFrontId);
    info.target("SetCardBackId", &CTheme::SetCardBackId);
    info.target("SetBackgroundId", &CTheme::SetBackgroundId);
}

// A stored id that is no whole number reads as the scene's default; applying it writes it back.
void CTheme::ForceLoad() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    auto stored = [prefs](const char* key, int fallback) {
        int value = fallback;
        return engine::parseInt(prefs->getString(key), value) ? value : fallback;
    };
    if (prefs->hasKey("cardFrontId")) SetCardFrontId(engine::formatNumber(stored("cardFrontId", m_CardFrontId)));
    if (prefs->hasKey("cardBackId")) SetCardBackId(engine::formatNumber(stored("cardBackId", m_CardBackId)));
    if (prefs->hasKey("backgroundId")) SetBackgroundId(engine::formatNumber(stored("backgroundId", m_BackgroundId)));
}

// Front themes are only remembered; the faces stay as they are.
void CTheme::SetCardFrontId(std::string text) {
    m_CardFrontId = parseId(text);
    storeId("cardFrontId", m_CardFrontId);
}

void CTheme::SetCardBackId(std::string text) {
    m_CardBackId = parseId(text);
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (deck) deck->SetCardBack(m_CardBackId);
    giveEveryCardViewTheBack(m_CardBackId);
    // Before the deck's first build there are no views to take the back; LateUpdate gives it to
    // them once they exist, so a back stored by an earlier run shows without picking it again.
    m_CardBackPending = !deck || deck->m_Deck.empty();
    storeId("cardBackId", m_CardBackId);
}

void CTheme::SetBackgroundId(std::string text) {
    const std::array<engine::SceneObject*, 5> backgrounds = {m_DefaultObject.get(), m_LightObject.get(),
                                                             m_DarkObject.get(), m_MetaballsObject.get(),
                                                             m_SpaceObject.get()};
    for (engine::SceneObject* background : backgrounds)
        if (background) background->setActive(false);
    m_BackgroundId = parseId(text);
    if (m_BackgroundId >= 0 && m_BackgroundId < static_cast<int>(backgrounds.size()))
        if (engine::SceneObject* shown = backgrounds[static_cast<std::size_t>(m_BackgroundId)]) shown->setActive(true);
    storeId("backgroundId", m_BackgroundId);
}

void CTheme::LateUpdate() {
    if (!m_CardBackPending) return;
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || deck->m_Deck.empty()) return;
    deck->SetCardBack(m_CardBackId);
    m_CardBackPending = false;
}
