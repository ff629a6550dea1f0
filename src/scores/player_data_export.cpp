/*
 * Converts a flat export of player records into a JSON file keyed by user id. ImportBack4App finds
 * the source and the target, ExportFile reads and writes the files, and Convert does the work
 * between them: CutBlocks splits the text at "}" and ",", and RetrieveKeyData picks values out of
 * the pieces. Records therefore have to be flat objects whose values hold neither of those
 * characters. The whole result is made in memory first, so a value that cannot be read stops the
 * export before the target is touched.
 */
#include "scores/player_data_export.h"

#include "core/util.h"
#include "engine/culture.h"
#include "engine/data_folder.h"
#include "engine/numbers.h"
#include "engine/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace GameServices {

namespace {

// Compares plain characters instead of calling std::isspace, so the bytes of a multi-byte UTF-8
// character are never taken for spaces, whatever the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Removes the characters wherever they stand, not just at the ends, so quotes inside a value go
// too.
std::string without(std::string_view text, std::string_view characters) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (characters.find(c) == std::string_view::npos) out += c;
    return out;
}

// Whether the item holds the key as a whole quoted name followed by ":" ("score" is not
// "highestscore", nor the text "score: 7" inside a value); `colon` is then that ":". A wrapper
// before the first player ("results": [) does not hide the key that follows it.
bool keyIs(const std::string& item, std::string_view key, std::size_t& colon) {
    const std::string quotedKey = "\"" + std::string(key) + "\"";
    // A quoted match without a ":" after it may be a value equal to the key, so the search goes on
    // from the next character.
    for (std::size_t at = item.find(quotedKey); at != std::string::npos; at = item.find(quotedKey, at + 1)) {
        std::size_t after = at + quotedKey.size();
        while (after < item.size() && isSpace(item[after])) ++after;
        if (after < item.size() && item[after] == ':') {
            colon = after;
            return true;
        }
    }
    return false;
}

// A name or text value as the JSON writer escapes it; bytes that are not UTF-8 become U+FFFD.
std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The exception names the player and the key, so the faulty record can be found in a long export.
int parseNumber(const std::string& player, const char* key, const std::string& value) {
    int number = 0;
    if (!engine::parseInt(value, number))
        throw PlayerDataExportError("player " + jsonText(player) + ": \"" + key + "\" " + jsonText(value) +
                                    " is not a whole number");
    return number;
}

// Also the bounds check for number(), which reads its characters without one.
bool digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Call it only after digits() has accepted the same range. Leading zeros are harmless: "08" gives
// 8.
int number(std::string_view text, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// The whole text is one JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view text) {
    // One cursor moves through the parts, and the text passes only if it ends where the cursor
    // does. "007" fails because a leading 0 is taken alone and "07" is left over; "1." and "-"
    // fail because a run of digits is empty.
    std::size_t at = 0;
    auto run = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - start;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') ++at;
    else if (run() == 0) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (run() == 0) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (run() == 0) return false;
    }
    return at == text.size();
}

