// The developer's player-data export: the file's layout, which value each member takes, escaping,
// dates, refusals that write nothing, and the executable's --export-player-data flag.
#include "engine/culture.h"
#include "engine/data_folder.h"
#include "scores/player_data_export.h"
#include "scores_fixture.h"
#include "support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using GameServices::CGameServices;
using GameServices::PlayerDataExport;
using GameServices::PlayerDataExportError;

namespace {

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string, not as an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id in the name keeps test programs that run side by side apart. Within one process
// every instance has the same path and wipes it on entry and exit, so only one may live at a time.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("cardgames-export-" + std::to_string(::getpid()));
    TempFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// Dates without a zone are local: the tests' local time is two hours ahead of UTC.
struct ExportTest : ::testing::Test {
    // The clock must be declared before the scope that refers to it: members are destroyed in
    // reverse order, so the scope ends while its clock still exists.
    engine::FixedClock clock{engine::CivilTime{2024, 1, 1, 12, 0, 0}, 120};
    engine::ScopedClock scoped{clock};
};

TEST_F(ExportTest, LayoutOneMemberALineTwoSpacesANestingLevel) {
    const std::string input = R"({"results": [
{"objectId": "a1", "userId": "1001", "playername": "Ann", "score": 120, "highestscore": 300, "moves": 42, "tileValue": 7, "version": 2, "updatedAt": "2019-11-12T10:20:30.123Z"},
{"objectId": "a2", "userId": "1002"}
]})";
    int players = 0;
    // The first player shows the fixed member order and that objectId is not carried over. The
    // second shows the defaults: playername and score are left out, the other numbers are 0, and
    // version is the text "1", with quotes, unlike the numeric 2 above. The comma is missing after
    // the last member and the last player.
    EXPECT_EQ(PlayerDataExport::Convert(input, &players),
              "{\n"
              "  \"PlayerData\" : {\n"
              "    \"1001\" : {\n"
              "      \"playername\" : \"Ann\",\n"
              "      \"score\" : 120,\n"
              "      \"highestscore\" : 300,\n"
              "      \"moves\" : 42,\n"
              "      \"tileValue\" : 7,\n"
              "      \"version\" : 2,\n"
              "      \"updatedOn\" : 132180276301230000\n"
              "    },\n"
              "    \"1002\" : {\n"
              "      \"highestscore\" : 0,\n"
              "      \"moves\" : 0,\n"
              "      \"tileValue\" : 0,\n"
              "      \"version\" : \"1\",\n"
              "      \"updatedOn\" : 0\n"
              "    }\n"
              "  }\n"
              "}\n");
    EXPECT_EQ(players, 2);
}

TEST_F(ExportTest, NoUserIdGivesAnEmptyPlayerData) {
    for (const char* input : {"", "{}", R"({"results": [{"objectId": "x", "score": 5, "playername": "Ann"}]})"}) {
        // Starting at -1 shows that Convert writes the count even when there is nothing to export.
        // The third input has a score and a name, but without a userId its block yields no player.
        int players = -1;
        EXPECT_EQ(PlayerDataExport::Convert(input, &players), "{\n  \"PlayerData\" : {\n  }\n}\n") << input;
        EXPECT_EQ(players, 0);
    }
}

