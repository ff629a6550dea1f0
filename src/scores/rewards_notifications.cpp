/*
 * Keeps a count of days played in a row in the stored key-value data, sends configured messages as
 * it grows, and checks notification settings whenever the second component is enabled. The streak
 * component polls from FixedUpdate until the CMetaData object exists, then works in one pass: read
 * the last date and count, compare them with the clock, write back, send messages. The
 * notification component starts a routine instead, which waits a frame and gives up if the data is
 * not loaded. The describe functions register the fields of both with the engine by name.
 */
#include "scores/rewards_notifications.h"

#include "core/logging.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/runtime.h"

namespace Vantor::Utils {

void CRecursiveRewardMessages::CDailyMessage::describe(engine::ClassInfo& info) {
    info.field("m_Recurring", &CDailyMessage::m_Recurring);
    info.field("m_ConcurrentDays", &CDailyMessage::m_ConcurrentDays);
    info.field("m_OnDayReachedMessages", &CDailyMessage::m_OnDayReachedMessages);
}

// The two dates are left out, since CheckAndGetSettings sets both before it uses them. If
// m_Initialised is already true when the component starts, FixedUpdate never does the check.
void CRecursiveRewardMessages::describe(engine::ClassInfo& info) {
    info.field("m_ConcurrentDays", &CRecursiveRewardMessages::m_ConcurrentDays);
    info.field("m_DailyRewardMessages", &CRecursiveRewardMessages::m_DailyRewardMessages);
    info.field("m_Initialised", &CRecursiveRewardMessages::m_Initialised);
}

// The data object may not exist on the first steps, so each step tries again until the check has
// run to its end.
void CRecursiveRewardMessages::FixedUpdate() {
    if (m_Initialised || !CMetaData::Instance()) return;
    CheckAndGetSettings();
}

void CRecursiveRewardMessages::CheckAndGetSettings() {
    CMetaData* data = CMetaData::Instance();
    if (!data) return;
    const engine::Culture& stored = engine::Culture::invariant();
    engine::Clock& clock = engine::Clock::current();
    const engine::CivilTime now = clock.localNow();
    const std::string today = stored.formatShortDate(now);

    // Both keys are saved as they are written: a streak must not depend on some later save.
    std::optional<engine::CivilTime> last;
    if (data->KeyExists(kLastDateKey)) {
        last = stored.parseShortDate(data->GetKeyValue(kLastDateKey));
        // A date that does not read starts the count again from today, once, instead of failing
        // at every step for the rest of the run.
        if (!last)
            Util::Log(this, "[ RecursiveRewardMessages : '" + data->GetKeyValue(kLastDateKey) +
                                "' is not a date, counting starts again today ]",
                      &object(), Logging::_LogType::Notifications);
    }
    if (last) {
        // The elapsed days are counted from midnight of the last counted day, not from the hour of
        // play.
        m_LastDatePlayed = last->midnight();
    } else {
        // Without a usable date the count starts at this very moment, so elapsed is 0 and neither
        // branch below runs: no message is sent and the streak keeps its value.
        m_LastDatePlayed = now;
        data->SetKeyValue(kLastDateKey, today, true);
    }

    // Parsing goes into a local copy, so text that is not a number leaves the member as
    // configured, and that value then replaces the text in the store.
    int streak = m_ConcurrentDays;
    if (data->KeyExists(kStreakKey) && engine::parseInt(data->GetKeyValue(kStreakKey), streak))
        m_ConcurrentDays = streak;
    else
        data->SetKeyValue(kStreakKey, std::to_string(m_ConcurrentDays), true);

    m_CurrentDatePlayed = now;
    const double elapsed = engine::daysBetween(m_CurrentDatePlayed, m_LastDatePlayed);
    // The time of day gives elapsed a fraction. With 03/01 stored, 03/02 at 09:00 gives 1.375 and
    // counts, 03/03 at 00:00 gives exactly 2 and still counts, 03/03 at 09:00 gives 2.375 and
    // resets. Below 1 nothing is written, so opening the game twice on one day counts once.
    if (elapsed >= 1 && elapsed <= 2) {
        m_ConcurrentDays += 1;
        data->SetKeyValue(kStreakKey, std::to_string(m_ConcurrentDays), false);
        data->SetKeyValue(kLastDateKey, today, true);
        // Must follow the increment, because entries are compared with the new count.
        ProcessRewardMessages();
    } else if (elapsed > 2) {
        // A missed day sets the count to 0, not 1, and sends nothing; the next day in a row makes
        // it 1.
        m_ConcurrentDays = 0;
        data->SetKeyValue(kStreakKey, "0", false);
        data->SetKeyValue(kLastDateKey, today, true);
    }
    m_Initialised = true;
}

void CRecursiveRewardMessages::ProcessRewardMessages() {
    for (CDailyMessage& entry : m_DailyRewardMessages) {
        // An entry for day 3 fires at a streak of 3. If recurring, it also fires at 4, 5 and every
        // later day of that streak, not just at multiples of 3. Several entries can fire in one
        // pass, in list order.
        const bool reached = entry.m_ConcurrentDays == m_ConcurrentDays ||
                             (entry.m_Recurring && m_ConcurrentDays > entry.m_ConcurrentDays);
        if (reached) Util::ProcessMessages(entry.m_OnDayReachedMessages, this);
    }
}

}  // namespace Vantor::Utils

