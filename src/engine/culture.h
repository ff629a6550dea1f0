#pragma once
// Dates, clocks and the culture the game formats them in: one layer for every component that
// stamps, stores or compares a date (score rows, the reward streak, leaderboard week starts).
//
// - `CivilTime` is a calendar date and time of day with no zone attached.
// - `Clock` says what the local and UTC time is now; tests install a `FixedClock`.
// - `Culture` holds the date patterns, the decimal separator and the first day of the week. The
//   patterns format and parse back exactly: a parse accepts what the formatter writes and nothing
//   else. `Culture::invariant()` is the one form stored data is written in, so a change of the
//   player's locale between runs never changes what a stored text means.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const CivilTime&) const = default;
    bool operator==(const CivilTime&) const = default;

    // Days since 1970-01-01 of the date (negative before it).
    std::int64_t daysSinceEpoch() const;
    // Seconds since 1970-01-01 00:00:00 of the date and time, read as if it were UTC.
    std::int64_t secondsSinceEpoch() const;
    static CivilTime fromSecondsSinceEpoch(std::int64_t seconds);
    static bool valid(int year, int month, int day, int hour, int minute, int second);

    int weekday() const;    // 0 Sunday .. 6 Saturday
    int dayOfYear() const;  // 1..366
    CivilTime midnight() const { return {year, month, day, 0, 0, 0}; }
    CivilTime plusDays(std::int64_t days) const;
    bool sameDate(const CivilTime& other) const {
        return year == other.year && month == other.month && day == other.day;
    }
};

// The wall-clock difference a - b in days with fraction, from the civil values (not time zones):
// a day that changes the clock for daylight saving still counts as one day.
double daysBetween(const CivilTime& a, const CivilTime& b);
// ISO-8601 week number (weeks start on Monday; week 1 holds the year's first Thursday).
int isoWeekOfYear(const CivilTime& date);
// 100-nanosecond ticks since 1601-01-01 00:00:00 UTC of a UTC time.
std::int64_t fileTimeUtc(const CivilTime& utc);
inline constexpr std::int64_t kFileTimeOfUnixEpoch = 116444736000000000LL;

// Weekday names, Sunday first, as the game's enumerations spell them.
const char* weekdayName(int weekday);

class Clock {
public:
    virtual ~Clock() = default;
    virtual CivilTime localNow() = 0;
    virtual CivilTime utcNow() = 0;
    // The UTC time of a local time (the zone's offset at that moment).
    virtual CivilTime localToUtc(const CivilTime& local) = 0;

    // The clock in use: the system's unless a test installed another (null restores it).
    static Clock& current();
    static void setCurrent(Clock* clock);
};

// The host's clock and time zone (libc).
class SystemClock : public Clock {
public:
    CivilTime localNow() override;
    CivilTime utcNow() override;
    CivilTime localToUtc(const CivilTime& local) override;
};

// A clock that stands still until told: local time is UTC plus a fixed offset.
class FixedClock : public Clock {
public:
    explicit FixedClock(CivilTime local, int utcOffsetMinutes = 0) : local_(local), offsetMinutes_(utcOffsetMinutes) {}
    CivilTime localNow() override { return local_; }
    CivilTime utcNow() override { return localToUtc(local_); }
    CivilTime localToUtc(const CivilTime& local) override {
        return CivilTime::fromSecondsSinceEpoch(local.secondsSinceEpoch() - offsetMinutes_ * 60LL);
    }
    void set(CivilTime local) { local_ = local; }
    void advanceSeconds(std::int64_t seconds) {
        local_ = CivilTime::fromSecondsSinceEpoch(local_.secondsSinceEpoch() + seconds);
    }

private:
    CivilTime local_;
    int offsetMinutes_;
};

// Installs a clock for the life of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { Clock::setCurrent(&clock); }
    ~ScopedClock() { Clock::setCurrent(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

struct Culture {
    // Patterns of the letters yyyy, yy, MM, dd, HH, mm, ss (each exactly that many digits; yy is a
    // year in 1950..2049) and literal characters in between.
    std::string generalPattern = "MM/dd/yyyy HH:mm:ss";  // date and time
    std::string shortDatePattern = "MM/dd/yyyy";
    char decimalSeparator = '.';
    int firstDayOfWeek = 0;  // 0 Sunday .. 6 Saturday

    std::string formatGeneral(const CivilTime& t) const { return formatPattern(generalPattern, t); }
    std::string formatShortDate(const CivilTime& t) const { return formatPattern(shortDatePattern, t); }
    // Nothing unless the text is exactly what the pattern writes for a real date and time.
    std::optional<CivilTime> parseGeneral(std::string_view text) const { return parsePattern(generalPattern, text); }
    std::optional<CivilTime> parseShortDate(std::string_view text) const {
        return parsePattern(shortDatePattern, text);
    }
    static std::string formatPattern(std::string_view pattern, const CivilTime& t);
    static std::optional<CivilTime> parsePattern(std::string_view pattern, std::string_view text);

    // Shortest round-trip decimal text with this culture's separator, and its parse.
    std::string formatDecimal(double value) const;
    std::optional<double> parseDecimal(std::string_view text) const;

    // Midnight of the first day of the week that holds `today` (today when it is that day).
    CivilTime weekStart(const CivilTime& today) const;

    // The form stored data uses: month/day/year, 24-hour time, "." decimals, weeks from Sunday.
    static const Culture& invariant();
    // The culture the player sees; the invariant one unless a test or setting installed another.
    static const Culture& current();
    static void setCurrent(const Culture* culture);
};

// ---- number and text formats used by the score and leaderboard texts ----

// The value with at least `digits` digits, zero padded ("0000042" for 42 and 7); a minus sign
// comes first.
std::string formatZeroPadded(std::int64_t value, int digits);
// A duration in seconds as its minutes and seconds components, "02m 05s" (hours are dropped:
// 3725 s gives "02m 05s"); negative durations count as 0.
std::string formatMinutesSeconds(double seconds);
// The text with every "{0}" replaced by `arg0` and every "{1}" by `arg1`, literally; any other
// brace stays as it is. Never a printf-style format.
std::string replacePlaceholders(std::string_view text, std::string_view arg0, std::string_view arg1 = "");

}  // namespace engine