// Which value each member takes, one block at a time; the blocks before a player never lend it
// their values, and keys match whole ("score" is not "highestscore").
TEST_F(ExportTest, MembersTakeTheirOwnBlocksValues) {
    struct Case {
        const char* name;
        const char* input;
        const char* player;
        const char* member;
        nlohmann::json expected;  // null: the member is left out
    };
    // Quoted numbers may have blanks around them, so " -3 " reads as -3. A version stays a number
    // only if it is valid JSON and fits a double: 1e911 is far above the limit of about 1.8e308
    // and is kept as text, while -1.5e3 compares equal to -1500.
    const Case cases[] = {
        {"best falls back to own score", R"([{"userId": "1", "score": 900}, {"userId": "2", "score": 40}])", "2",
         "highestscore", 40},
        {"best never taken from an earlier player", R"([{"userId": "1", "score": 900}, {"userId": "2"}])", "2",
         "highestscore", 0},
        {"own best wins over own score", R"([{"userId": "1", "score": 9, "highestscore": 50}])", "1", "highestscore",
         50},
        {"score is not matched by highestscore", R"([{"userId": "1", "highestscore": 50, "score": 9}])", "1", "score",
         9},
        {"highestscore alone leaves score out", R"([{"userId": "1", "highestscore": 50}])", "1", "score", nullptr},
        {"absent name is left out", R"([{"userId": "1"}])", "1", "playername", nullptr},
        {"key inside a value does not match", R"([{"userId": "1", "note": "score: 77"}])", "1", "score", nullptr},
        {"quoted numbers read", R"([{"userId": "1", "moves": "12", "tileValue": " -3 "}])", "1", "tileValue", -3},
        {"missing version is text 1", R"([{"userId": "1"}])", "1", "version", "1"},
        {"numeric version stays a number", R"([{"userId": "1", "version": 3}])", "1", "version", 3},
        {"other version becomes text", R"([{"userId": "1", "version": "1.0.3"}])", "1", "version", "1.0.3"},
        {"a number JSON does not write becomes text", R"([{"userId": "1", "version": "01"}])", "1", "version", "01"},
        {"exponents are numbers", R"([{"userId": "1", "version": -1.5e3}])", "1", "version", -1500.0},
        {"a number beyond a double is text", R"([{"userId": "1", "version": 1e911}])", "1", "version", "1e911"},
        {"a value holding colons stays whole", R"([{"userId": "1", "playername": "a:b:c"}])", "1", "playername",
         "a:b:c"},
        {"compact input reads too", R"([{"userId":"77","playername":"Zed"}])", "77", "playername", "Zed"},
        {"pretty-printed input reads too", "[\n  {\n    \"userId\": \"5\",\n    \"score\": 3\n  }\n]", "5", "score", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is parsed back, so these cases depend on values and not on layout. at()
        // throws when the player is missing, which fails the case instead of passing an absent
        // member by mistake.
        const auto file = nlohmann::json::parse(PlayerDataExport::Convert(c.input));
        const auto& player = file.at("PlayerData").at(c.player);
        if (c.expected.is_null()) EXPECT_FALSE(player.contains(c.member));
        else EXPECT_EQ(player.at(c.member), c.expected);
    }
}

// Whatever a player's values hold, the file stays JSON of the same shape and the text reads back.
TEST_F(ExportTest, HostileValuesAreEscaped) {
    // Escapes the cut leaves as they are, a tab, a control byte, a byte that is not UTF-8, brackets.
    const std::string input = "[{\"userId\": \"x\\\\y\", \"playername\": \"Bob\\n\\\\ \t\x01 \xc3\", "
                              "\"version\": \"2 ] [\"}]";
    // The cutter does not decode JSON escapes: the two backslashes in the userId stay two
    // characters, and so does the backslash-n in the name. The writer then escapes each of them,
    // so parsing the output gives back the raw input text.
    const std::string text = PlayerDataExport::Convert(input);
    const auto file = nlohmann::json::parse(text);  // throws when the file is not JSON
    // The brackets inside the version value must not be taken for structure, so there is still
    // exactly one player.
    ASSERT_EQ(file.at("PlayerData").size(), 1u);
    const auto first = file.at("PlayerData").begin();
    const std::string id = first.key();
    const nlohmann::json player = first.value();
    EXPECT_EQ(id, "x\\\\y");
    // Tab and control byte come back unchanged. The lone byte c3 is not valid UTF-8 and is
    // replaced by U+FFFD, whose three bytes are ef bf bd.
    EXPECT_EQ(player.at("playername"), "Bob\\n\\\\ \t\x01 \xef\xbf\xbd");
    EXPECT_EQ(player.at("version"), "2 ] [");

    // A number followed by a NUL byte is text, not the number before it.
    const std::string nul = std::string("[{\"userId\": \"1\", \"version\": 2") + '\0' + " 1}]";
    const auto again = nlohmann::json::parse(PlayerDataExport::Convert(nul));
    // The expected value is joined from pieces because a plain literal would end at the NUL when
    // turned into a string.
    EXPECT_EQ(again.at("PlayerData").at("1").at("version"), std::string("2") + '\0' + " 1");
}

TEST_F(ExportTest, UpdatedAtAsUtcFileTime) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Values count steps of 100 nanoseconds since the start of 1601 in UTC, so .123 seconds adds
    // 1230000. The next four spellings are one instant: 08:00 at two hours ahead is 06:00 UTC. The
    // epoch itself gives 0 and the second before it is refused instead of going negative. Dates
    // that are not in the calendar, such as 30 February, are refused too.
    const Case cases[] = {
        {"2019-11-12T10:20:30.123Z", 132180276301230000},
        {"2021-06-01T08:00:00+02:00", 132670008000000000},
        {"2021-06-01T06:00:00.0000000Z", 132670008000000000},
        {"2021-06-01T08:00:00", 132670008000000000},   // local time, UTC+2
        {"06/01/2021 08:00:00", 132670008000000000},   // the player's general pattern, local
        {"1601-01-01T00:00:00Z", 0},
        {"2020-13-01T00:00:00Z", std::nullopt},
        {"2020-02-30", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        {"1600-12-31T23:59:59Z", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerDataExport::ParseUpdatedAt(c.text), c.expected) << c.text;
}

TEST_F(ExportTest, ValuesThatDoNotReadRefuseTheWholeFile) {
    // Whole-number members refuse words, fractions and values beyond 32 bits; 99999999999 is above
    // 2147483647. In the last input the first player is fine, yet the second one's date makes the
    // whole conversion throw, so no partial result is returned.
    for (const char* input : {R"([{"userId": "1", "score": "ten"}])", R"([{"userId": "1", "moves": 1.5}])",
                              R"([{"userId": "1", "highestscore": 99999999999}])",
                              R"([{"userId": "1"}, {"userId": "2", "updatedAt": "later"}])"}) {
        EXPECT_THROW(PlayerDataExport::Convert(input), PlayerDataExportError) << input;
    }
}

TEST_F(ExportTest, RetrieveKeyDataFromAnOffset) {
    const auto blocks = PlayerDataExport::CutBlocks(R"({"a": "1", "updatedAt": "2019-11-12T10:20:30Z"})");
    // A single object gives two blocks here, and both of its pairs are in the first.
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].m_Items.size(), 2u);
    std::string value;
    // The offset counts from the start of the pair's text. In "updatedAt": "2019... the name with
    // its quotes takes 11 characters, then come colon, blank and opening quote, so position 14 is
    // the first digit of the year. The closing quote is dropped.
    EXPECT_TRUE(CGameServices::RetrieveKeyData(blocks[0], "updatedAt", value, "", 14));
    EXPECT_EQ(value, "2019-11-12T10:20:30Z");
    // A missing key returns false and puts the given default into the value, whatever the offset
    // is.
    EXPECT_FALSE(CGameServices::RetrieveKeyData(blocks[0], "missing", value, "none", 14));
    EXPECT_EQ(value, "none");
    // The pair for "a" is only 8 characters long, so offset 40 lies past its end and throws.
    EXPECT_THROW(CGameServices::RetrieveKeyData(blocks[0], "a", value, "", 40), std::out_of_range);
}