namespace Notifications {

void CInAppNotifications::CDefaultNotification::describe(engine::ClassInfo& info) {
    info.field("m_Title", &CDefaultNotification::m_Title);
    info.field("m_Description", &CDefaultNotification::m_Description);
    info.field("m_Seconds", &CDefaultNotification::m_Seconds);
}

void CInAppNotifications::CAndroidChannel::describe(engine::ClassInfo& info) {
    info.field("m_ID", &CAndroidChannel::m_ID);
    info.field("m_Description", &CAndroidChannel::m_Description);
}

void CInAppNotifications::describe(engine::ClassInfo& info) {
    using C = CInAppNotifications;
    info.field("m_IsEnabled", &C::m_IsEnabled);
    info.field("m_ResetTimedOnEnable", &C::m_ResetTimedOnEnable);
    info.field("m_SmallIconId", &C::m_SmallIconId);
    info.field("m_LargeIconId", &C::m_LargeIconId);
    info.field("m_DefaultTimedNotifications", &C::m_DefaultTimedNotifications);
    info.field("m_AndroidChannels", &C::m_AndroidChannels);
    info.field("m_OnInAppNotificationsReceived", &C::m_OnInAppNotificationsReceived);
    info.field("m_NotificationIds", &C::m_NotificationIds);
}

void CInAppNotifications::OnEnable() {
    Util::Log(this, "[ InAppNotifications : Enabled ]", &object(), Logging::_LogType::Notifications);
    // The flag is read only here, so clearing it later does not stop a routine that has already
    // started.
    if (!m_IsEnabled) return;
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->startRoutine(*this, CheckNotifications());
}

engine::Routine CInAppNotifications::CheckNotifications() {
    co_await engine::nextFrame();
    CMetaData* data = CMetaData::Instance();
    // There is no retry: if the data is not loaded by this frame, the check waits for the next
    // OnEnable.
    if (!data || !data->IsDataLoaded()) co_return;
    Util::Log(this, "[ InAppNotifications : CheckNotifications ]", &object(), Logging::_LogType::Notifications);
    CheckAndProcessAndroidNotifications();
    if (m_ResetTimedOnEnable) {
        Util::Log(this, "[ InAppNotifications : Add Default Notifications ]", &object(),
                  Logging::_LogType::Notifications);
        for (const CDefaultNotification& n : m_DefaultTimedNotifications)
            SetNotification(n.m_Title, n.m_Description, n.m_Seconds, "");
    }
}

engine::CivilTime CInAppNotifications::SetNotification(const std::string&, const std::string&, int seconds,
                                                       const std::string&) {
    // The seconds are added to local time and carry over midnight: 20 at 23:59:50 gives 00:00:10
    // on the next day.
    const engine::CivilTime now = engine::Clock::current().localNow();
    return engine::CivilTime::fromSecondsSinceEpoch(now.secondsSinceEpoch() + seconds);
}

void CInAppNotifications::CheckAndProcessAndroidNotifications() {
    Util::Log(this, "[ InAppNotifications : CheckAndProcessAndroidNotifications ]", &object(),
              Logging::_LogType::Notifications);
}

}  // namespace Notifications

ENGINE_RECORD_NAMED(Vantor::Utils::CRecursiveRewardMessages::CDailyMessage, "CRecursiveRewardMessages.CDailyMessage")
ENGINE_COMPONENT_NAMED(Vantor::Utils::CRecursiveRewardMessages, void, "CRecursiveRewardMessages")
ENGINE_RECORD_NAMED(Notifications::CInAppNotifications::CDefaultNotification,
                    "CInAppNotifications.CDefaultNotification")
ENGINE_RECORD_NAMED(Notifications::CInAppNotifications::CAndroidChannel, "CInAppNotifications.CAndroidChannel")
ENGINE_COMPONENT_NAMED(Notifications::CInAppNotifications, void, "CInAppNotifications")
