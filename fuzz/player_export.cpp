// The developer's player-data export on any text: it either refuses the text (a number or a date
// that does not read) or writes a file that is strict JSON of the fixed shape, whatever the
// players' values hold.
#include "fuzz_check.h"
#include "scores/player_data_export.h"

#include <nlohmann/json.hpp>

#include <iterator>

using GameServices::PlayerDataExport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    if (auto fileTime = PlayerDataExport::ParseUpdatedAt(text)) FUZZ_CHECK(*fileTime >= 0, "a date before 1601");
    std::string written;
    int players = -1;
    try {
        written = PlayerDataExport::Convert(text, &players);
    } catch (const GameServices::PlayerDataExportError&) {
        return 0;
    }
    const auto file = nlohmann::ordered_json::parse(written, nullptr, false);
    FUZZ_CHECK(!file.is_discarded(), "the file is not JSON:\n" + written);
    FUZZ_CHECK(file.is_object() && file.size() == 1 && file.contains("PlayerData"), "not one PlayerData member");
    const auto& all = file["PlayerData"];
    FUZZ_CHECK(all.is_object(), "PlayerData is not an object");
    FUZZ_CHECK(players >= 0 && all.size() <= static_cast<std::size_t>(players), "more players than converted");
    for (const auto& [id, player] : all.items()) {
        FUZZ_CHECK(player.is_object() && !player.empty(), "a player is not an object");
        FUZZ_CHECK(std::prev(player.end()).key() == "updatedOn", "updatedOn does not end the player");
        for (const char* key : {"highestscore", "moves", "tileValue", "updatedOn"})
            FUZZ_CHECK(player.contains(key) && player[key].is_number_integer(), std::string(key) + " missing");
        FUZZ_CHECK(player.contains("version") && (player["version"].is_number() || player["version"].is_string()),
                   "version missing");
        if (player.contains("playername")) FUZZ_CHECK(player["playername"].is_string(), "playername not text");
        if (player.contains("score")) FUZZ_CHECK(player["score"].is_number_integer(), "score not a number");
    }
    return 0;
}