// File times count in steps of 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// ISO 8601 as database exports write it: a date, optionally "T" or " " and a time with optional
// seconds and fraction, optionally "Z" or an offset ("+02:00", "-0130"). No zone means local time.
std::optional<std::int64_t> parseIso(std::string_view text) {
    // The length is tested before positions 4 and 7 are read, so a short text is refused without
    // reading past its end.
    if (!digits(text, 0, 4) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2) || text[7] != '-' ||
        !digits(text, 8, 2))
        return std::nullopt;
    engine::CivilTime t{number(text, 0, 4), number(text, 5, 2), number(text, 8, 2), 0, 0, 0};
    std::size_t at = 10;
    std::int64_t fraction = 0;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        // Hours and minutes are required once a "T" or a space follows the date; seconds and their
        // fraction are optional.
        if (!digits(text, at, 2) || at + 2 >= text.size() || text[at + 2] != ':' || !digits(text, at + 3, 2))
            return std::nullopt;
        t.hour = number(text, at, 2);
        t.minute = number(text, at + 3, 2);
        at += 5;
        if (at < text.size() && text[at] == ':') {
            if (!digits(text, at + 1, 2)) return std::nullopt;
            t.second = number(text, at + 1, 2);
            at += 3;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                ++at;
                const std::size_t start = at;
                std::int64_t scale = kTicksPerSecond;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    // Each digit is worth a tenth of the one before: ".5" gives 5 * 1,000,000 =
                    // 5,000,000 ticks. Seven digits reach single ticks; further ones are read past
                    // but add nothing.
                    if (scale > 1) {
                        scale /= 10;
                        fraction += (text[at] - '0') * scale;
                    }
                    ++at;
                }
                if (at == start) return std::nullopt;
            }
        }
    }
    std::optional<int> offsetMinutes;  // none: local time
    if (at < text.size() && text[at] == 'Z') {
        offsetMinutes = 0;
        // A sign counts as an offset only after a time, which is what at > 10 tests.
        // "2024-01-01-05" keeps its "-05" as unread text and is refused below.
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-') && at > 10) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        if (!digits(text, at, 2)) return std::nullopt;
        int hours = number(text, at, 2), minutes = 0;
        at += 2;
        // The colon and the minutes are both optional: "+02", "+0200" and "+02:00" all give 120.
        if (at < text.size() && text[at] == ':') ++at;
        if (digits(text, at, 2)) {
            minutes = number(text, at, 2);
            at += 2;
        }
        if (hours > 14 || minutes > 59) return std::nullopt;
        // The sign covers the minutes as well, so "-0130" is -90 and not -30.
        offsetMinutes = sign * (hours * 60 + minutes);
    }
    if (at != text.size()) return std::nullopt;
    // Digits alone do not make a date: a month of 13 passes the checks above and is stopped here,
    // before any conversion.
    if (!engine::CivilTime::valid(t.year, t.month, t.day, t.hour, t.minute, t.second)) return std::nullopt;
    // An offset is subtracted to reach UTC: 12:00+02:00 is 10:00. This can change the year, so the
    // range is tested on the result: 1601-01-01T00:00+02:00 falls in 1600 and is refused.
    engine::CivilTime utc = offsetMinutes
                                ? engine::CivilTime::fromSecondsSinceEpoch(t.secondsSinceEpoch() - *offsetMinutes * 60LL)
                                : engine::Clock::current().localToUtc(t);
    // A file time counts from 1601; the calendar stops at 9999.
    if (utc.year < 1601 || utc.year > 9999) return std::nullopt;
    // CivilTime holds whole seconds, so the fraction is added at the end; no zone shift affects
    // it.
    return engine::fileTimeUtc(utc) + fraction;
}

}  // namespace

// ---- cutting and finding --------------------------------------------------------------------------

std::vector<CGameServices::CImportBlockData> PlayerDataExport::CutBlocks(std::string_view text) {
    // There is one block more than there are "}" characters, as the text after the last one also
    // counts. For {"a":1},{"b":2}] the blocks hold the items "a":1, then an empty item and "b":2,
    // then "]". Convert skips blocks without a user id.
    std::vector<CGameServices::CImportBlockData> blocks;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('}', start);
        CGameServices::CImportBlockData block;
        block.m_IncomingBlock = std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = block.m_IncomingBlock.find(',', from);
            // For the last item comma is npos, and the count, though still huge after the
            // subtraction, is limited by substr to the end of the block.
            block.m_Items.push_back(without(std::string_view(block.m_IncomingBlock).substr(from, comma - from), "{}"));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        blocks.push_back(std::move(block));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return blocks;
}