TEST_F(ExportTest, AFailedExportKeepsTheEarlierFile) {
    TempFolder folder;
    const fs::path output = folder.path / PlayerDataExport::kFileName;
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before the export reads it.
    std::ofstream(folder.path / "good.json") << R"([{"userId": "1", "score": 3}])";
    std::ofstream(folder.path / "bad.json") << R"([{"userId": "1", "score": "x"}])";
    // ExportFile reports through its return value: empty means success, anything else is the
    // message. It does not let the conversion's exception out.
    EXPECT_EQ(PlayerDataExport::ExportFile(folder.path / "good.json", output), "");
    const std::string before = readFile(output);
    EXPECT_NE(before.find("\"score\" : 3"), std::string::npos);
    EXPECT_NE(PlayerDataExport::ExportFile(folder.path / "bad.json", output).find("nothing was written"),
              std::string::npos);
    // An input that cannot be found also ends in a message, and the comparison below covers both
    // failures: the output still holds the bytes of the good run.
    EXPECT_NE(PlayerDataExport::ExportFile(folder.path / "missing.json", output), "");
    EXPECT_EQ(readFile(output), before);
}

// The component's own operation: the configured import file into the data folder, logged.
class ImportBack4AppTest : public ScoresTest {};

TEST_F(ImportBack4AppTest, WritesIntoTheDataFolderAndLogs) {
    TempFolder folder;
    // The root is shared by the whole process, so it is set back at the end of the test. The
    // checks in between are EXPECTs, which let a failed test still reach that reset.
    engine::DataFolder::setRoot(folder.path);
    engine::SceneObject* obj = runtime->createObject("GameServices");
    // The component stays inactive: the export is called directly and does not need the service to
    // have started.
    obj->setActive(false);
    auto* services = obj->addComponent<CGameServices>();
    frame();
    services->m_LeaderboardSettings.m_JsonImportFile = CARDGAMES_TEST_FIXTURES "/scores/player_export.json";
    services->ImportBack4App();
    EXPECT_TRUE(engine::Console::contains("[ Player-data export: 3 players written to "));
    EXPECT_NE(readFile(folder.path / "exported_playerdata").find("\"1003\" : {"), std::string::npos);

    services->m_LeaderboardSettings.m_JsonImportFile = "missing/export.json";
    // A missing import file is logged under the configured path and does not throw out of the
    // component.
    services->ImportBack4App();
    EXPECT_TRUE(engine::Console::contains("[ Player-data export: no import file \"missing/export.json\" ]"));
    engine::DataFolder::setRoot(engine::DataFolder::defaultRoot());
}

