// The date, clock and culture layer: civil-date arithmetic across month and year ends, weekdays,
// ISO weeks, week starts, file times, exact round trips of the date patterns, culture decimals and
// the score texts' number formats.
#include "engine/culture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using engine::CivilTime;
using engine::Culture;

namespace {
CivilTime date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return {y, m, d, h, mi, s}; }
}  // namespace

TEST(Culture, WeekdayAndDayOfYearAcrossBoundaries) {
    struct Case {
        CivilTime day;
        int weekday;
        int dayOfYear;
    };
    const Case cases[] = {
        {date(1970, 1, 1), 4, 1},     {date(2024, 5, 19), 0, 140},  {date(2024, 5, 20), 1, 141},
        {date(2024, 2, 29), 4, 60},   {date(2024, 3, 1), 5, 61},    {date(2023, 3, 1), 3, 60},
        {date(2024, 12, 31), 2, 366}, {date(2025, 1, 1), 3, 1},     {date(2023, 12, 31), 0, 365},
        {date(1969, 12, 31), 3, 365}, {date(2000, 2, 29), 2, 60},   {date(2100, 3, 1), 1, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.day.weekday(), c.weekday) << c.day.year << "-" << c.day.month << "-" << c.day.day;
        EXPECT_EQ(c.day.dayOfYear(), c.dayOfYear) << c.day.year << "-" << c.day.month << "-" << c.day.day;
        EXPECT_EQ(CivilTime::fromSecondsSinceEpoch(c.day.secondsSinceEpoch()), c.day);
    }
}