bool CGameServices::RetrieveKeyData(const CImportBlockData& block, const std::string& key, std::string& value,
                                    const std::string& defaultValue) {
    // Set first, so the caller gets the default whenever false is returned. If a key occurs twice
    // in a block, the first one wins.
    value = defaultValue;
    for (const std::string& item : block.m_Items) {
        std::size_t colon = 0;
        if (!keyIs(item, key, colon)) continue;
        // Everything after the key's ":" is the value, so a time of day or a name holding ":"
        // stays whole.
        value = std::string(trim(without(std::string_view(item).substr(colon + 1), "\",")));
        return true;
    }
    return false;
}

bool CGameServices::RetrieveKeyData(const CImportBlockData& block, const std::string& key, std::string& value,
                                    const std::string& defaultValue, std::size_t offset) {
    // This overload cuts at a fixed position counted from the start of the item, leading spaces
    // included. For "score":12 an offset of 8 gives 12. Spaces are kept in the value, and an item
    // exactly as long as the offset gives an empty one.
    value = defaultValue;
    for (const std::string& item : block.m_Items) {
        std::size_t colon = 0;
        if (!keyIs(item, key, colon)) continue;
        if (item.size() < offset) throw std::out_of_range("the \"" + key + "\" item is shorter than " +
                                                          std::to_string(offset) + " characters");
        value = without(std::string_view(item).substr(offset), "\",\n");
        return true;
    }
    return false;
}

// ---- the file ---------------------------------------------------------------------------------------

std::optional<std::int64_t> PlayerDataExport::ParseUpdatedAt(std::string_view text) {
    text = trim(text);
    // ISO is tried before the cultures because its meaning does not depend on the user's settings.
    if (auto iso = parseIso(text)) return iso;
    // The order decides dates that both cultures can read: 03/04/2024 is taken as the current
    // culture reads it. The first successful reading is final, even if its year is then out of
    // range.
    for (const engine::Culture* culture : {&engine::Culture::current(), &engine::Culture::invariant()}) {
        if (auto local = culture->parseGeneral(text)) {
            const engine::CivilTime utc = engine::Clock::current().localToUtc(*local);
            if (utc.year < 1601 || utc.year > 9999) return std::nullopt;
            return engine::fileTimeUtc(utc);
        }
    }
    return std::nullopt;
}

std::string PlayerDataExport::Convert(std::string_view text, int* players) {
    using Member = std::pair<const char*, std::string>;  // name, its JSON text
    // A vector rather than a map, so players and their members are written in the order in which
    // they were found and added.
    std::vector<std::pair<std::string, std::vector<Member>>> written;
    for (const CGameServices::CImportBlockData& block : CutBlocks(text)) {
        std::string userId;
        // This also passes over the wrapper pieces that CutBlocks leaves, such as a closing "]".
        if (!CGameServices::RetrieveKeyData(block, "userId", userId, "")) continue;
        std::vector<Member> members;
        std::string value;
        // The name and the score are left out when the record lacks them; the members below are
        // written for every player, with a default if needed.
        if (CGameServices::RetrieveKeyData(block, "playername", value, "")) members.emplace_back("playername", jsonText(value));
        std::optional<int> score;
        if (CGameServices::RetrieveKeyData(block, "score", value, "")) {
            score = parseNumber(userId, "score", value);
            members.emplace_back("score", std::to_string(*score));
        }
        // A player without a best of their own keeps their own score as the best, never another's.
        int highest = score.value_or(0);
        if (CGameServices::RetrieveKeyData(block, "highestscore", value, ""))
            highest = parseNumber(userId, "highestscore", value);
        members.emplace_back("highestscore", std::to_string(highest));
        for (const char* key : {"moves", "tileValue"}) {
            const int n = CGameServices::RetrieveKeyData(block, key, value, "") ? parseNumber(userId, key, value) : 0;
            members.emplace_back(key, std::to_string(n));
        }
        // A version is written as the number it is; anything else as text, so it cannot break the file.
        std::string version = jsonText("1");
        if (CGameServices::RetrieveKeyData(block, "version", value, "")) {
            // Beyond a double's range JSON readers refuse the number, so it stays text too.
            double number = 0;
            // The spelling is tested as well as the value, because the text is copied unquoted
            // into the output. 1.20 stays 1.20, while 1.2.3, 007 and 1e999 become quoted text.
            const bool finite = isJsonNumber(value) && engine::parseDouble(value, number) && std::isfinite(number);
            version = finite ? value : jsonText(value);
        }
        members.emplace_back("version", version);
        // Stays 0 for a record without "updatedAt"; a date that is present but unreadable stops
        // the export instead.
        std::int64_t updatedOn = 0;
        if (CGameServices::RetrieveKeyData(block, "updatedAt", value, "")) {
            const auto fileTime = ParseUpdatedAt(value);
            if (!fileTime)
                throw PlayerDataExportError("player " + jsonText(userId) + ": \"updatedAt\" " + jsonText(value) +
                                            " is not a date and time");
            updatedOn = *fileTime;
        }
        members.emplace_back("updatedOn", std::to_string(updatedOn));
        // The id is moved from here, so this has to stay behind the error messages that use it.
        written.emplace_back(std::move(userId), std::move(members));
    }

    std::string out = "{\n  " + jsonText("PlayerData") + " : {\n";
    for (std::size_t p = 0; p < written.size(); ++p) {
        const auto& [userId, members] = written[p];
        out += "    " + jsonText(userId) + " : {\n";
        for (std::size_t m = 0; m < members.size(); ++m) {
            // The member's value is already JSON text and must not be escaped a second time; only
            // names and ids still need it.
            out += "      " + jsonText(members[m].first) + " : " + members[m].second;
            out += m + 1 < members.size() ? ",\n" : "\n";
        }
        out += p + 1 < written.size() ? "    },\n" : "    }\n";
    }
    out += "  }\n}\n";
    // Set only on success, since an exception leaves before this line. The caller's count is then
    // unchanged.
    if (players) *players = static_cast<int>(written.size());
    return out;
}

