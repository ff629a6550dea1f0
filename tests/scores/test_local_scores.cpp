// The local score tables: default rows, the stored row form, posting, the weekly and daily
// periods on an injected clock (weekday, month and year boundaries), a locale change between runs,
// and clearing.
#include "scores_fixture.h"

#include "graphics/bitmap_font.h"
#include "scores/local_score_prefab.h"
#include "shell/game_manager.h"

#include <clocale>

using GameServices::CLocalScores;
using Type = CLocalScores::_ScoreType;

// Drives CLocalScores through the fixture's stored preferences and injected clock, and compares
// the tables in memory with the rows written back. A test usually stores rows first and then calls
// startScores, because loading and the period checks happen at start. A call to newRuntime
// followed by startScores plays the next run of the game over the same preferences. Stored keys
// count rows from 1 to 10, while GetScore and its relatives take an index from 0 to 9. The probe's
// targets are registered by name so that message lists can reach them, and its counters show how
// often a message arrived.
void ScoresProbe::describe(engine::ClassInfo& info) {
    info.target("Loaded", &ScoresProbe::Loaded);
    info.target("Updated", &ScoresProbe::Updated);
    info.target("Other", &ScoresProbe::Other);
    info.target("Failed", &ScoresProbe::Failed);
}
ENGINE_COMPONENT(ScoresProbe, void)

namespace {
// The five stored fields are score, game time, date, level and completed, separated by commas.
const char* kDefaultRow = "0,0.0,01/01/1970 00:00:00,0,0";

// Goes through ToStoredText, so the tests that need a stored row do not repeat the format; the
// exact text is pinned in the row-form test.
std::string row(long long score, const char* date, int level = 0, float time = 1.0f) {
    CLocalScores::CScore r;
    r.m_Score = score;
    r.m_DateTime = date;
    r.m_Level = level;
    r.m_GameTime = time;
    return r.ToStoredText();
}
}  // namespace

TEST_F(ScoresTest, FirstLoadWritesThirtyDefaultRowsOnce) {
    startScores();
    ASSERT_TRUE(scores->DataLoaded());
    // Three tables of ten rows make the thirty. The literal keys below pin the spelling that key()
    // produces, since players' saved rows are found by it.
    for (Type type : {Type::HighScore, Type::Weekly, Type::Daily})
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(prefs->getString(key(type, i)), kDefaultRow) << key(type, i);
    EXPECT_EQ(prefs->getString("localScore_highscore_1"), kDefaultRow);
    EXPECT_TRUE(prefs->hasKey("localScore_daily_10"));
    EXPECT_FALSE(prefs->hasKey("localScore_daily_11"));
    EXPECT_FALSE(prefs->pending());  // saved
    // Ten further frames must not send the loaded message a second time.
    frames(10);
    EXPECT_EQ(probe->loaded, 1);
    EXPECT_EQ(scores->m_HighScoreScores.size(), 10u);

    // Enabled again, the tables are read again, not appended to.
    scores->object().setActive(false);
    scores->object().setActive(true);
    frames(2);
    // The loaded message belongs to each enabling of the component, not to the first one alone.
    EXPECT_EQ(probe->loaded, 2);
    EXPECT_EQ(scores->m_HighScoreScores.size(), 10u);
    EXPECT_EQ(scores->m_WeeklyScores.size(), 10u);
}

