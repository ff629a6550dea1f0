#pragma once
// CLocalScores: the three on-device score tables (all-time high scores, this week's, today's),
// each m_MaxScoresStored rows best first, kept in the player preferences. It loads them once the
// user-data store has loaded, clears the weekly and daily tables when their period has passed,
// takes posted scores and shows one table at a time on its panel.
//
// A stored row is "score,game time,date,level,completed". Game times and dates are always written
// in the invariant culture ("." decimals, "MM/dd/yyyy HH:mm:ss"), so no field holds a "," and a
// change of locale between runs never changes what a row means.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/culture.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBaseGraphic;
class CFadeGraphicsArray;
class CSwiper;
class CSwiperMaxScrollArea;

namespace GameServices {

class CLocalScores : public CSingleton<CLocalScores> {
public:
    enum class _ScoreType { HighScore = 0, Weekly = 1, Daily = 2, WeeklyDaily = 3 };
    enum class _Days { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6, None = 99 };
    enum class _State { Loading = 0, Idle = 1 };

    struct CScore {
        std::int64_t m_Score = 0;
        int m_Moves = 0;  // in memory only
        float m_GameTime = 0;
        std::string m_DateTime;
        int m_Level = 0;
        bool m_Completed = false;

        static void describe(engine::ClassInfo& info);

        // The row as stored. The default row's game time is the fixed text "0.0".
        std::string ToStoredText() const;
        // Nothing for a row of fewer than three fields or a score, game time or level that does
        // not read as a number; the date text is taken as it stands.
        static std::optional<CScore> FromStoredText(const std::string& text);
        // Score 0, game time 0, 1 January 1970 at midnight, level 0, not completed.
        static CScore Default();
        bool IsDefault() const;
    };

    struct CDebugScores {
        bool m_AddRandomScore = false;
        int m_MinScore = 0;
        int m_MaxScore = 0;

        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<CBaseGraphic> m_DailyButton;
    engine::Ref<CBaseGraphic> m_WeeklyButton;
    engine::Ref<CBaseGraphic> m_HighscoreButton;
    engine::Ref<engine::SceneObject> m_LastScoredPositionObject;
    engine::Ref<engine::SceneObject> m_UI;
    engine::Ref<engine::SceneObject> m_PrefabParent;
    engine::Ref<engine::SceneObject> m_Prefab;
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CSwiper> m_SwiperComp;
    engine::Ref<CSwiperMaxScrollArea> m_SwiperMaxScrollAreaComp;
    bool m_ShowCompletedFlag = true;
    _Days m_ResetWeeklyOnDay = _Days::Monday;
    int m_MaxScoresStored = 10;
    std::string m_PrefixPlayerPref = "localScore";
    std::vector<engine::Color> m_BarColours;
    std::vector<CScore> m_HighScoreScores;
    std::vector<CScore> m_WeeklyScores;
    std::vector<CScore> m_DailyScores;
    MessageList m_OnLoadedMessages;
    MessageList m_OnUpdatedMessages;
    std::int64_t m_PreviousScore = 0;
    std::int64_t m_CurrentScore = 0;
    std::string m_LastScoreDateTime;
    std::string m_LastPlayedDate;
    std::string m_DebugPlayedDate;
    CDebugScores m_DebugScores;

    static void describe(engine::ClassInfo& info);
    static constexpr const char* kLastStoredKey = "lastStoredScoreDateTime";

    // ---- operations
    void PostScore(std::int64_t score, float gameTime, int moves, int level, bool completed, _ScoreType leaderboard,
                   bool autoSave);
    int GetHighscorePosition(std::int64_t score) const;
    int GetScore(int positionId, _ScoreType type) const;  // the score cut to 32 bits, as shown
    int GetLevel(int positionId, _ScoreType type) const;
    bool GetCompleted(int positionId, _ScoreType type) const;
    float GetGameTime(int positionId, _ScoreType type) const;
    bool DataLoaded() const { return m_State == _State::Idle; }
    void CheckWeeklyScores();
    void CheckDailyScores();
    void AddRandomValues(int min, int max, int amount);
    static std::string GetSuffixViaRanking(int ranking);
    // The table an argument of ShowLeaderboard names: "highScore", then "weekly", then "daily"
    // found anywhere in it, ignoring case; nothing when it names none.
    static std::optional<_ScoreType> SelectTable(const std::string& arguments);
    // The tables back to default rows in memory only (the preferences were cleared elsewhere).
    void ResetTables();
    // Reads the tables from the preferences now (also run by the load step).
    void Load();

    // ---- message targets
    void ShowLeaderboard(std::string arguments);
    void Clear();
    void FadeOff();
    void ResetLastScoredPosition();

    void OnEnable() override;
    void FixedUpdate() override;

    // The key of one stored row (row counts from 1).
    std::string RowKey(_ScoreType type, int row) const;
    _State State() const { return m_State; }

private:
    const std::vector<CScore>& table(_ScoreType type) const;
    const CScore& row(int positionId, _ScoreType type) const;
    engine::CivilTime Today() const;
    void WriteAllRows();
    void showTable(_ScoreType type);

    std::vector<engine::Ref<engine::SceneObject>> m_Prefabs;
    _State m_State = _State::Loading;
};

}  // namespace GameServices

ENGINE_ENUM(GameServices::CLocalScores::_ScoreType, {"HighScore", 0}, {"Weekly", 1}, {"Daily", 2}, {"WeeklyDaily", 3})
ENGINE_ENUM(GameServices::CLocalScores::_Days, {"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3},
            {"Thursday", 4}, {"Friday", 5}, {"Saturday", 6}, {"None", 99})
ENGINE_ENUM(GameServices::CLocalScores::_State, {"Loading", 0}, {"Idle", 1})
