// Stored score rows and date texts on any bytes: a row that reads writes back to a row that reads
// the same; a date text that reads is exactly what the pattern writes for that date.
#include "engine/culture.h"
#include "fuzz_check.h"
#include "scores/local_scores.h"

#include <cmath>

// The same text goes whole to each reader in turn: the stored-row reader, then the date-and-time,
// short-date and decimal readers of two cultures. Text that a reader refuses is passed over, so
// only accepted text has to survive its round trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    using Row = GameServices::CLocalScores::CScore;
    if (const std::optional<Row> row = Row::FromStoredText(text)) {
        const std::optional<Row> again = Row::FromStoredText(row->ToStoredText());
        FUZZ_CHECK(again.has_value(), "a row that read did not read back: " + row->ToStoredText());
        FUZZ_CHECK(again->m_Score == row->m_Score, "score changed");
        // NaN is unequal even to itself, so two NaN times must be matched separately or such a row
        // would abort here.
        FUZZ_CHECK(again->m_GameTime == row->m_GameTime ||
                       (std::isnan(again->m_GameTime) && std::isnan(row->m_GameTime)),
                   "game time changed");
        FUZZ_CHECK(again->m_DateTime == row->m_DateTime, "date text changed");
        FUZZ_CHECK(again->m_Level == row->m_Level && again->m_Completed == row->m_Completed, "level or flag changed");
    }
    // Built on the first input and reused; with these patterns 2 March 2024 is written 02.03.2024.
    static const engine::Culture dayFirst = [] {
        engine::Culture c;
        c.generalPattern = "dd.MM.yyyy HH:mm:ss";
        c.shortDatePattern = "dd.MM.yyyy";
        c.decimalSeparator = ',';
        return c;
    }();
    for (const engine::Culture* culture : {&engine::Culture::invariant(), &dayFirst}) {
        if (auto t = culture->parseGeneral(text)) {
            FUZZ_CHECK(culture->formatGeneral(*t) == text, "a date and time read from another text than written");
            FUZZ_CHECK(engine::CivilTime::fromSecondsSinceEpoch(t->secondsSinceEpoch()) == *t, "civil round trip");
        }
        if (auto t = culture->parseShortDate(text))
            FUZZ_CHECK(culture->formatShortDate(*t) == text, "a date read from another text than written");
        if (auto v = culture->parseDecimal(text)) {
            // Decimals are compared by value, not by text, since spellings such as "1,5" and
            // "1,50" can mean one number; back is tested before it is dereferenced.
            const auto back = culture->parseDecimal(culture->formatDecimal(*v));
            FUZZ_CHECK(back && (*back == *v || (std::isnan(*back) && std::isnan(*v))), "decimal round trip");
        }
    }
    return 0;
}