TEST_F(ScoresTest, StoredRowsReadAsWrittenAndBadRowsBecomeDefaults) {
    struct Case {
        const char* text;
        bool reads;
        long long score;
        float time;
        const char* date;
        int level;
        bool completed;
    };
    // Three fields are required; level and completed fall back to 0 and false when absent, and
    // fields after the fifth are ignored. A field that is present must read, so "three" as the
    // level refuses the whole row. In "5,12,5,D,3,1" the time becomes 12, the date "5" and the
    // level "D", which is no number.
    const Case cases[] = {
        {"5,1.5,D", true, 5, 1.5f, "D", 0, false},
        {"7,2.0,D,3,TRUE", true, 7, 2.0f, "D", 3, true},
        {"7,2.0,D,3,1,extra", true, 7, 2.0f, "D", 3, true},
        {"9223372036854775807,0.0,D,0,0", true, INT64_MAX, 0, "D", 0, false},
        {"5", false, 0, 0, "", 0, false},
        {"5,1.5", false, 0, 0, "", 0, false},
        {"x,1.5,D", false, 0, 0, "", 0, false},
        {"5,12,5,D,3,1", false, 0, 0, "", 0, false},  // a comma-decimal game time shifts the fields
        {"5,1.5,D,three", false, 0, 0, "", 0, false},
        {"", false, 0, 0, "", 0, false},
    };
    for (const Case& c : cases) {
        const auto parsed = CLocalScores::CScore::FromStoredText(c.text);
        ASSERT_EQ(parsed.has_value(), c.reads) << c.text;
        // A refused row has nothing to compare; its remaining columns are fillers.
        if (!parsed) continue;
        EXPECT_EQ(parsed->m_Score, c.score) << c.text;
        EXPECT_FLOAT_EQ(parsed->m_GameTime, c.time) << c.text;
        EXPECT_EQ(parsed->m_DateTime, c.date) << c.text;
        EXPECT_EQ(parsed->m_Level, c.level) << c.text;
        EXPECT_EQ(parsed->m_Completed, c.completed) << c.text;
    }
    CLocalScores::CScore r;
    r.m_Score = 12;
    r.m_GameTime = 3;
    r.m_DateTime = "05/15/2024 10:00:00";
    r.m_Level = 2;
    r.m_Completed = true;
    // A whole number of seconds is written with one decimal, and completed as 1.
    EXPECT_EQ(r.ToStoredText(), "12,3.0,05/15/2024 10:00:00,2,1");
    r.m_GameTime = 0.1f;
    // Exact equality on purpose: the written digits must be enough to restore the same float.
    EXPECT_EQ(CLocalScores::CScore::FromStoredText(r.ToStoredText())->m_GameTime, 0.1f);

    // A row that does not read is replaced and logged; the rows after it still load.
    prefs->setString("localScore_highscore_1", "300,1.0,05/15/2024 09:00:00,0,0");
    prefs->setString("localScore_highscore_2", "5");
    prefs->setString("localScore_highscore_3", "100,1.0,05/15/2024 09:00:00,0,0");
    startScores();
    ASSERT_TRUE(scores->DataLoaded());
    EXPECT_EQ(scores->GetScore(0, Type::HighScore), 300);
    // The default row takes the place of the bad one, between 300 and 100. Loading the high scores
    // does not close the gap, unlike the weekly reset tested further down.
    EXPECT_EQ(scores->GetScore(1, Type::HighScore), 0);
    EXPECT_EQ(scores->GetScore(2, Type::HighScore), 100);
    EXPECT_EQ(scores->m_HighScoreScores.size(), 10u);
    // The replacement is also written back, so the next start finds a readable row.
    EXPECT_EQ(prefs->getString("localScore_highscore_2"), kDefaultRow);
    EXPECT_TRUE(engine::Console::contains("[ Score row 'localScore_highscore_2' does not read: replaced by a default row ]"));
}

