/*
 * Gives the card tables their common ground: small steps on optional scene references, the
 * registration of shared fields and message targets, and the way from a deck index back to a
 * card's record and view. Entering a table clears m_Initialised, and the table deals when it next
 * finds the flag false, as Clock does in FixedUpdate. Game boards name a card by its position in
 * the deck's m_Deck, so an index held by a board means the same card only while the deck keeps its
 * order.
 */
#include "cards/card_table_base.h"

#include "audio/audio_library.h"
#include "cards/card.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"
#include "shell/redeal_advert.h"
#include "widgets/settings_controls.h"

namespace tables {

void setText(const engine::Ref<CBaseBitmapFont>& label, const std::string& text) {
    if (CBaseBitmapFont* font = label.get()) font->SetText(text, true);
}

bool activeObject(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.get();
    // Activity is read through the hierarchy, so a dialog that is switched on under a switched-off
    // parent counts as not up.
    return o && o->activeInHierarchy();
}

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

void enableList(const engine::Ref<CGenericClickList>& list, const std::string& text) {
    if (CGenericClickList* l = list.get()) l->Enable(text);
}

void enableLists(const engine::Ref<CGenericClickList>& list, const std::vector<engine::Ref<CGenericClickList>>& others,
                 const std::string& text) {
    enableList(list, text);
    for (const auto& other : others) enableList(other, text);
}

void playSound(const char* name, float volume) {
    if (CAudioLibrary* library = CAudioLibrary::Instance()) library->Play(name, false, volume);
}

CCard* viewOf(const CDeckOfCards::CCardData& record) { return record.m_Card.get(); }

bool faceUp(const CDeckOfCards::CCardData& record) {
    const CCard* view = viewOf(record);
    // A record without a view counts as not face up, and so does a view in a state other than
    // Front.
    return view && view->m_State == CCard::_State::Front;
}

engine::Vec3 placeOf(const engine::Ref<CSprite>& outline) {
    const CSprite* sprite = outline.get();
    return sprite ? sprite->transform().position() : engine::Vec3{};
}

float outlineDegrees(const engine::Ref<CSprite>& outline) {
    const CSprite* sprite = outline.get();
    return sprite ? sprite->transform().eulerAngles().z : 0.0f;
}

}  // namespace tables

void CCardTableBase::describe(engine::ClassInfo& info) {
    using C = CCardTableBase;
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_Initialised", &C::m_Initialised);
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CCardTableBase, void)

void CCardTableBase::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CCardTableBase::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

void CCardTableBase::enterTable(CCardManager::_GameType type, const char* helpPage) {
    // A table that is entered a second time starts a new game, because the cleared flag sends it
    // through its first deal again.
    m_Initialised = false;
    ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = type;
    if (helpPage)
        if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog(helpPage);
}

// The hub keeps its redeal component under a more general type. When it is empty or is not a
// CRedealAdvert the cast gives null, and the redeal goes uncounted.
void CCardTableBase::countRedeal() {
    if (CGameManager* hub = CGameManager::Instance())
        if (auto* pacing = dynamic_cast<CRedealAdvert*>(hub->m_RedealComp.get())) pacing->CheckPlayFullscreenAdvert();
}

// A rules page counts too: the clock must not run while the player is still reading them.
bool CCardTableBase::dialogUp() const {
    if (tables::activeObject(m_PauseDialog) || tables::activeObject(m_SettingsDialog)) return true;
    const CHelpManager* help = CHelpManager::Instance();
    return help && help->AnyPageUp();
}

float CCardTableBase::stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    // Without a running loop a step counts as 0.02 seconds. A countdown of 0.15 then ends on the
    // eighth step: seven steps leave 0.01, and the next takes it below zero.
    return runtime ? runtime->fixedDeltaTime() : 0.02f;
}

CDeckOfCards::CCardData CCardTableBase::recordAt(int deckIndex) const {
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    // The size is cast to int so that a negative index is compared as a signed number. The record
    // is returned by value, so assigning to its fields does not alter the deck's own record.
    if (!deck || deckIndex < 0 || deckIndex >= static_cast<int>(deck->m_Deck.size())) return {};
    return deck->m_Deck[static_cast<std::size_t>(deckIndex)];
}

CCard* CCardTableBase::viewAt(int deckIndex) const { return recordAt(deckIndex).m_Card.get(); }

void CCardTableBase::log(const std::string& text) const {
    // Util::Log is handed a mutable object while this method is const, hence the cast.
    Util::Log(this, text, const_cast<engine::SceneObject*>(&object()), Logging::_LogType::General);
}