// The flag through the executable on the committed sample export.
TEST(ExportFlag, WritesThePlayerDataFileIntoTheDataFolder) {
    TempFolder folder;
    // This folder does not exist yet, so the run also shows that the export creates it.
    const fs::path data = folder.path / "data";
    const RunResult run = runGame({"--export-player-data", CARDGAMES_TEST_FIXTURES "/scores/player_export.json",
                                   "--data-dir", data.string()});
    // Stops here when the run failed, since the checks below would otherwise parse a file that may
    // not exist.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("3 players written to"), std::string::npos) << run.out;
    const auto file = nlohmann::ordered_json::parse(readFile(data / "exported_playerdata"));
    const auto& players = file.at("PlayerData");
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players.at("1001").at("highestscore"), 300);
    EXPECT_EQ(players.at("1001").at("updatedOn"), 132180276301230000);
    EXPECT_EQ(players.at("1002").at("highestscore"), 80);
    EXPECT_EQ(players.at("1002").at("playername"), "Bob \\the\\ \\\\ builder");
    EXPECT_EQ(players.at("1003").at("version"), "1.0.3");
    EXPECT_FALSE(fs::exists(data / "preferences.db"));  // the export touches nothing else

    std::ofstream(folder.path / "bad.json") << R"([{"userId": "1", "score": "x"}])";
    const RunResult bad = runGame({"--export-player-data", (folder.path / "bad.json").string(), "--data-dir",
                                   (folder.path / "other").string()});
    // A refused export ends with a non-zero exit code and the reason on the error stream. The data
    // folder named for this run is not even created, so the refusal comes before anything is
    // written.
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("is not a whole number"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(folder.path / "other"));
}

}  // namespace