std::string PlayerDataExport::ExportFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                         int* players) {
    // Binary mode keeps the bytes as they are on every platform; the "\r" characters are removed
    // later as spaces.
    std::ifstream in(input, std::ios::binary);
    if (!in) return input.string() + ": cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return input.string() + ": cannot be read";
    std::string converted;
    try {
        converted = Convert(text.str(), players);
    } catch (const PlayerDataExportError& e) {
        return input.string() + ": " + e.what() + "; nothing was written";
    }
    // Written beside the target and renamed over it, so an earlier file is replaced whole or kept.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::absolute(output, ec);
    if (ec || !engine::DataFolder::replaceFile(target, converted)) return output.string() + ": cannot be written";
    // An empty text means success, which is how ImportBack4App tells the two outcomes apart.
    return {};
}

void CGameServices::ImportBack4App() {
    const std::string& source = m_LeaderboardSettings.m_JsonImportFile;
    std::optional<std::filesystem::path> input;
    // The name is looked up among the resources first and then tried as an ordinary file path, so
    // a resource wins over a file of the same name.
    if (engine::Resources::isSafePath(source)) input = engine::Resources::find(source, {".json", ".txt"});
    if (!input && !source.empty() && std::filesystem::is_regular_file(source)) input = std::filesystem::path(source);
    if (!input) {
        Util::Log(this, "[ Player-data export: no import file \"" + source + "\" ]", &object(),
                  Logging::_LogType::GameServices);
        return;
    }
    // The target is a fixed file name in the data folder, so each successful run replaces the
    // result of the one before.
    const std::filesystem::path output = engine::DataFolder::pathOf(PlayerDataExport::kFileName);
    int players = 0;
    const std::string problem = PlayerDataExport::ExportFile(*input, output, &players);
    Util::Log(this,
              problem.empty() ? "[ Player-data export: " + std::to_string(players) + " players written to " +
                                    output.string() + " ]"
                              : "[ Player-data export failed: " + problem + " ]",
              &object(), Logging::_LogType::GameServices);
}

}  // namespace GameServices
