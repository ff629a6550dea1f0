// The game-services data file: the shipped file, reading by position, what each section leaves
// alone, and failures that leave the singleton's lists as they were.
#include "scores/game_services_data.h"
#include "scores/xml_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace GameServices;

// Import writes through member names, so these tests hand it the local Services struct in place of
// the singleton. Services starts out with rows named "old" and with display times that the test
// documents do not use, which lets a test tell a section that was passed over from one that was
// read. Whole documents come from file(), where a case swaps the section under test and keeps
// valid text for the rest. Three outcomes are checked: sections read by position, sections left
// alone without an error, and documents refused before anything is written.
CAchievementData achievement(const char* id) {
    CAchievementData a;
    a.m_ID = id;
    return a;
}

CLeaderboardData leaderboard(const char* name) {
    CLeaderboardData board;
    board.m_Name = name;
    return board;
}

// The members of the game-services singleton the data file writes, under the same names.
struct Services {
    bool m_Enable = false;
    struct {
        // Notification times are read as whole seconds, so no accepted file can produce 1.5 and a
        // kept value is unmistakable.
        float m_DisplayTime = 1.5f;
        std::vector<CNotification> m_Data{CNotification{"old", "", 3.0f, "old"}};
    } m_Notifications;
    struct {
        bool m_Enabled = false;
        bool m_ShowBannerIcon = false;
        float m_DisplayTime = 9.0f;
        std::vector<CAchievementData> m_Data{achievement("old")};
    } m_Achievements;
    struct {
        std::vector<CLeaderboardData> m_Leaderboards{leaderboard("old")};
    } m_LeaderboardSettings;
};

