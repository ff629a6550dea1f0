#pragma once
// The game-services records the data file fills (notifications, achievements, leaderboards) and
// the data-file reader itself.
//
// The data file is XML read with the game's own reader (scores/xml_parser.h). Its root's name and
// the sections' tag names are ignored: the root's children are read by position, and so are the
// attributes of each section and item:
//   0 settings       attribute 0: game services on (flag)
//   1                not read
//   2 notifications  read only when it has a child and an attribute: 0 default banner time in
//                    whole seconds; each child: title, description, display time (whole
//                    seconds), id
//   3 achievements   0 on (flag), 1 show the banner icon (flag), 2 banner time (decimal seconds);
//                    each child: id, title, description, icon image, points, unlock count,
//                    enabled (flag), internal (flag), prerequisite ids ("," separated)
//   4 leaderboards   read only when it has a child; each child: name, (not read), description,
//                    ordering ("lowtohigh", "hightolow", any letter case), initial score, enabled
//   5 social         must exist
//   6 share          must exist; when it has children, at least three
// Flags read as Util::ParseBool does; numbers never depend on the locale.
#include "core/messages.h"
#include "engine/registry.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace GameServices {

enum class _LeaderboardDuration { Infinite = 0, Weekly = 1, Monthly = 2, Daily = 3, Facebook = 4 };
enum class _LeaderboardOrdering { HighestToLowest = 0, LowestToHighest = 1, None = 2 };
enum class _LeaderboardType { Local = 0, Global = 1 };

struct CNotification {
    std::string m_Title;
    std::string m_Description;
    float m_DisplayTime = 3.0f;
    std::string m_ID;

    static void describe(engine::ClassInfo& info);
};

struct CAchievementData {
    std::string m_ID;
    std::string m_Title;
    std::string m_Description;
    std::string m_Filename;  // icon image name
    int m_Points = 0;
    int m_UnlockCompletedCount = 1;
    bool m_Enabled = true;
    bool m_Completed = false;
    bool m_Internal = false;
    std::vector<std::string> m_ShowOnCompleted;  // prerequisite achievement ids
    MessageList m_OnCompletedMessages;
    int m_ActualCompletedCount = 0;

    int ActualCompletedCount() const { return m_ActualCompletedCount; }

    static void describe(engine::ClassInfo& info);
};

// The description as shown: with an unlock count of 2 or more, "{0}" becomes the progress and "{1}"
// the unlock count (literally; other braces stay).
std::string DescriptionText(const CAchievementData& data);

// One leaderboard row. m_UpdateOn is a UTC file time (100-ns ticks since 1601) as decimal text.
struct CScoreItem {
    std::string m_Name;
    std::int64_t m_Ranking = -1;
    std::int64_t m_DailyScore = 0;
    std::int64_t m_WeeklyScore = 0;
    std::int64_t m_MonthlyScore = 0;
    std::int64_t m_HighestScore = 0;
    std::string m_PlayerId;
    std::string m_UpdateOn;
    std::string m_SocialId;

    static void describe(engine::ClassInfo& info);
};

struct CLeaderboardData {
    std::string m_Name;
    std::string m_Description;
    _LeaderboardDuration m_Duration = _LeaderboardDuration::Infinite;
    _LeaderboardOrdering m_Ordering = _LeaderboardOrdering::HighestToLowest;
    _LeaderboardType m_Type = _LeaderboardType::Global;
    std::int64_t m_InitialScore = 0;
    int m_DummyDataAmount = 0;
    int m_MaxItems = 100;
    bool m_Enabled = true;
    std::vector<CScoreItem> m_Data;

    static void describe(engine::ClassInfo& info);
    std::vector<CScoreItem>& Data() { return m_Data; }
    // The value a row is ranked by on this board: the weekly score on a Weekly board, else the
    // highest score.
    std::int64_t RankedValue(const CScoreItem& row) const {
        return m_Duration == _LeaderboardDuration::Weekly ? row.m_WeeklyScore : row.m_HighestScore;
    }
    // Orders the rows by the ranked value (HighestToLowest descending, LowestToHighest ascending),
    // keeping equal rows in their order, and numbers the rankings from 1; None changes nothing.
    void Sort(_LeaderboardOrdering ordering, _LeaderboardDuration duration);
};

// A section or item without an attribute that is read, a missing root child or one that is not an
// element, or a number that does not parse. The message names the section and position.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything one data file sets; a section that is not read leaves its optional empty.
struct CDataFile {
    bool m_Enable = true;
    std::optional<float> m_NotificationDisplayTime;
    std::optional<std::vector<CNotification>> m_Notifications;
    bool m_AchievementsEnabled = true;
    bool m_ShowBannerIcon = true;
    float m_AchievementDisplayTime = 3.0f;
    std::vector<CAchievementData> m_Achievements;
    std::optional<std::vector<CLeaderboardData>> m_Leaderboards;

    // Nothing when the text holds no start tag. Throws DataFileError, or XmlParseError for a text
    // ending in "<".
    static std::optional<CDataFile> Read(const std::string& text);

    // Writes every value into the game-services singleton at once (its members as they are
    // named there): m_Enable, m_Notifications.m_DisplayTime and .m_Data, m_Achievements.m_Enabled,
    // .m_ShowBannerIcon, .m_DisplayTime and .m_Data, m_LeaderboardSettings.m_Leaderboards.
    template <class Services>
    void ApplyTo(Services& services) const {
        services.m_Enable = m_Enable;
        if (m_Notifications) {
            services.m_Notifications.m_DisplayTime = *m_NotificationDisplayTime;
            services.m_Notifications.m_Data = *m_Notifications;
        }
        services.m_Achievements.m_Enabled = m_AchievementsEnabled;
        services.m_Achievements.m_ShowBannerIcon = m_ShowBannerIcon;
        services.m_Achievements.m_DisplayTime = m_AchievementDisplayTime;
        services.m_Achievements.m_Data = m_Achievements;
        if (m_Leaderboards) services.m_LeaderboardSettings.m_Leaderboards = *m_Leaderboards;
    }
};

// The body of CGameServices.Import: the file is read whole into temporaries and applied only when
// every section read, so an error leaves the singleton as it was. Errors reach the caller.
template <class Services>
void Import(const std::string& dataFileText, Services& services) {
    if (std::optional<CDataFile> file = CDataFile::Read(dataFileText)) file->ApplyTo(services);
}

}  // namespace GameServices

ENGINE_ENUM(GameServices::_LeaderboardDuration, {"Infinite", 0}, {"Weekly", 1}, {"Monthly", 2}, {"Daily", 3},
            {"Facebook", 4})
ENGINE_ENUM(GameServices::_LeaderboardOrdering, {"HighestToLowest", 0}, {"LowestToHighest", 1}, {"None", 2})
ENGINE_ENUM(GameServices::_LeaderboardType, {"Local", 0}, {"Global", 1})
