#pragma once
// Chat column and player spawner: a column of text lines, line 0 at the bottom, that shifts
// messages up as new ones arrive, and a list of player records whose first template is cloned
// into the scene.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseBitmapFont;

namespace Net {

class CChat : public engine::Behaviour {
public:
    enum class _State { Initialising = 0, SlideUp = 1, FadeIn = 2, Idle = 99 };
    enum class _Direction { BottomUpwards = 0, TopDownwards = 1 };

    struct CTextLine {
        int m_PlayerId = -1;  // -1: an empty line
        engine::Ref<engine::SceneObject> m_Object;
        engine::Ref<CBaseBitmapFont> m_Text;
        static void describe(engine::ClassInfo& info);
    };
    struct CChatMessage {
        std::int16_t m_PlayerId = 0;
        std::string m_Messages;
        static void describe(engine::ClassInfo& info);
    };

    _State m_State = _State::Initialising;
    _Direction m_Direction = _Direction::BottomUpwards;
    float m_StartOffset = 0;
    float m_EndOffset = 0;
    float m_TextHeight = 32;
    engine::Ref<engine::SceneObject> m_TextLinePrefab;
    engine::Ref<engine::SceneObject> m_Parent;
    std::vector<engine::Color> m_PlayerColours;
    std::vector<CChatMessage> m_MessageList;
    std::vector<CTextLine> m_TextLines;
    int m_LineCount = 20;
    int m_ScreenHeight = 0;
    int m_MaxVisibleLines = 0;

    static void describe(engine::ClassInfo& info);

    // floor(pixel height / line height) + 1; none for a line height that is not above zero.
    static std::optional<int> LineCountFor(float pixelHeight, float textHeight);

    // Every line takes the text and player of the line below it; line 0 takes the message with
    // player 0. The player argument is not read.
    void AddChatMessage(int player, const std::string& message);

    void FixedUpdate() override;

private:
    void BuildLines();
    void ShowVisibleLines();
    bool m_ReportedHeight = false;
};

class CPlayers : public engine::Behaviour {
public:
    enum class _State { None = 0, Idle = 1, Connected = 2, Observing = 3 };
    enum class _PlayerType { Default = 0 };

    struct CPlayerPrefab {
        _State m_State = _State::None;
        _PlayerType m_Type = _PlayerType::Default;
        engine::Ref<engine::SceneObject> m_Prefab;
        std::string m_DeviceId;
        int m_PlayerId = -1;
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_Parent;
    CPlayerPrefab m_Player;
    std::vector<CPlayerPrefab> m_PlayerPrefabs;

    static void describe(engine::ClassInfo& info);

    // The argument is not read.
    void CreatePlayer(std::string type);
    // Clones the first record's template at this object's place; the argument is not read. Null
    // when there is nothing to clone.
    engine::SceneObject* SpawnPlayer(std::string type);
    void SpawnPlayerMessage(std::string type) { SpawnPlayer(std::move(type)); }
};

}  // namespace Net

ENGINE_ENUM(Net::CChat::_State, {"Initialising", 0}, {"SlideUp", 1}, {"FadeIn", 2}, {"Idle", 99})
ENGINE_ENUM(Net::CChat::_Direction, {"BottomUpwards", 0}, {"TopDownwards", 1})
ENGINE_ENUM(Net::CPlayers::_State, {"None", 0}, {"Idle", 1}, {"Connected", 2}, {"Observing", 3})
ENGINE_ENUM(Net::CPlayers::_PlayerType, {"Default", 0})