std::string readAsset(const char* path) {
    // A file that does not open gives an empty string here, not an error; the caller's first
    // expectations then fail.
    std::ifstream in(std::filesystem::path(CARDGAMES_SOURCE_ASSETS) / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Attribute order is what counts: title, description, time, id. The times 4 and 7 differ from each
// other and from the starting values, so a mix-up of the section time and the item time shows.
constexpr const char* kNotifications =
    R"(<notifications time="4"><n title="T" description="D" time="7" id="n1"/></notifications>)";
// Nine attributes per item, with the flags written both as words and as digits. The last attribute
// is a comma-separated list of ids, once empty and once with an empty entry and a trailing space.
constexpr const char* kAchievements =
    R"(<achievements on="false" icon="1" time="2.5">)"
    R"(<a id="a1" title="T" description="D" icon="icons/star.png" points="10" count="3" enabled="true" internal="1" after=""/>)"
    R"(<a id="a2" title="T" description="D" icon="" points="0" count="1" enabled="0" internal="0" after="a1,,x "/>)"
    R"(</achievements>)";
// 9000000000 does not fit in 32 bits, so the initial score has to be read as a 64-bit number. The
// three order values cover two spellings with different casing and one unknown word.
constexpr const char* kLeaderboards =
    R"(<leaderboards>)"
    R"(<b name="best" id="0" description="Best" order="LowToHigh" initial="9000000000" enabled="true"/>)"
    R"(<b name="weekly" id="1" description="Week" order="hightolow" initial="-5" enabled="0"/>)"
    R"(<b name="other" id="2" description="" order="x" initial="0" enabled="1"/>)"
    R"(</leaderboards>)";

// Builds the seven root children in the order Import expects: settings, one unread, notifications,
// achievements, leaderboards, social, share. The unread and social elements hold their places;
// dropping one would shift the sections after it.
std::string file(const std::string& settings = R"(<settings on="true"/>)",
                 const std::string& notifications = kNotifications, const std::string& achievements = kAchievements,
                 const std::string& leaderboards = kLeaderboards, const std::string& share = "<share/>") {
    return "<services>" + settings + "<unread/>" + notifications + achievements + leaderboards + "<social/>" + share +
           "</services>";
}

TEST(GameServicesData, TheShippedFile) {
    Services s;
    Import(readAsset("gameservices/gameservices.xml"), s);
    EXPECT_TRUE(s.m_Enable);
    EXPECT_EQ(s.m_Notifications.m_Data.size(), 3u);
    EXPECT_FLOAT_EQ(s.m_Notifications.m_DisplayTime, 3.0f);
    ASSERT_EQ(s.m_LeaderboardSettings.m_Leaderboards.size(), 2u);
    EXPECT_EQ(s.m_LeaderboardSettings.m_Leaderboards[0].m_Name, "best");
    EXPECT_EQ(s.m_LeaderboardSettings.m_Leaderboards[1].m_Name, "weekly");
    ASSERT_GE(s.m_Achievements.m_Data.size(), 7u);
    for (const CAchievementData& a : s.m_Achievements.m_Data) {
        EXPECT_FALSE(a.m_ID.empty());
        EXPECT_LE(a.m_UnlockCompletedCount, 9) << a.m_ID << ": progress is kept as one digit per achievement";
        for (const std::string& before : a.m_ShowOnCompleted) {
            // An achievement that waits on nothing still carries one empty id, because an empty
            // list is split into one empty entry.
            if (before.empty()) continue;
            bool known = false;
            // The whole list is searched, so an achievement may wait on one that stands later in
            // the file.
            for (const CAchievementData& other : s.m_Achievements.m_Data) known |= other.m_ID == before;
            EXPECT_TRUE(known) << a.m_ID << " waits on unknown " << before;
        }
    }
}

TEST(GameServicesData, ReadsByPosition) {
    Services s;
    Import(file(), s);
    EXPECT_TRUE(s.m_Enable);
    EXPECT_FLOAT_EQ(s.m_Notifications.m_DisplayTime, 4.0f);
    ASSERT_EQ(s.m_Notifications.m_Data.size(), 1u);
    const CNotification& n = s.m_Notifications.m_Data[0];
    EXPECT_EQ(n.m_Title + "|" + n.m_Description + "|" + n.m_ID, "T|D|n1");
    EXPECT_FLOAT_EQ(n.m_DisplayTime, 7.0f);

    EXPECT_FALSE(s.m_Achievements.m_Enabled);
    EXPECT_TRUE(s.m_Achievements.m_ShowBannerIcon);
    EXPECT_FLOAT_EQ(s.m_Achievements.m_DisplayTime, 2.5f);
    ASSERT_EQ(s.m_Achievements.m_Data.size(), 2u);
    const CAchievementData& a1 = s.m_Achievements.m_Data[0];
    EXPECT_EQ(a1.m_Filename, "icons/star.png");
    EXPECT_EQ(a1.m_Points, 10);
    EXPECT_EQ(a1.m_UnlockCompletedCount, 3);
    EXPECT_TRUE(a1.m_Enabled);
    EXPECT_TRUE(a1.m_Internal);
    EXPECT_EQ(a1.m_ShowOnCompleted, std::vector<std::string>{""}) << "an empty list is one empty id";
    // No attribute supplies the player's own progress, so a freshly read achievement starts
    // uncompleted with a count of 0.
    EXPECT_FALSE(a1.m_Completed);
    EXPECT_EQ(a1.m_ActualCompletedCount, 0);
    const CAchievementData& a2 = s.m_Achievements.m_Data[1];
    EXPECT_FALSE(a2.m_Enabled);
    EXPECT_EQ(a2.m_ShowOnCompleted, (std::vector<std::string>{"a1", "", "x "})) << "nothing trimmed, empty kept";

    const auto& boards = s.m_LeaderboardSettings.m_Leaderboards;
    ASSERT_EQ(boards.size(), 3u);
    // "LowToHigh" and "hightolow" are both recognised despite their casing, while the unknown "x"
    // becomes None and does not make the import fail.
    EXPECT_EQ(boards[0].m_Ordering, _LeaderboardOrdering::LowestToHighest);
    EXPECT_EQ(boards[1].m_Ordering, _LeaderboardOrdering::HighestToLowest);
    EXPECT_EQ(boards[2].m_Ordering, _LeaderboardOrdering::None);
    EXPECT_EQ(boards[0].m_InitialScore, 9000000000LL);
    EXPECT_EQ(boards[1].m_InitialScore, -5);
    EXPECT_EQ(boards[0].m_Description, "Best");
    EXPECT_FALSE(boards[1].m_Enabled);
    // The document has no attributes for duration, type, dummy data or item limit, so these are
    // the values a board has when the file says nothing about them.
    EXPECT_EQ(boards[0].m_Duration, _LeaderboardDuration::Infinite);
    EXPECT_EQ(boards[0].m_Type, _LeaderboardType::Global);
    EXPECT_EQ(boards[0].m_DummyDataAmount, 0);
    EXPECT_EQ(boards[0].m_MaxItems, 100);
}

TEST(GameServicesData, SectionsThatAreNotReadLeaveTheirLists) {
    struct Case {
        const char* why;
        std::string text;
        bool notificationsKept;
        bool leaderboardsKept;
    };
    // A notifications section needs both an attribute and a child to be read; with one of them
    // missing, its display time stays as well as its list. The root children are called s, n and l
    // here, which works because names are not looked at.
    const Case cases[] = {
        {"notifications without attributes", file(R"(<s on="1"/>)", R"(<n><x a="" b="" c="1" d=""/></n>)"), true, false},
        {"notifications without children", file(R"(<s on="1"/>)", R"(<n time="2"/>)"), true, false},
        {"leaderboards without children", file(R"(<s on="1"/>)", kNotifications, kAchievements, "<l/>"), false, true},
    };
    for (const Case& c : cases) {
        Services s;
        Import(c.text, s);
        // A section that was read also leaves one row, so the size alone proves nothing: the id is
        // "n1" after reading and "old" when kept. The size test comes first to guard the index.
        EXPECT_EQ(s.m_Notifications.m_Data.size() == 1 && s.m_Notifications.m_Data[0].m_ID == "old", c.notificationsKept)
            << c.why;
        EXPECT_EQ(s.m_Notifications.m_DisplayTime == 1.5f, c.notificationsKept) << c.why;
        EXPECT_EQ(s.m_LeaderboardSettings.m_Leaderboards[0].m_Name == "old", c.leaderboardsKept) << c.why;
        // Two rows in all cases: passing over one section does not stop the others from being
        // read.
        EXPECT_EQ(s.m_Achievements.m_Data.size(), 2u) << c.why;
    }
}

TEST(GameServicesData, ErrorsLeaveEverythingAsItWas) {
    struct Case {
        const char* why;
        std::string text;
    };
    // Each text is broken in one place. The last case fails in the share section, after the three
    // lists have been parsed, so it shows that nothing may be written until the whole document is
    // accepted. The fraction in the notification time is an error, although the achievements
    // section accepts 2.5 for its own time.
    const Case cases[] = {
        {"six root children", "<r><s on=\"1\"/><u/>" + std::string(kNotifications) + kAchievements + kLeaderboards + "<social/></r>"},
        {"a root child read that is text", "<r><s on=\"1\"/><u/>" + std::string(kNotifications) + kAchievements +
                                               kLeaderboards + "text<share/></r>"},
        {"settings without its attribute", file("<settings/>")},
        {"an achievement short of attributes", file(R"(<s on="1"/>)", kNotifications, R"(<a on="1" icon="1" time="1"><x id="a"/></a>)")},
        {"a text among the items", file(R"(<s on="1"/>)", kNotifications, R"(<a on="1" icon="1" time="1">oops</a>)")},
        {"points that are no number", file(R"(<s on="1"/>)", kNotifications,
                                           R"(<a on="1" icon="1" time="1"><x a="" b="" c="" d="" e="ten" f="1" g="1" h="0" i=""/></a>)")},
        {"a decimal where whole seconds are read", file(R"(<s on="1"/>)", R"(<n time="2.5"><x a="" b="" c="1" d=""/></n>)")},
        {"an initial score that is no number", file(R"(<s on="1"/>)", kNotifications, kAchievements,
                                                    R"(<l><b a="" b="" c="" d="" e="1e3" f="1"/></l>)")},
        {"a share section with two children", file(R"(<s on="1"/>)", kNotifications, kAchievements, kLeaderboards,
                                                   "<share><a/><b/></share>")},
    };
    for (const Case& c : cases) {
        Services s;
        EXPECT_THROW(Import(c.text, s), DataFileError) << c.why;
        EXPECT_FALSE(s.m_Enable) << c.why;
        EXPECT_EQ(s.m_Notifications.m_Data[0].m_ID, "old") << c.why;
        // Valid achievements would give two rows, so a count of one means the old list is still
        // there.
        EXPECT_EQ(s.m_Achievements.m_Data.size(), 1u) << c.why;
        EXPECT_EQ(s.m_LeaderboardSettings.m_Leaderboards[0].m_Name, "old") << c.why;
    }
    Services s;
    // Broken markup is reported by the parser's own exception type, not as a DataFileError. The
    // default settings say on="true", so the m_Enable check below would notice a write made before
    // the stray bracket was found.
    EXPECT_THROW(Import(file() + "<", s), XmlParseError);
    EXPECT_NO_THROW(Import("no tags at all", s)) << "a text without a start tag changes nothing";
    EXPECT_FALSE(s.m_Enable);
    // Three children in the share section are accepted, as none are in the default document, while
    // two are refused above.
    EXPECT_NO_THROW(Import(file(R"(<s on="1"/>)", kNotifications, kAchievements, kLeaderboards,
                                "<share><a/><b/><c/></share>"),
                           s));
}

}  // namespace
