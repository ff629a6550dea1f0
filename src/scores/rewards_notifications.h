#pragma once
// Two small components of the daily return:
// - Vantor::Utils::CRecursiveRewardMessages counts the days in a row on which the game was opened
//   and sends configured lists when the streak reaches given lengths. The last counted day is kept
//   as an invariant short date ("MM/dd/yyyy"), so a change of locale never breaks the streak.
// - Notifications::CInAppNotifications holds the device-notification settings and logs its
//   checks; this platform schedules no device notification.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/culture.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

#include <string>
#include <vector>

namespace Vantor::Utils {

class CRecursiveRewardMessages : public engine::Behaviour {
public:
    struct CDailyMessage {
        bool m_Recurring = false;
        int m_ConcurrentDays = 0;
        MessageList m_OnDayReachedMessages;
        static void describe(engine::ClassInfo& info);
    };

    int m_ConcurrentDays = 0;
    std::vector<CDailyMessage> m_DailyRewardMessages;
    engine::CivilTime m_LastDatePlayed;
    engine::CivilTime m_CurrentDatePlayed;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);
    static constexpr const char* kLastDateKey = "lastDateLoaded";
    static constexpr const char* kStreakKey = "concurrentDayCheck";

    void CheckAndGetSettings();
    void ProcessRewardMessages();
    void FixedUpdate() override;
};

}  // namespace Vantor::Utils

namespace Notifications {

class CInAppNotifications : public CSingleton<CInAppNotifications> {
public:
    struct CDefaultNotification {
        std::string m_Title;
        std::string m_Description;
        int m_Seconds = 0;
        static void describe(engine::ClassInfo& info);
    };
    struct CAndroidChannel {
        std::string m_ID;
        std::string m_Description;
        static void describe(engine::ClassInfo& info);
    };

    bool m_IsEnabled = true;
    bool m_ResetTimedOnEnable = false;
    std::string m_SmallIconId = "smallicon";
    std::string m_LargeIconId;
    std::vector<CDefaultNotification> m_DefaultTimedNotifications;
    std::vector<CAndroidChannel> m_AndroidChannels;
    MessageList m_OnInAppNotificationsReceived;
    std::vector<int> m_NotificationIds;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    engine::Routine CheckNotifications();
    // Works out when the notification would be due (local time); nothing is scheduled.
    engine::CivilTime SetNotification(const std::string& title, const std::string& description, int seconds,
                                      const std::string& channelId);
    void SendAndroidNotification(const std::string&, const std::string&, const engine::CivilTime&, const std::string&) {}
    void CheckAndProcessAndroidNotifications();
    void CancelAllNotifications() {}
};

}  // namespace Notifications
