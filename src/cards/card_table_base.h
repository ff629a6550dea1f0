#pragma once
// CCardTableBase: what every card table shares. The scene-data fields all seven tables have (the
// slider, the pause and settings dialogs, the dispatcher, the deck, the first-deal flag), the
// family operations that are the same everywhere (loading the slider, fading the cards out on the
// way to the title), entering the table's screen, the redeal pacing and the small view helpers.
// A table derives from it and keeps its own rules, fields and message targets.
//
// The free functions below are the small steps every table takes on its optional references: each
// does nothing when the reference is empty, since scene data may leave any of them unset.
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseBitmapFont;
class CCard;
class CSlider;
class CSprite;

namespace tables {

void setText(const engine::Ref<CBaseBitmapFont>& label, const std::string& text);
bool activeObject(const engine::Ref<engine::SceneObject>& object);
void setActive(const engine::Ref<engine::SceneObject>& object, bool active);
void enableList(const engine::Ref<CGenericClickList>& list, const std::string& text);
// The list and every list of `others`.
void enableLists(const engine::Ref<CGenericClickList>& list, const std::vector<engine::Ref<CGenericClickList>>& others,
                 const std::string& text);
void playSound(const char* name, float volume);

// The view of a record (null when it has none) and whether that view shows its face.
CCard* viewOf(const CDeckOfCards::CCardData& record);
bool faceUp(const CDeckOfCards::CCardData& record);
// The world position of an outline; the origin when there is none.
engine::Vec3 placeOf(const engine::Ref<CSprite>& outline);
// The world z rotation of an outline, in degrees; 0 when there is none.
float outlineDegrees(const engine::Ref<CSprite>& outline);

}  // namespace tables

class CCardTableBase : public engine::Behaviour, public ICardTable {
public:
    // ---- configuration and state (scene data)
    engine::Ref<CSlider> m_SliderComp;
    engine::Ref<engine::SceneObject> m_PauseDialog;
    engine::Ref<engine::SceneObject> m_SettingsDialog;
    engine::Ref<CCardManager> m_CardManagerComp;
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);

    // ---- the table family
    // The slider reads its stored value again.
    void ForceLoad() override;
    // The deck's cards fade out.
    void FadeGameToTitlePage() override;

protected:
    CCardTableBase() = default;

    // The table's screen is entered: not initialised, the slider loaded, the dispatcher told which
    // game runs and, when `helpPage` is given, its rules page offered.
    void enterTable(CCardManager::_GameType type, const char* helpPage);
    // The redeal pacing counts one redeal (it may show a full-screen advert).
    static void countRedeal();
    // While the pause or the settings dialog is up the clock stands.
    bool dialogUp() const;
    // The physics step of the running loop.
    static float stepTime();
    // A line of this table's log, type General.
    void log(const std::string& text) const;

    // The deck record of a board card, found by its deck index (an empty record outside the
    // deck), and its view (null outside the deck).
    CDeckOfCards::CCardData recordAt(int deckIndex) const;
    CCard* viewAt(int deckIndex) const;
    // The records of a pile of board cards (anything with a deck index), in pile order.
    template <class Pile>
    std::vector<CDeckOfCards::CCardData> recordsOf(const Pile& pile) const {
        std::vector<CDeckOfCards::CCardData> records;
        records.reserve(pile.size());
        for (const auto& card : pile) records.push_back(recordAt(card.deckIndex));
        return records;
    }
};