TEST(Culture, PlusDaysCrossesMonthAndYearEnds) {
    struct Case {
        CivilTime from;
        int days;
        CivilTime to;
    };
    const Case cases[] = {
        {date(2024, 12, 31, 23, 59, 59), 1, date(2025, 1, 1, 23, 59, 59)},
        {date(2025, 1, 1), -1, date(2024, 12, 31)},
        {date(2024, 2, 28), 1, date(2024, 2, 29)},
        {date(2023, 2, 28), 1, date(2023, 3, 1)},
        {date(2024, 1, 31), 30, date(2024, 3, 1)},
        {date(2024, 3, 31), -31, date(2024, 2, 29)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.from.plusDays(c.days), c.to) << c.days;
}

TEST(Culture, IsoWeekNumbers) {
    struct Case {
        CivilTime day;
        int week;
    };
    const Case cases[] = {{date(2024, 12, 30), 1}, {date(2024, 12, 29), 52}, {date(2021, 1, 3), 53},
                          {date(2020, 12, 31), 53}, {date(2007, 1, 1), 1},   {date(2027, 1, 1), 53},
                          {date(2026, 12, 31), 53}, {date(2025, 6, 15), 24}};
    for (const Case& c : cases) EXPECT_EQ(engine::isoWeekOfYear(c.day), c.week) << c.day.year << "-" << c.day.month;
}

TEST(Culture, WeekStartHasNoSundaySlip) {
    Culture mondayFirst;
    mondayFirst.firstDayOfWeek = 1;
    Culture sundayFirst;  // the invariant culture's
    struct Case {
        const Culture* culture;
        CivilTime today;
        CivilTime start;
    };
    const Case cases[] = {
        {&mondayFirst, date(2024, 5, 15, 13, 5), date(2024, 5, 13)},
        {&mondayFirst, date(2024, 5, 19, 23, 59, 59), date(2024, 5, 13)},  // a Sunday ends the week
        {&mondayFirst, date(2024, 5, 20, 0, 0, 1), date(2024, 5, 20)},
        {&mondayFirst, date(2025, 1, 1), date(2024, 12, 30)},               // across the year end
        {&mondayFirst, date(2024, 3, 1), date(2024, 2, 26)},                // across a month end
        {&sundayFirst, date(2024, 5, 19, 8), date(2024, 5, 19)},
        {&sundayFirst, date(2024, 5, 18, 8), date(2024, 5, 12)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.culture->weekStart(c.today), c.start) << c.today.day;
}

TEST(Culture, FileTimesAndDayDifferences) {
    EXPECT_EQ(engine::fileTimeUtc(date(1970, 1, 1)), 116444736000000000LL);
    EXPECT_EQ(engine::fileTimeUtc(date(1970, 1, 1, 0, 0, 1)) - engine::fileTimeUtc(date(1970, 1, 1)), 10000000);
    EXPECT_EQ(engine::fileTimeUtc(date(1601, 1, 1)), 0);
    EXPECT_DOUBLE_EQ(engine::daysBetween(date(2024, 5, 15, 12), date(2024, 5, 14)), 1.5);
    EXPECT_DOUBLE_EQ(engine::daysBetween(date(2025, 1, 1), date(2024, 12, 31)), 1.0);
    EXPECT_DOUBLE_EQ(engine::daysBetween(date(2024, 3, 1), date(2024, 2, 28)), 2.0);
    EXPECT_LT(engine::daysBetween(date(2024, 5, 14), date(2024, 5, 15)), 0);

    engine::FixedClock clock(date(2024, 1, 1, 1, 30), 90);  // UTC+01:30
    EXPECT_EQ(clock.utcNow(), date(2024, 1, 1, 0, 0));
    clock.advanceSeconds(-3600 * 2);
    EXPECT_EQ(clock.localNow(), date(2023, 12, 31, 23, 30));
    EXPECT_EQ(clock.utcNow(), date(2023, 12, 31, 22, 0));
}

TEST(Culture, DatePatternsRoundTripAndParseNothingElse) {
    const Culture& inv = Culture::invariant();
    for (const CivilTime& t : {date(1970, 1, 1), date(2024, 2, 29, 23, 59, 59), date(9999, 12, 31, 0, 0, 1)}) {
        EXPECT_EQ(inv.parseGeneral(inv.formatGeneral(t)), t);
        EXPECT_EQ(inv.parseShortDate(inv.formatShortDate(t)), t.midnight());
    }
    EXPECT_EQ(inv.formatGeneral(date(1970, 1, 1)), "01/01/1970 00:00:00");
    EXPECT_EQ(inv.formatShortDate(date(2024, 5, 7, 10)), "05/07/2024");

    const char* refused[] = {"", "01/01/1970", "01/01/1970 00:00:00 ", "1/1/1970 00:00:00", "13/01/2024 00:00:00",
                             "02/30/2024 00:00:00", "02/29/2023 00:00:00", "01/01/2024 24:00:00",
                             "2024-01-01 00:00:00", "01/01/2024 00:00:6x", "01-01-2024 00:00:00"};
    for (const char* text : refused) EXPECT_FALSE(inv.parseGeneral(text)) << text;

    Culture british;
    british.generalPattern = "dd/MM/yyyy HH:mm:ss";
    british.shortDatePattern = "dd/MM/yyyy";
    // A text of one culture that the other would misread is not quietly accepted as another day.
    EXPECT_EQ(british.parseShortDate("13/05/2024"), date(2024, 5, 13));
    EXPECT_FALSE(inv.parseShortDate("13/05/2024"));

    // Two-digit years name a year from 1950 to 2049.
    struct Case {
        const char* text;
        std::optional<CivilTime> expected;
    };
    const Case twoDigit[] = {{"05-03-25", date(2025, 3, 5)}, {"31-12-49", date(2049, 12, 31)},
                             {"01-01-50", date(1950, 1, 1)}, {"29-02-23", std::nullopt},
                             {"5-3-25", std::nullopt},       {"05-03-2025", std::nullopt}};
    for (const auto& c : twoDigit) EXPECT_EQ(Culture::parsePattern("dd-MM-yy", c.text), c.expected) << c.text;
    EXPECT_EQ(Culture::formatPattern("dd-MM-yy", date(1999, 7, 4)), "04-07-99");
}

TEST(Culture, DecimalsFollowTheCultureSeparator) {
    Culture comma;
    comma.decimalSeparator = ',';
    EXPECT_EQ(comma.formatDecimal(12.5), "12,5");
    EXPECT_EQ(comma.parseDecimal("12,5"), 12.5);
    EXPECT_FALSE(comma.parseDecimal("12.5"));
    EXPECT_EQ(Culture::invariant().formatDecimal(0.3), "0.3");
    EXPECT_EQ(Culture::invariant().parseDecimal(" 1.25 "), 1.25);
    EXPECT_FALSE(Culture::invariant().parseDecimal("1,25"));
    EXPECT_FALSE(Culture::invariant().parseDecimal(""));
}

TEST(Culture, ScoreTextFormats) {
    struct Padded {
        long long value;
        int digits;
        const char* text;
    };
    const Padded padded[] = {{42, 7, "0000042"}, {0, 7, "0000000"}, {1, 2, "01"},   {123, 2, "123"},
                             {-5, 3, "-005"},    {4294967296LL, 7, "4294967296"}, {INT64_MIN, 1, "-9223372036854775808"}};
    for (const Padded& p : padded) EXPECT_EQ(engine::formatZeroPadded(p.value, p.digits), p.text) << p.value;

    EXPECT_EQ(engine::formatMinutesSeconds(3725), "02m 05s");
    EXPECT_EQ(engine::formatMinutesSeconds(59.9), "00m 59s");
    EXPECT_EQ(engine::formatMinutesSeconds(-3), "00m 00s");

    EXPECT_EQ(engine::replacePlaceholders("Win {0} of {1}", "1", "3"), "Win 1 of 3");
    EXPECT_EQ(engine::replacePlaceholders("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(engine::replacePlaceholders("100% {2} {x} {0", "1"), "100% {2} {x} {0");
    EXPECT_EQ(engine::replacePlaceholders("%s %n {0}", "%d"), "%s %n %d");
}
