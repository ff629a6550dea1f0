#include "engine/culture.h"

#include "engine/numbers.h"

#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

CivilTime fromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

Clock* g_clock = nullptr;
const Culture* g_culture = nullptr;

// The pattern letters: the field, its width.
struct Token {
    char letter;
    int width;
};
// A two-digit year names one in 1950..2049, as the invariant calendar reads it.
int twoDigitYear(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

std::optional<Token> tokenAt(std::string_view pattern, std::size_t i) {
    static const Token tokens[] = {{'y', 4}, {'y', 2}, {'M', 2}, {'d', 2}, {'H', 2}, {'m', 2}, {'s', 2}};
    for (const Token& t : tokens) {
        if (pattern.size() - i < static_cast<std::size_t>(t.width)) continue;
        bool all = true;
        for (int k = 0; k < t.width; ++k) all = all && pattern[i + static_cast<std::size_t>(k)] == t.letter;
        if (all) return t;
    }
    return std::nullopt;
}

}  // namespace

std::int64_t CivilTime::daysSinceEpoch() const { return daysFromCivil(year, month, day); }

std::int64_t CivilTime::secondsSinceEpoch() const {
    return daysSinceEpoch() * 86400 + hour * 3600LL + minute * 60LL + second;
}

CivilTime CivilTime::fromSecondsSinceEpoch(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, 86400);
    const std::int64_t rest = seconds - days * 86400;
    CivilTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

bool CivilTime::valid(int y, int m, int d, int h, int mi, int s) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

int CivilTime::weekday() const {
    const std::int64_t days = daysSinceEpoch();  // 1970-01-01 was a Thursday
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int CivilTime::dayOfYear() const { return static_cast<int>(daysSinceEpoch() - daysFromCivil(year, 1, 1)) + 1; }

CivilTime CivilTime::plusDays(std::int64_t days) const {
    CivilTime t = *this;
    civilFromDays(daysSinceEpoch() + days, t.year, t.month, t.day);
    return t;
}

double daysBetween(const CivilTime& a, const CivilTime& b) {
    return static_cast<double>(a.secondsSinceEpoch() - b.secondsSinceEpoch()) / 86400.0;
}

int isoWeekOfYear(const CivilTime& date) {
    // The week belongs to the year of its Thursday.
    const int isoDay = (date.weekday() + 6) % 7;  // 0 Monday .. 6 Sunday
    const CivilTime thursday = date.plusDays(3 - isoDay);
    return (thursday.dayOfYear() - 1) / 7 + 1;
}

std::int64_t fileTimeUtc(const CivilTime& utc) { return kFileTimeOfUnixEpoch + utc.secondsSinceEpoch() * 10000000LL; }

const char* weekdayName(int weekday) {
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return weekday >= 0 && weekday < 7 ? names[weekday] : "";
}

// ---- clocks ----

Clock& Clock::current() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setCurrent(Clock* clock) { g_clock = clock; }

CivilTime SystemClock::localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return fromTm(tm);
}

CivilTime SystemClock::utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return fromTm(tm);
}

CivilTime SystemClock::localToUtc(const CivilTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return local;
    std::tm out{};
    gmtime_r(&t, &out);
    return fromTm(out);
}

// ---- culture ----

std::string Culture::formatPattern(std::string_view pattern, const CivilTime& t) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (std::optional<Token> tok = tokenAt(pattern, i)) {
            int v = 0;
            switch (tok->letter) {
                case 'y': v = tok->width == 2 ? t.year % 100 : t.year; break;
                case 'M': v = t.month; break;
                case 'd': v = t.day; break;
                case 'H': v = t.hour; break;
                case 'm': v = t.minute; break;
                default: v = t.second; break;
            }
            out += formatZeroPadded(v, tok->width);
            i += static_cast<std::size_t>(tok->width);
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::optional<CivilTime> Culture::parsePattern(std::string_view pattern, std::string_view text) {
    CivilTime t{1, 1, 1, 0, 0, 0};
    std::size_t at = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        if (std::optional<Token> tok = tokenAt(pattern, i)) {
            const auto width = static_cast<std::size_t>(tok->width);
            if (text.size() - at < width) return std::nullopt;
            int v = 0;
            for (std::size_t k = 0; k < width; ++k) {
                const char c = text[at + k];
                if (c < '0' || c > '9') return std::nullopt;
                v = v * 10 + (c - '0');
            }
            switch (tok->letter) {
                case 'y': t.year = width == 2 ? twoDigitYear(v) : v; break;
                case 'M': t.month = v; break;
                case 'd': t.day = v; break;
                case 'H': t.hour = v; break;
                case 'm': t.minute = v; break;
                default: t.second = v; break;
            }
            at += width;
            i += width;
        } else {
            if (at >= text.size() || text[at] != pattern[i]) return std::nullopt;
            ++at;
            ++i;
        }
    }
    if (at != text.size()) return std::nullopt;
    if (!CivilTime::valid(t.year, t.month, t.day, t.hour, t.minute, t.second)) return std::nullopt;
    return t;
}

std::string Culture::formatDecimal(double value) const {
    std::string text = formatNumber(value);
    if (decimalSeparator != '.')
        for (char& c : text)
            if (c == '.') c = decimalSeparator;
    return text;
}

std::optional<double> Culture::parseDecimal(std::string_view text) const {
    std::string plain(text);
    if (decimalSeparator != '.') {
        for (char& c : plain) {
            if (c == '.') return std::nullopt;  // the other culture's separator is not ours
            if (c == decimalSeparator) c = '.';
        }
    }
    double value = 0;
    if (!parseDouble(plain, value)) return std::nullopt;
    return value;
}

CivilTime Culture::weekStart(const CivilTime& today) const {
    const int back = (today.weekday() - firstDayOfWeek + 7) % 7;
    return today.midnight().plusDays(-back);
}

const Culture& Culture::invariant() {
    static const Culture culture;
    return culture;
}

const Culture& Culture::current() { return g_culture ? *g_culture : invariant(); }

void Culture::setCurrent(const Culture* culture) { g_culture = culture; }

// ---- formats ----

std::string formatZeroPadded(std::int64_t value, int digits) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest 64-bit value has one too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return negative ? "-" + text : text;
}

std::string formatMinutesSeconds(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    if (seconds > 1e15) seconds = 1e15;
    const auto whole = static_cast<std::int64_t>(seconds);
    return formatZeroPadded(whole / 60 % 60, 2) + "m " + formatZeroPadded(whole % 60, 2) + "s";
}

std::string replacePlaceholders(std::string_view text, std::string_view arg0, std::string_view arg1) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "{0}") == 0) {
            out += arg0;
            i += 3;
        } else if (text.compare(i, 3, "{1}") == 0) {
            out += arg1;
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace engine
