/*
 * Keeps three ranked tables in step between memory and the preferences, and draws one of them on
 * request. OnEnable only marks the component as loading; FixedUpdate waits for the user data and
 * then runs Load, which fills each table to m_MaxScoresStored rows, resets expired ones and turns
 * the state to Idle. That padding with default rows matters, since insertRow can only place a
 * score above a row that already exists. PostScore offers one result to all three tables, and
 * ShowLeaderboard draws through showTable, which builds the row objects once and reuses them. The
 * text in m_LastScoreDateTime links a posted high score to the row the marker is placed on.
 */
#include "scores/local_scores.h"

#include "core/logging.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "graphics/base_graphic.h"
#include "modifiers/fades.h"
#include "scores/game_services.h"
#include "scores/local_score_prefab.h"
#include "shell/game_manager.h"
#include "widgets/swiper.h"

#include <algorithm>
#include <stdexcept>

namespace GameServices {

namespace {
using engine::Culture;

// May be null, so callers test it; without a store the tables still work, but in memory only.
engine::Preferences* prefs() { return engine::Preferences::current(); }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowerCopy(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The date that marks an unfilled row. It is also written out as text with stored default rows, so
// with another date here IsDefault would no longer recognise those already saved.
const engine::CivilTime kEpoch{1970, 1, 1, 0, 0, 0};

// Inserts the row above the first row it equals or beats (within the first `max` rows) and drops
// what falls off the end; the position taken, or -1.
int insertRow(std::vector<CLocalScores::CScore>& rows, const CLocalScores::CScore& row, int max) {
    // An empty table gives a limit of 0 and takes no row at all, which is why the tables are
    // padded with zero-score rows beforehand.
    const int limit = std::min<int>(max, static_cast<int>(rows.size()));
    for (int i = 0; i < limit; ++i) {
        // Equality counts as a win, so the newer of two equal scores ranks higher. With max 3 and
        // scores 500, 300, 100, a new 300 goes in at index 1 and gives 500, 300 (new), 300; the
        // 100 is dropped.
        if (row.m_Score >= rows[static_cast<std::size_t>(i)].m_Score) {
            rows.insert(rows.begin() + i, row);
            if (static_cast<int>(rows.size()) > max) rows.resize(static_cast<std::size_t>(max));
            return i;
        }
    }
    return -1;
}
}  // namespace

// ---- rows -----------------------------------------------------------------------------------------

void CLocalScores::CScore::describe(engine::ClassInfo& info) {
    info.field("m_Score", &CScore::m_Score);
    info.field("m_Moves", &CScore::m_Moves);
    info.field("m_GameTime", &CScore::m_GameTime);
    info.field("m_DateTime", &CScore::m_DateTime);
    info.field("m_Level", &CScore::m_Level);
    info.field("m_Completed", &CScore::m_Completed);
}

void CLocalScores::CDebugScores::describe(engine::ClassInfo& info) {
    info.field("m_AddRandomScore", &CDebugScores::m_AddRandomScore);
    info.field("m_MinScore", &CDebugScores::m_MinScore);
    info.field("m_MaxScore", &CDebugScores::m_MaxScore);
}

// Only the date needs setting; the other members already start at zero or false.
CLocalScores::CScore CLocalScores::CScore::Default() {
    CScore row;
    row.m_DateTime = Culture::invariant().formatGeneral(kEpoch);
    return row;
}

bool CLocalScores::CScore::IsDefault() const {
    // Compares the date as text, so it relies on Default writing the very same format. The score
    // is tested too: a row counts as unfilled only when both match.
    return m_Score == 0 && m_DateTime == Culture::invariant().formatGeneral(kEpoch);
}

std::string CLocalScores::CScore::ToStoredText() const {
    // A whole game time keeps its decimal point, as the default row's "0.0" does.
    std::string time = engine::formatNumber(m_GameTime);
    // Text that already has a point or an exponent is left alone, and the "n" does the same for
    // "inf" and "nan". A time of 75 becomes "75.0", while 75.5 stays as it is.
    if (time.find_first_of(".en") == std::string::npos) time += ".0";
    // The field order must match the indexes read in FromStoredText. m_Moves is not written, so it
    // comes back as 0 after a reload.
    return std::to_string(m_Score) + "," + time + "," + m_DateTime + "," + std::to_string(m_Level) + "," +
           (m_Completed ? "1" : "0");
}

std::optional<CLocalScores::CScore> CLocalScores::CScore::FromStoredText(const std::string& text) {
    const std::vector<std::string> fields = Util::Split(text, ',');
    // Level and completion are optional: a row of three fields is accepted and keeps level 0 and
    // not completed. Fields after the fifth are ignored.
    if (fields.size() < 3) return std::nullopt;
    CScore row;
    long long score = 0;
    if (!engine::parseInt64(fields[0], score)) return std::nullopt;
    row.m_Score = score;
    if (!engine::parseFloat(fields[1], row.m_GameTime)) return std::nullopt;
    row.m_DateTime = fields[2];
    // A level that is present but unreadable rejects the whole row, and Load then replaces it with
    // a default one.
    if (fields.size() > 3 && !engine::parseInt(fields[3], row.m_Level)) return std::nullopt;
    if (fields.size() > 4) row.m_Completed = Util::ParseBool(fields[4]);
    return row;
}

// ---- the component --------------------------------------------------------------------------------

void CLocalScores::describe(engine::ClassInfo& info) {
    using C = CLocalScores;
    info.field("m_DailyButton", &C::m_DailyButton);
    info.field("m_WeeklyButton", &C::m_WeeklyButton);
    info.field("m_HighscoreButton", &C::m_HighscoreButton);
    info.field("m_LastScoredPositionObject", &C::m_LastScoredPositionObject);
    info.field("m_UI", &C::m_UI);
    info.field("m_PrefabParent", &C::m_PrefabParent);
    info.field("m_Prefab", &C::m_Prefab);
    info.field("m_FadeComp", &C::m_FadeComp);
    info.field("m_SwiperComp", &C::m_SwiperComp);
    info.field("m_SwiperMaxScrollAreaComp", &C::m_SwiperMaxScrollAreaComp);
    info.field("m_ShowCompletedFlag", &C::m_ShowCompletedFlag);
    info.field("m_ResetWeeklyOnDay", &C::m_ResetWeeklyOnDay);
    info.field("m_MaxScoresStored", &C::m_MaxScoresStored);
    info.field("m_PrefixPlayerPref", &C::m_PrefixPlayerPref);
    info.field("m_BarColours", &C::m_BarColours);
    info.field("m_HighScoreScores", &C::m_HighScoreScores);
    info.field("m_WeeklyScores", &C::m_WeeklyScores);
    info.field("m_DailyScores", &C::m_DailyScores);
    info.field("m_OnLoadedMessages", &C::m_OnLoadedMessages);
    info.field("m_OnUpdatedMessages", &C::m_OnUpdatedMessages);
    info.field("m_PreviousScore", &C::m_PreviousScore);
    info.field("m_CurrentScore", &C::m_CurrentScore);
    info.field("m_LastScoreDateTime", &C::m_LastScoreDateTime);
    info.field("m_DebugPlayedDate", &C::m_DebugPlayedDate);
    info.field("m_DebugScores", &C::m_DebugScores);
    // These methods are registered by name as message targets; ShowLeaderboard is the one that
    // takes a text argument.
    info.target("ShowLeaderboard", &C::ShowLeaderboard);
    info.target("Clear", &C::Clear);
    info.target("FadeOff", &C::FadeOff);
    info.target("ResetLastScoredPosition", &C::ResetLastScoredPosition);
}

// Must pair types with names the way table() pairs them with vectors: anything other than Weekly
// or Daily, WeeklyDaily included, means the high scores. With the default prefix, the second
// weekly row is "localScore_weekly_2".
std::string CLocalScores::RowKey(_ScoreType type, int row) const {
    const char* part = type == _ScoreType::Weekly ? "_weekly_" : type == _ScoreType::Daily ? "_daily_" : "_highscore_";
    return m_PrefixPlayerPref + part + std::to_string(row);
}

// The reading itself is left to FixedUpdate, because the user data may not be loaded yet when the
// component is enabled.
void CLocalScores::OnEnable() { m_State = _State::Loading; }

void CLocalScores::FixedUpdate() {
    if (m_State != _State::Loading) return;
    CMetaData* data = CMetaData::Instance();
    // Tried again on each fixed step until the user data is ready. Once showTable has built row
    // objects, nothing is loaded from here any more.
    if (!data || !data->IsDataLoaded() || !m_Prefabs.empty()) return;
    Load();
}

void CLocalScores::Load() {
    // Loading again (the component enabled a second time) starts from empty tables, so rows are
    // never appended behind those already held.
    m_HighScoreScores.clear();
    m_WeeklyScores.clear();
    m_DailyScores.clear();
    engine::Preferences* store = prefs();
    if (store && store->hasKey(kLastStoredKey)) m_LastPlayedDate = store->getString(kLastStoredKey);

    bool wrote = false;
    // A negative setting gives no rows instead of a bad loop bound.
    const int rows = std::max(0, m_MaxScoresStored);
    for (int i = 1; i <= rows; ++i) {
        for (_ScoreType type : {_ScoreType::HighScore, _ScoreType::Weekly, _ScoreType::Daily}) {
            // The cast is sound because the tables are non-const members of this object; table()
            // merely hands them out as const.
            std::vector<CScore>& target = const_cast<std::vector<CScore>&>(table(type));
            const std::string key = RowKey(type, i);
            std::optional<CScore> row;
            if (store && store->hasKey(key)) {
                row = CScore::FromStoredText(store->getString(key));
                if (!row)
                    Util::Log(this, "[ Score row '" + key + "' does not read: replaced by a default row ]",
                              &object(), Logging::_LogType::GameServices);
            }
            // Covers both a missing key and a text that did not read. The default row is pushed in
            // either case, so each table ends up exactly `rows` long and index i - 1 always
            // belongs to key i.
            if (!row) {
                row = CScore::Default();
                if (store) store->setString(key, row->ToStoredText());
                wrote = true;
            }
            target.push_back(*row);
        }
    }
    if (wrote && store) store->save();

    // Needs the padded tables from the loop above, since PostScore inserts into them. The period
    // checks follow, so they see these rows as well.
    if (m_DebugScores.m_AddRandomScore)
        AddRandomValues(m_DebugScores.m_MinScore, m_DebugScores.m_MaxScore, m_MaxScoresStored);
    CheckWeeklyScores();
    CheckDailyScores();
    Util::ProcessMessages(m_OnLoadedMessages, this);
    // Set last, so DataLoaded() is still false while the loaded messages are being processed.
    m_State = _State::Idle;
}

engine::CivilTime CLocalScores::Today() const {
    // A debug date is tried as date with time, then as date alone; if neither reads, the clock is
    // used. It affects only the period checks, because PostScore stamps its rows from the clock
    // directly.
    if (!m_DebugPlayedDate.empty()) {
        const Culture& c = Culture::invariant();
        if (auto t = c.parseGeneral(m_DebugPlayedDate)) return *t;
        if (auto t = c.parseShortDate(m_DebugPlayedDate)) return *t;
    }
    return engine::Clock::current().localNow();
}

namespace {
// Resets every row (not already a default row) that `stale` picks: its key is deleted and the
// row becomes a default row, placed behind the rows that stay so the table stays best first.
template <class Stale>
bool resetRows(std::vector<CLocalScores::CScore>& rows, int max, const CLocalScores& owner,
               CLocalScores::_ScoreType type, Stale stale) {
    bool changed = false;
    const int limit = std::min<int>(max, static_cast<int>(rows.size()));
    for (int i = 0; i < limit; ++i) {
        CLocalScores::CScore& row = rows[static_cast<std::size_t>(i)];
        // Skipping unfilled rows keeps `changed` false for a table with nothing to expire, so the
        // callers do not rewrite the preferences on every load.
        if (row.IsDefault()) continue;
        std::optional<engine::CivilTime> when = Culture::invariant().parseGeneral(row.m_DateTime);
        // A date that does not read counts as old.
        if (when && !stale(*when)) continue;
        if (engine::Preferences* store = prefs()) store->deleteKey(owner.RowKey(type, i + 1));
        row = CLocalScores::CScore::Default();
        changed = true;
    }
    // Resetting in place can leave default rows between good ones. If A and C are stale in A, B,
    // C, D, the result is B, D, default, default, with B and D still in score order. Rows have
    // then moved to other positions, so the callers must write the tables out again to make the
    // keys match.
    if (changed)
        std::stable_partition(rows.begin(), rows.begin() + limit,
                              [](const CLocalScores::CScore& r) { return !r.IsDefault(); });
    return changed;
}
}  // namespace

// With the reset day set to None the weekly table never expires.
void CLocalScores::CheckWeeklyScores() {
    if (m_ResetWeeklyOnDay == _Days::None) return;
    // The latest reset-day midnight at or before today: rows from before it belong to an earlier
    // week, whichever day the game is started on.
    const engine::CivilTime today = Today();
    // Days since the last reset day, 0 when it is today. For a Monday reset (1), Wednesday gives
    // (3 - 1 + 7) % 7 = 2 and Sunday gives (0 - 1 + 7) % 7 = 6. The added 7 is needed because % in
    // C++ would otherwise give a negative result for Sunday.
    const int back = (today.weekday() - static_cast<int>(m_ResetWeeklyOnDay) + 7) % 7;
    const engine::CivilTime weekBegan = today.midnight().plusDays(-back);
    // The comparison is strict, so a score made exactly at that midnight belongs to the new week.
    if (resetRows(m_WeeklyScores, m_MaxScoresStored, *this, _ScoreType::Weekly,
                  [&](const engine::CivilTime& when) { return when < weekBegan; })) {
        WriteAllRows();
        if (engine::Preferences* store = prefs()) store->save();
    }
}

void CLocalScores::CheckDailyScores() {
    // Each row of another date than today (year, month and day) is from an earlier day.
    const engine::CivilTime today = Today();
    // Unlike the weekly test this asks for the same date, so a row dated later than today, as
    // after the clock was set back, is reset too.
    if (resetRows(m_DailyScores, m_MaxScoresStored, *this, _ScoreType::Daily,
                  [&](const engine::CivilTime& when) { return !when.sameDate(today); })) {
        WriteAllRows();
        if (engine::Preferences* store = prefs()) store->save();
    }
}

// Offers one result to every table and remembers when it was made. `leaderboard` does not choose
// the table; it only decides whether the score is also passed to the game services.
void CLocalScores::PostScore(std::int64_t score, float gameTime, int moves, int level, bool completed,
                             _ScoreType leaderboard, bool autoSave) {
    // Zero and negative scores leave everything untouched, including m_PreviousScore and
    // m_CurrentScore.
    if (score <= 0) return;
    m_PreviousScore = m_CurrentScore;
    m_CurrentScore = score;
    // One text is used for the rows, m_LastScoreDateTime and the stored last date. ShowLeaderboard
    // finds the row by comparing these texts, so formatting the time a second time could miss it
    // when the second ticks over.
    const std::string now = Culture::invariant().formatGeneral(engine::Clock::current().localNow());

    CScore periodRow;
    periodRow.m_Score = score;
    periodRow.m_GameTime = gameTime;
    periodRow.m_DateTime = now;
    periodRow.m_Level = level;
    periodRow.m_Completed = completed;
    insertRow(m_WeeklyScores, periodRow, m_MaxScoresStored);
    insertRow(m_DailyScores, periodRow, m_MaxScoresStored);

    // Only the high-score copy carries the move count; the weekly and daily rows keep 0.
    CScore best = periodRow;
    best.m_Moves = moves;
    // A score that makes only the weekly or daily table neither moves the marker date nor sends
    // the updated messages. These messages go out before the rows are written to the preferences
    // below.
    if (insertRow(m_HighScoreScores, best, m_MaxScoresStored) >= 0) {
        m_LastScoreDateTime = now;
        Util::ProcessMessages(m_OnUpdatedMessages, this);
    }

    m_LastPlayedDate = now;
    engine::Preferences* store = prefs();
    if (store) store->setString(kLastStoredKey, now);
    // Without autoSave the new rows stay in memory, and the date set above is not flushed from
    // here.
    if (autoSave) {
        WriteAllRows();
        if (store) store->save();
    }
    // Passed on even when the score found no place in the local high-score table.
    if (leaderboard == _ScoreType::HighScore)
        if (CGameServices* services = CGameServices::Instance()) services->UpdateLeaderboardData("best", score);
}

// Only sets values; the caller must call save() afterwards. It writes all three tables, whichever
// of them changed.
void CLocalScores::WriteAllRows() {
    engine::Preferences* store = prefs();
    if (!store) return;
    for (int i = 0; i < m_MaxScoresStored; ++i) {
        for (_ScoreType type : {_ScoreType::HighScore, _ScoreType::Weekly, _ScoreType::Daily}) {
            const std::vector<CScore>& rows = table(type);
            if (static_cast<std::size_t>(i) < rows.size())
                store->setString(RowKey(type, i + 1), rows[static_cast<std::size_t>(i)].ToStoredText());
        }
    }
}

// Uses the same "equal or better" rule as insertRow, so it tells beforehand where a score would
// land, counted from 1. Against 500, 300, 100 a score of 300 gives 2. A score that beats no row
// gives m_MaxScoresStored + 1, one past the table.
int CLocalScores::GetHighscorePosition(std::int64_t score) const {
    const int limit = std::min<int>(m_MaxScoresStored, static_cast<int>(m_HighScoreScores.size()));
    for (int i = 0; i < limit; ++i)
        if (score >= m_HighScoreScores[static_cast<std::size_t>(i)].m_Score) return i + 1;
    return m_MaxScoresStored + 1;
}

const std::vector<CLocalScores::CScore>& CLocalScores::table(_ScoreType type) const {
    if (type == _ScoreType::Daily) return m_DailyScores;
    if (type == _ScoreType::Weekly) return m_WeeklyScores;
    return m_HighScoreScores;
}

// Positions here count from 0, unlike the row numbers in RowKey and GetHighscorePosition. The
// getters below all go through this check, so they throw std::out_of_range for a bad position, and
// for any position while the tables are still empty.
const CLocalScores::CScore& CLocalScores::row(int positionId, _ScoreType type) const {
    const std::vector<CScore>& rows = table(type);
    if (positionId < 0 || static_cast<std::size_t>(positionId) >= rows.size())
        throw std::out_of_range("no score row at position " + std::to_string(positionId));
    return rows[static_cast<std::size_t>(positionId)];
}

int CLocalScores::GetScore(int positionId, _ScoreType type) const {
    return static_cast<int>(row(positionId, type).m_Score);
}
int CLocalScores::GetLevel(int positionId, _ScoreType type) const { return row(positionId, type).m_Level; }
bool CLocalScores::GetCompleted(int positionId, _ScoreType type) const { return row(positionId, type).m_Completed; }
float CLocalScores::GetGameTime(int positionId, _ScoreType type) const { return row(positionId, type).m_GameTime; }

// Goes through PostScore with autoSave on, so each value is ranked, saved and passed to the game
// services like a played one, and values of 0 or less are dropped.
void CLocalScores::AddRandomValues(int min, int max, int amount) {
    for (int i = 0; i <= amount; ++i)
        PostScore(Util::GetNextRandom(min, max), 0, 0, 0, false, _ScoreType::HighScore, true);
}

std::string CLocalScores::GetSuffixViaRanking(int ranking) {
    if (ranking <= 0) return "th";
    // The teens are caught before the last digit is looked at: 111 % 100 = 11 gives "111th",
    // whereas 21 falls through to 21 % 10 = 1 and gives "21st".
    const int lastTwo = ranking % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (ranking % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// Overwrites the rows instead of clearing the vectors, so the tables keep their length and
// PostScore can still insert into them.
void CLocalScores::ResetTables() {
    for (std::vector<CScore>* rows : {&m_HighScoreScores, &m_WeeklyScores, &m_DailyScores})
        for (CScore& r : *rows) r = CScore::Default();
    m_PreviousScore = m_CurrentScore = 0;
    m_LastScoreDateTime.clear();
    m_LastPlayedDate.clear();
}

void CLocalScores::Clear() {
    engine::Preferences* store = prefs();
    const int limit = std::min<int>(m_MaxScoresStored, static_cast<int>(m_HighScoreScores.size()));
    for (int i = 0; i < limit; ++i) {
        for (_ScoreType type : {_ScoreType::HighScore, _ScoreType::Weekly, _ScoreType::Daily}) {
            // The key is removed, not overwritten, so the next Load finds it missing and writes a
            // default row in its place.
            if (store) store->deleteKey(RowKey(type, i + 1));
            std::vector<CScore>& rows = const_cast<std::vector<CScore>&>(table(type));
            if (static_cast<std::size_t>(i) < rows.size()) rows[static_cast<std::size_t>(i)] = CScore::Default();
        }
    }
    if (store) store->save();
}

// ---- the panel ------------------------------------------------------------------------------------

std::optional<CLocalScores::_ScoreType> CLocalScores::SelectTable(const std::string& arguments) {
    const std::string lower = lowerCopy(arguments);
    // The order decides when several names occur: "weekly highscore" selects the high scores.
    if (lower.find("highscore") != std::string::npos) return _ScoreType::HighScore;
    if (lower.find("weekly") != std::string::npos) return _ScoreType::Weekly;
    if (lower.find("daily") != std::string::npos) return _ScoreType::Daily;
    return std::nullopt;
}

void CLocalScores::ShowLeaderboard(std::string arguments) {
    // The table is chosen first: an argument naming none leaves the game's click lists alone, so a
    // wrong argument can never leave the screens without input.
    const std::optional<_ScoreType> type = SelectTable(arguments);
    if (!type) {
        Util::Log(this, "[ ShowLeaderboard: no score table named in '" + arguments + "' ]", &object(),
                  Logging::_LogType::GameServices);
        return;
    }
    // Input stays off until FadeOff turns the click lists back on, so each successful show needs a
    // matching FadeOff.
    if (CGameManager* manager = CGameManager::Instance()) manager->DisableClickLists();
    // Must come before the marker search, which needs the row objects that the first showTable
    // call creates.
    showTable(*type);

    const std::vector<CScore>& rows = table(*type);
    for (std::size_t i = 0; i < rows.size() && i < m_Prefabs.size(); ++i) {
        // Default rows carry the 1970 date, so they do not match the date of a posted score. If
        // two scores share the same second, the search stops at the higher-ranked one.
        if (rows[i].m_DateTime != m_LastScoreDateTime) continue;
        engine::SceneObject* marker = m_LastScoredPositionObject.get();
        engine::SceneObject* rowObject = m_Prefabs[i].get();
        if (marker && rowObject) {
            marker->transform().setPosition(rowObject->transform().position());
            marker->setActive(true);
        }
        break;
    }
}

void CLocalScores::showTable(_ScoreType type) {
    engine::SceneObject* prefab = m_Prefab.get();
    engine::Runtime* runtime = engine::Runtime::current();
    // Row objects are built once, on the first show, and then refilled for whichever table is
    // asked for. A later change of m_MaxScoresStored therefore does not change how many there are.
    if (m_Prefabs.empty() && prefab && runtime) {
        const float height = m_SwiperMaxScrollAreaComp ? m_SwiperMaxScrollAreaComp->m_ItemHeightOffset : 0.0f;
        for (int i = 0; i < m_MaxScoresStored; ++i) {
            engine::SceneObject* rowObject = runtime->instantiate(*prefab, m_PrefabParent.get());
            // Rows run downwards from the parent: with an offset of 50, the third row (i = 2) sits
            // at y = -100. Without a scroll area the offset is 0 and the rows share one position.
            rowObject->transform().setLocalPosition({0, -height * static_cast<float>(i), 0});
            if (!m_BarColours.empty())
                if (auto* view = rowObject->getComponent<CLocalScorePrefab>())
                    view->SetColour(m_BarColours[static_cast<std::size_t>(i) % m_BarColours.size()]);
            m_Prefabs.emplace_back(rowObject);
        }
    }
    const std::vector<CScore>& rows = table(type);
    for (std::size_t i = 0; i < m_Prefabs.size(); ++i) {
        engine::SceneObject* rowObject = m_Prefabs[i].get();
        if (!rowObject) continue;
        // Activated before it is filled, because the row's OnEnable dims its tick and would
        // otherwise undo SetCompleted.
        rowObject->setActive(true);
        auto* view = rowObject->getComponent<CLocalScorePrefab>();
        if (!view || i >= rows.size()) continue;
        const CScore& r = rows[i];
        const int position = static_cast<int>(i) + 1;
        view->SetUI(std::to_string(position) + GetSuffixViaRanking(position), r.m_Score, r.m_Level, r.m_GameTime);
        view->SetDate(r.m_DateTime);
        view->SetCompleted(r.m_Completed);
        view->ShowCompleted(m_ShowCompletedFlag);
    }
    if (m_SwiperMaxScrollAreaComp) m_SwiperMaxScrollAreaComp->SetItemCount(static_cast<int>(m_Prefabs.size()));
    // All the buttons are dimmed first and the chosen one is then lit, so the previous selection
    // need not be remembered.
    for (CBaseGraphic* button : {m_DailyButton.get(), m_WeeklyButton.get(), m_HighscoreButton.get()})
        if (button) button->ModifyColourAndAlpha(0.2f, 0.2f);
    CBaseGraphic* selected = type == _ScoreType::Daily    ? m_DailyButton.get()
                             : type == _ScoreType::Weekly ? m_WeeklyButton.get()
                                                          : m_HighscoreButton.get();
    if (selected) selected->ModifyColourAndAlpha(1, 1);
}

// Closes what ShowLeaderboard opened. The row objects are kept for the next show, and the click
// lists come back on even when there is nothing to fade.
void CLocalScores::FadeOff() {
    if (m_FadeComp) m_FadeComp->Fade("off");
    for (auto& rowObject : m_Prefabs)
        if (rowObject)
            if (auto* view = rowObject->getComponent<CLocalScorePrefab>()) view->FadeOff();
    if (CGameManager* manager = CGameManager::Instance()) manager->EnableClickLists();
}

// Clearing the text as well as hiding the marker keeps the next ShowLeaderboard from finding the
// old row again; posting a new high score sets it anew.
void CLocalScores::ResetLastScoredPosition() {
    m_LastScoreDateTime.clear();
    if (engine::SceneObject* marker = m_LastScoredPositionObject.get()) marker->setActive(false);
}

}  // namespace GameServices

ENGINE_RECORD_NAMED(GameServices::CLocalScores::CScore, "CLocalScores.CScore")
ENGINE_RECORD_NAMED(GameServices::CLocalScores::CDebugScores, "CLocalScores.CDebugScores")
ENGINE_COMPONENT_NAMED(GameServices::CLocalScores, void, "CLocalScores")
