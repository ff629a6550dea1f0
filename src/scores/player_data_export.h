#pragma once
// The developer's player-data export: a JSON export of the online player database (a list of flat
// player objects) turned into the "PlayerData" file in the game's own layout, one member a line:
//
//   {
//     "PlayerData" : {
//       "<userId>" : {
//         "playername" : "Bob",        only when the block has one
//         "score" : 120,               only when the block has one
//         "highestscore" : 300,        the block's own, else its score, else 0
//         "moves" : 0,
//         "tileValue" : 0,
//         "version" : "1",
//         "updatedOn" : 132183828301230000   "updatedAt" as a UTC file time, else 0
//       }
//     }
//   }
//
// The input is cut, not parsed: blocks end at every "}", items at every ",", and a value belongs to
// the item that holds the name asked for as a whole quoted key before a ":". Every name and text
// value is written escaped by the JSON writer, so nothing in a player's data can change the file's
// structure.
#include "scores/game_services.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace GameServices {

// A number or a date in the export that does not read; nothing is written then.
class PlayerDataExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlayerDataExport {
    static constexpr const char* kFileName = "exported_playerdata";

    // The blocks of an export text, each cut into its items with "{" and "}" removed.
    static std::vector<CGameServices::CImportBlockData> CutBlocks(std::string_view text);
    // The file's text; `players` (when given) receives how many players it holds. Throws
    // PlayerDataExportError naming the player and the value that did not read.
    static std::string Convert(std::string_view text, int* players = nullptr);
    // "updatedAt" as a UTC file time: ISO 8601 ("2019-11-12T10:20:30.123Z", an offset, or no zone:
    // local time) or the player's general date pattern (local time).
    static std::optional<std::int64_t> ParseUpdatedAt(std::string_view text);
    // Reads `input`, converts it and replaces `output` in one piece. Empty on success, else the
    // problem; nothing is written on a problem.
    static std::string ExportFile(const std::filesystem::path& input, const std::filesystem::path& output,
                                  int* players = nullptr);
};

}  // namespace GameServices
