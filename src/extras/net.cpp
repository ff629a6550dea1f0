/*
 * Builds a column of text lines once the screen height is known, then on each fixed step shows the
 * filled lines that lie below a height limit. New messages go in at index 0 after the older ones
 * have moved up one index, so a line's place never changes, only its content. A player id below
 * zero marks a line as empty, and this id is what links adding a message to showing it. The player
 * part keeps a list of records and clones the template of the first one on request.
 */
#include "extras/net.h"

#include "core/game.h"
#include "core/logging.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "extras/extras_log.h"
#include "graphics/bitmap_font.h"

#include <cmath>
#include <limits>

namespace Net {

void CChat::CTextLine::describe(engine::ClassInfo& info) {
    info.field("m_PlayerId", &CTextLine::m_PlayerId);
    info.field("m_Object", &CTextLine::m_Object);
    info.field("m_Text", &CTextLine::m_Text);
}

void CChat::CChatMessage::describe(engine::ClassInfo& info) {
    info.field("m_PlayerId", &CChatMessage::m_PlayerId);
    info.field("m_Messages", &CChatMessage::m_Messages);
}

void CChat::describe(engine::ClassInfo& info) {
    info.field("m_State", &CChat::m_State);
    info.field("m_Direction", &CChat::m_Direction);
    info.field("m_StartOffset", &CChat::m_StartOffset);
    info.field("m_EndOffset", &CChat::m_EndOffset);
    info.field("m_TextHeight", &CChat::m_TextHeight);
    info.field("m_TextLinePrefab", &CChat::m_TextLinePrefab);
    info.field("m_Parent", &CChat::m_Parent);
    info.field("m_PlayerColours", &CChat::m_PlayerColours);
    info.field("m_MessageList", &CChat::m_MessageList);
    info.field("m_TextLines", &CChat::m_TextLines);
    info.field("m_LineCount", &CChat::m_LineCount);
    info.field("m_ScreenHeight", &CChat::m_ScreenHeight);
    info.field("m_MaxVisibleLines", &CChat::m_MaxVisibleLines);
    // States for the registry the pairing that BuildLines carries out: copies of the first field's
    // object are placed under the second's.
    info.clonesUnder("m_TextLinePrefab", &CChat::m_TextLinePrefab, "m_Parent", &CChat::m_Parent);
}

std::optional<int> CChat::LineCountFor(float pixelHeight, float textHeight) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // heights.
    if (!(textHeight > 0) || !std::isfinite(pixelHeight)) return std::nullopt;
    // A height of 1080 with lines of 32 gives 33.75, floored to 33, and the result is 34: the
    // extra line covers the part left over at the top.
    const double lines = std::floor(std::floor(static_cast<double>(pixelHeight)) / textHeight);
    // Stopping at the largest int itself, not just above it, keeps the + 1 below from overflowing.
    if (lines < 0 || lines >= std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(lines) + 1;
}

// Initialising lasts until BuildLines succeeds, so a failed build is tried again on the next step.
// SlideUp and FadeIn match neither branch, and in those states the column stays as it is.
void CChat::FixedUpdate() {
    if (m_State == _State::Initialising) BuildLines();
    else if (m_State == _State::Idle) ShowVisibleLines();
}

void CChat::BuildLines() {
    const Game* game = Game::Instance();
    // The screen metrics settle over the root's first checks; a column built before would have
    // a single line.
    if (!game || game->m_UIData.m_PixelHeight <= 0) return;
    const auto count = LineCountFor(game->m_UIData.m_PixelHeight, m_TextHeight);
    // A column of millions of lines would only be a broken setting; refuse it like a zero height.
    if (!count || *count > 4096) {
        // The build is retried on each fixed step, so without this flag the same error would fill
        // the console. The state stays Initialising, and a corrected m_TextHeight still builds the
        // column later.
        if (!m_ReportedHeight)
            extras::refuse("CChat", "a line height of " + std::to_string(m_TextHeight) + " gives no usable column");
        m_ReportedHeight = true;
        return;
    }
    m_ScreenHeight = static_cast<int>(game->m_UIData.m_PixelHeight);
    m_LineCount = *count;
    m_TextLines.clear();
    engine::Runtime* runtime = engine::Runtime::current();
    for (int i = 0; i < m_LineCount; ++i) {
        CTextLine line;
        if (engine::SceneObject* prefab = m_TextLinePrefab.get(); prefab && runtime) {
            engine::SceneObject* copy = runtime->instantiate(*prefab, engine::Vec3{}, engine::Quaternion::identity());
            if (copy) {
                if (m_Parent) copy->setParent(m_Parent.get(), false);
                // Copies start hidden; ShowVisibleLines turns one on when its line has a player
                // and lies below the limit.
                copy->setActive(false);
                line.m_Object = copy;
                if (CBaseBitmapFont* text = copy->getComponent<CBaseBitmapFont>()) {
                    text->m_Offset = {0, m_TextHeight * static_cast<float>(i) + m_StartOffset, 0};
                    line.m_Text = text;
                }
            }
        }
        // Added even when no copy or text could be made, so the column has m_LineCount entries and
        // later code must allow for null references in them.
        m_TextLines.push_back(std::move(line));
    }
    m_State = _State::Idle;
}

void CChat::ShowVisibleLines() {
    m_MaxVisibleLines = 0;
    // Both parts drop their fractions: a screen height of 1081 halves to 540, an end offset of
    // 40.7 counts as 40, and the limit is 500.
    const float limit = static_cast<float>(m_ScreenHeight / 2) - std::trunc(m_EndOffset);
    for (CTextLine& line : m_TextLines) {
        engine::SceneObject* obj = line.m_Object.get();
        if (line.m_PlayerId < 0) {
            if (obj && obj->activeSelf()) obj->setActive(false);
            continue;
        }
        CBaseBitmapFont* text = line.m_Text.get();
        // A filled line at or above the limit is neither counted nor switched on.
        if (text && text->m_Offset.y < limit) {
            ++m_MaxVisibleLines;
            if (obj && !obj->activeSelf()) obj->setActive(true);
        }
    }
}

void CChat::AddChatMessage(int, const std::string& message) {
    // Besides reporting the early call, this keeps size() - 1 below from wrapping around to a huge
    // index on an empty column.
    if (m_TextLines.empty()) {
        extras::refuse("CChat", "AddChatMessage before the column is built");
        return;
    }
    for (std::size_t i = m_TextLines.size() - 1; i >= 1; --i) {
        CTextLine& line = m_TextLines[i];
        const CTextLine& below = m_TextLines[i - 1];
        line.m_PlayerId = below.m_PlayerId;
        if (line.m_Text && below.m_Text) line.m_Text->SetText(below.m_Text->m_Settings.m_UnmodifiedText, true);
    }
    m_TextLines[0].m_PlayerId = 0;
    if (m_TextLines[0].m_Text) m_TextLines[0].m_Text->SetText(message, true);
}

// ---- players -------------------------------------------------------------------------------------

void CPlayers::CPlayerPrefab::describe(engine::ClassInfo& info) {
    info.field("m_State", &CPlayerPrefab::m_State);
    info.field("m_Type", &CPlayerPrefab::m_Type);
    info.field("m_Prefab", &CPlayerPrefab::m_Prefab);
    info.field("m_DeviceId", &CPlayerPrefab::m_DeviceId);
    info.field("m_PlayerId", &CPlayerPrefab::m_PlayerId);
}

void CPlayers::describe(engine::ClassInfo& info) {
    info.field("m_Parent", &CPlayers::m_Parent);
    info.field("m_Player", &CPlayers::m_Player);
    info.field("m_PlayerPrefabs", &CPlayers::m_PlayerPrefabs);
    info.target("CreatePlayer", &CPlayers::CreatePlayer);
    // Messages reach the wrapper, which discards the returned object; code that needs the clone
    // calls SpawnPlayer directly.
    info.target("SpawnPlayer", &CPlayers::SpawnPlayerMessage);
}

// The new record has no template. If it is the first in the list, SpawnPlayer refuses, since it
// looks at no other record.
void CPlayers::CreatePlayer(std::string) {
    CPlayerPrefab record;
    record.m_State = _State::Observing;
    m_PlayerPrefabs.push_back(record);
}

engine::SceneObject* CPlayers::SpawnPlayer(std::string) {
    Util::Log(this, "[ Spawn Player ]", &object(), Logging::_LogType::General);
    if (m_PlayerPrefabs.empty()) {
        extras::refuse("CPlayers", "SpawnPlayer: there is no player record to spawn");
        return nullptr;
    }
    engine::SceneObject* prefab = m_PlayerPrefabs.front().m_Prefab.get();
    engine::Runtime* runtime = engine::Runtime::current();
    if (!prefab || !runtime) {
        extras::refuse("CPlayers", "SpawnPlayer: the first player record has no template");
        return nullptr;
    }
    engine::SceneObject* copy = runtime->instantiate(*prefab, transform().position(), transform().rotation());
    if (!copy) return nullptr;
    // Makes the clone active even if the template itself is kept inactive in the scene.
    copy->setActive(true);
    if (m_Parent) copy->setParent(m_Parent.get());
    return copy;
}

}  // namespace Net

// The registered names leave out the Net namespace, so a lookup by name has to use "CChat" and not
// "Net::CChat".
ENGINE_RECORD_NAMED(Net::CChat::CTextLine, "CChat.CTextLine")
ENGINE_RECORD_NAMED(Net::CChat::CChatMessage, "CChat.CChatMessage")
ENGINE_COMPONENT_NAMED(Net::CChat, void, "CChat")
ENGINE_RECORD_NAMED(Net::CPlayers::CPlayerPrefab, "CPlayers.CPlayerPrefab")
ENGINE_COMPONENT_NAMED(Net::CPlayers, void, "CPlayers")