TEST_F(ScoresTest, PostingInsertsAboveEqualScoresAndDropsTheLastRow) {
    // Best first, with a tie at 50 to show on which side of equal scores a new one lands.
    const long long start[] = {100, 50, 50, 40, 30, 20, 10, 5, 2, 1};
    for (int i = 0; i < 10; ++i) prefs->setString("localScore_highscore_" + std::to_string(i + 1), row(start[i], "05/15/2024 09:00:00"));
    startScores();
    scores->PostScore(50, 12.5f, 30, 3, true, Type::HighScore, true);
    // The new 50 goes in at index 1, above the two older ones; the rest move down by one and the 1
    // drops out, so the table keeps ten rows.
    const long long expected[] = {100, 50, 50, 50, 40, 30, 20, 10, 5, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(scores->GetScore(i, Type::HighScore), expected[i]) << i;
    EXPECT_EQ(prefs->getString("localScore_highscore_2"), "50,12.5,05/15/2024 10:00:00,3,1");
    // The stored form has no field for moves, so the count exists in memory alone. The post names
    // the high-score table, and the first weekly row keeps 0 moves.
    EXPECT_EQ(scores->m_HighScoreScores[1].m_Moves, 30);
    EXPECT_EQ(scores->m_WeeklyScores[0].m_Moves, 0);
    EXPECT_EQ(probe->updated, 1);
    EXPECT_EQ(scores->m_LastScoreDateTime, "05/15/2024 10:00:00");
    EXPECT_FALSE(prefs->pending());

    struct Position {
        long long score;
        int position;
    };
    // The position is the rank the score would take, ahead of equal scores. Against 100, 50, 50,
    // 50, 40 and so on, 50 ranks 2 and 49 ranks 5. A score below the last row, which is 2, gives
    // 11, one past the table.
    const Position positions[] = {{101, 1}, {100, 1}, {50, 2}, {49, 5}, {2, 10}, {1, 11}, {0, 11}};
    for (const Position& p : positions) EXPECT_EQ(scores->GetHighscorePosition(p.score), p.position) << p.score;
}

TEST_F(ScoresTest, ZeroChangesNothingAndALowScoreStillEntersThePeriodTables) {
    // Ten rows of 1000 leave no room for a low score in the high-score table, which isolates what
    // happens in the other two.
    for (int i = 1; i <= 10; ++i) prefs->setString("localScore_highscore_" + std::to_string(i), row(1000, "05/15/2024 09:00:00"));
    startScores();
    scores->PostScore(0, 1, 1, 1, true, Type::HighScore, true);
    scores->PostScore(-4, 1, 1, 1, true, Type::HighScore, true);
    // Zero and negative scores are turned away before anything is recorded, even the date of the
    // last post.
    EXPECT_FALSE(prefs->hasKey(CLocalScores::kLastStoredKey));
    EXPECT_EQ(scores->m_CurrentScore, 0);
    EXPECT_EQ(scores->GetScore(0, Type::Weekly), 0);

    scores->PostScore(7, 1, 1, 1, false, Type::HighScore, true);
    EXPECT_EQ(scores->GetScore(9, Type::HighScore), 1000);
    EXPECT_EQ(scores->GetScore(0, Type::Weekly), 7);
    EXPECT_EQ(scores->GetScore(0, Type::Daily), 7);
    EXPECT_EQ(prefs->getString(CLocalScores::kLastStoredKey), "05/15/2024 10:00:00");
    // The updated message follows the high-score table here: the weekly and daily tables changed,
    // yet none was sent.
    EXPECT_EQ(probe->updated, 0);
}

TEST_F(ScoresTest, OrdinalSuffixes) {
    // The last two digits decide before the last one does: 11, 12, 13, 111 and 112 take "th"
    // although 1 and 2 alone would not. Zero and negative ranks take "th" too, even -21.
    const std::pair<int, const char*> cases[] = {{1, "st"},   {2, "nd"},  {3, "rd"},  {4, "th"},   {11, "th"},
                                                 {12, "th"},  {13, "th"}, {21, "st"}, {22, "nd"},  {101, "st"},
                                                 {111, "th"}, {112, "th"}, {0, "th"},  {-1, "th"}, {-21, "th"}};
    for (const auto& [rank, suffix] : cases) {
        EXPECT_EQ(CLocalScores::GetSuffixViaRanking(rank), suffix) << rank;
        // The same rule is reachable through two classes, and both have to agree.
        EXPECT_EQ(GameServices::CGameServices::GetSuffixViaRanking(rank), suffix) << rank;
    }
}

TEST_F(ScoresTest, ShowLeaderboardArgumentsNameOneTable) {
    // The table name may stand anywhere in the text and in any casing. When both weekly and
    // highScore occur, highScore wins whichever comes first, and a text that names no table
    // selects none.
    const std::pair<const char*, std::optional<Type>> cases[] = {
        {"MyWeeklyTable", Type::Weekly}, {"HIGHSCORE", Type::HighScore}, {"highScore,weekly", Type::HighScore},
        {"weekly,highScore", Type::HighScore}, {"daily", Type::Daily}, {"other", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, type] : cases) EXPECT_EQ(CLocalScores::SelectTable(text), type) << text;
}

// The period checks on the injected clock: which weekly and daily rows a start keeps.
TEST_F(ScoresTest, PeriodChecksKeepOnlyThisWeekAndToday) {
    using Days = CLocalScores::_Days;
    struct Case {
        const char* what;
        engine::CivilTime today;
        Days resetDay;
        const char* rowDate;
        // The weekly row is kept if it dates from the latest reset day or later. 15 May 2024 is a
        // Wednesday, so with Monday as the reset day the week began on the 13th: a row of the 13th
        // stays and one from 23:59:59 on the 12th goes. With None, even a row from 2020 stays.
        bool weeklyKept;
        // The daily row needs the same year, month and day as the clock. Elapsed time does not
        // matter: two seconds across midnight are enough to lose it.
        bool dailyKept;
    };
    // The year-end cases need real calendar arithmetic: 1 January 2025 is a Wednesday, so its week
    // began on Monday 30 December 2024. In the leap-day case the clock stands on Friday 1 March,
    // itself the reset day, so the row of 29 February belongs to the week before. A date that does
    // not read counts as out of date in both tables.
    const Case cases[] = {
        {"earlier today", at(2024, 5, 15, 10), Days::Monday, "05/15/2024 08:00:00", true, true},
        {"reset day passed this week", at(2024, 5, 15, 10), Days::Monday, "05/13/2024 09:00:00", true, false},
        {"last week, not started on the reset day", at(2024, 5, 15, 10), Days::Monday, "05/12/2024 23:59:59", false, false},
        {"second start on the reset day", at(2024, 5, 13, 20), Days::Monday, "05/13/2024 08:00:00", true, true},
        {"reset day at midnight", at(2024, 5, 13, 0), Days::Monday, "05/12/2024 23:59:59", false, false},
        {"same day a year ago", at(2024, 5, 15, 10), Days::Monday, "05/15/2023 10:00:00", false, false},
        {"same day of the month, a month ago", at(2024, 6, 5, 10), Days::None, "05/05/2024 10:00:00", true, false},
        {"never by date", at(2024, 5, 15, 10), Days::None, "01/07/2020 10:00:00", true, false},
        {"week across the year end", at(2025, 1, 1, 9), Days::Monday, "12/30/2024 10:00:00", true, false},
        {"the week before the year end", at(2025, 1, 1, 9), Days::Monday, "12/29/2024 10:00:00", false, false},
        {"one second past midnight", at(2025, 1, 1, 0, 0, 1), Days::Sunday, "12/31/2024 23:59:59", true, false},
        {"leap day, next day", at(2024, 3, 1, 8), Days::Friday, "02/29/2024 08:00:00", false, false},
        {"a date that does not read", at(2024, 5, 15, 10), Days::Monday, "15.05.2024 10:00", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preferences survive newRuntime, so the rows of the previous case have to be removed by
        // hand.
        prefs->deleteAll();
        clock.set(c.today);
        prefs->setString("localScore_weekly_1", row(500, c.rowDate));
        prefs->setString("localScore_daily_1", row(400, c.rowDate));
        newRuntime();
        startScores(false);
        // Set between creation and the first frames: the checks run while the tables load, and a
        // later change would come too late for them.
        scores->m_ResetWeeklyOnDay = c.resetDay;
        frames(3);
        ASSERT_TRUE(scores->DataLoaded());
        EXPECT_EQ(scores->GetScore(0, Type::Weekly), c.weeklyKept ? 500 : 0);
        EXPECT_EQ(scores->GetScore(0, Type::Daily), c.dailyKept ? 400 : 0);
        // The reset must reach storage as well; a missing key and a default row both count as
        // reset.
        EXPECT_EQ(prefs->hasKey("localScore_daily_1") && prefs->getString("localScore_daily_1") != kDefaultRow, c.dailyKept);
    }

    // A reset row leaves the table best first: the rows that stay move up.
    prefs->deleteAll();
    clock.set(at(2024, 5, 15, 10));
    // This row is two weeks old, while the 300 below dates from Tuesday of the current week.
    prefs->setString("localScore_weekly_1", row(500, "05/01/2024 10:00:00"));
    prefs->setString("localScore_weekly_2", row(300, "05/14/2024 10:00:00"));
    newRuntime();
    startScores();
    EXPECT_EQ(scores->GetScore(0, Type::Weekly), 300);
    EXPECT_EQ(scores->GetScore(1, Type::Weekly), 0);
    // The new order is stored too, not just held in memory.
    EXPECT_EQ(prefs->getString("localScore_weekly_1"), row(300, "05/14/2024 10:00:00"));
}

TEST_F(ScoresTest, ALocaleChangeBetweenRunsKeepsTheTables) {
    // Engine culture and C locale are separate settings, and either could leak a decimal comma or
    // a day-first date into the stored rows, so the test changes both.
    engine::Culture germanLike;
    germanLike.decimalSeparator = ',';
    germanLike.generalPattern = "dd.MM.yyyy HH:mm:ss";
    germanLike.shortDatePattern = "dd.MM.yyyy";
    germanLike.firstDayOfWeek = 1;
    engine::Culture::setCurrent(&germanLike);
    const char* const previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string the query returned.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // where installed, the process locale changes too

    startScores();
    scores->PostScore(77, 12.5f, 3, 2, true, Type::HighScore, true);
    // Point decimal and month-first date in spite of the culture. A comma in 12.5 would add a
    // field and make the row unreadable.
    EXPECT_EQ(prefs->getString("localScore_highscore_1"), "77,12.5,05/15/2024 10:00:00,2,1");

    engine::Culture british;
    british.generalPattern = "dd/MM/yyyy HH:mm:ss";
    british.shortDatePattern = "dd/MM/yyyy";
    engine::Culture::setCurrent(&british);
    std::setlocale(LC_ALL, "C");
    // Still the same day, so the period checks have no reason to drop a row and a loss could come
    // only from the format. Read day-first, 05/15/2024 would name a fifteenth month.
    clock.set(at(2024, 5, 15, 18));
    newRuntime();
    startScores();
    // Restored ahead of the assertion, which leaves the test at once on failure and would carry
    // the locale into later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(scores->DataLoaded());
    for (Type type : {Type::HighScore, Type::Weekly, Type::Daily}) {
        EXPECT_EQ(scores->GetScore(0, type), 77);
        EXPECT_FLOAT_EQ(scores->GetGameTime(0, type), 12.5f);
        EXPECT_EQ(scores->GetLevel(0, type), 2);
        EXPECT_TRUE(scores->GetCompleted(0, type));
    }
    EXPECT_FALSE(engine::Console::contains("does not read"));
}

TEST_F(ScoresTest, ClearResetsRowsButKeepsTheLastPostDate) {
    startScores();
    scores->PostScore(90, 1, 1, 1, false, Type::HighScore, true);
    scores->Clear();
    EXPECT_EQ(scores->GetScore(0, Type::HighScore), 0);
    EXPECT_EQ(scores->GetScore(0, Type::Daily), 0);
    // Clearing removes the keys and does not write default rows in their place; in memory the
    // scores read as 0.
    EXPECT_FALSE(prefs->hasKey("localScore_highscore_1"));
    EXPECT_FALSE(prefs->hasKey("localScore_weekly_10"));
    EXPECT_TRUE(prefs->hasKey(CLocalScores::kLastStoredKey));
    // Ten rows remain after clearing, so index 9 is the last valid one.
    EXPECT_THROW(scores->GetScore(10, Type::HighScore), std::out_of_range);
}

TEST_F(ScoresTest, ClearingTheGameSettingsForgetsTheTablesInMemory) {
    startScores();
    CGameManager* manager = runtime->createObject("GameManager")->addComponent<CGameManager>();
    manager->m_MetaData = meta;
    // The manager gets one frame to start with its meta data before it is used.
    frame();
    scores->PostScore(500, 1, 1, 1, false, Type::HighScore, true);
    manager->ClearGameSettings();
    EXPECT_FALSE(prefs->hasKey("localScore_highscore_1"));
    // Had the 500 stayed in memory, the 10 would rank second and the next save would bring the
    // cleared score back.
    scores->PostScore(10, 1, 1, 1, false, Type::HighScore, true);
    EXPECT_EQ(scores->GetScore(0, Type::HighScore), 10);
    EXPECT_EQ(prefs->getString("localScore_highscore_2"), kDefaultRow);
}

TEST_F(ScoresTest, ARowShowsItsFieldsInTheScoreFormats) {
    engine::SceneObject* rowObject = runtime->createObject("Row");
    auto* view = rowObject->addComponent<GameServices::CLocalScorePrefab>();
    // Makes a child object with a bitmap font; the test then reads the unmodified text that the
    // row component gave it.
    auto label = [&](const char* name) {
        return runtime->createObject(name, rowObject)->addComponent<CBaseBitmapFont>();
    };
    view->m_PositionLabel = label("Position");
    view->m_ScoreLabel = label("Score");
    view->m_LevelValueLabel = label("Level");
    view->m_GameTimeLabel = label("Time");
    view->m_DateValueLabel = label("Date");
    frame();

    // The score is padded to seven digits, and the level counts from zero, so 0 shows as "01".
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, of which the text shows minutes and
    // seconds.
    view->SetUI("1st", 42, 0, 3725);
    view->SetDate("05/15/2024 10:00:00");
    EXPECT_EQ(view->m_PositionLabel->m_Settings.m_UnmodifiedText, "1st");
    EXPECT_EQ(view->m_ScoreLabel->m_Settings.m_UnmodifiedText, "0000042");
    EXPECT_EQ(view->m_LevelValueLabel->m_Settings.m_UnmodifiedText, "01");
    EXPECT_EQ(view->m_GameTimeLabel->m_Settings.m_UnmodifiedText, "02m 05s");
    EXPECT_EQ(view->m_DateValueLabel->m_Settings.m_UnmodifiedText, "05/15/2024");
    EXPECT_TRUE(view->m_LevelValueLabel->object().activeSelf());

    // The whole 64-bit score is shown, and a row without a score hides its level and date.
    view->SetUI("2nd", 4294967301LL, 8, 59);
    EXPECT_EQ(view->m_ScoreLabel->m_Settings.m_UnmodifiedText, "4294967301");
    EXPECT_EQ(view->m_LevelValueLabel->m_Settings.m_UnmodifiedText, "09");
    view->SetUI("3rd", 0, 0, 0);
    EXPECT_FALSE(view->m_LevelValueLabel->object().activeSelf());
    EXPECT_FALSE(view->m_DateValueLabel->object().activeSelf());

    engine::Culture british;
    british.shortDatePattern = "dd/MM/yyyy";
    engine::Culture::setCurrent(&british);
    // The input keeps its stored month-first form and the output follows the current culture, so
    // the same text now shows day first. Text that is no date is shown unchanged.
    view->SetDate("05/15/2024 10:00:00");
    EXPECT_EQ(view->m_DateValueLabel->m_Settings.m_UnmodifiedText, "15/05/2024");
    view->SetDate("not a date");
    EXPECT_EQ(view->m_DateValueLabel->m_Settings.m_UnmodifiedText, "not a date");
}
