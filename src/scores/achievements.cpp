// The achievement and banner-notification queues of the game services, each stepped once per
// physics step after the start-up machine.
#include "scores/game_services.h"

#include "core/logging.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/culture.h"
#include "engine/preferences.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/curve_animations.h"
#include "scores/achievement_banners.h"
#include "scores/panels.h"
#include "widgets/scroll_viewer.h"

#include <algorithm>

namespace GameServices {

namespace {

// The cast serves only to reach the owner's scene object from a const reference.
void log(const CGameServices& owner, const std::string& text, Logging::_LogType type) {
    Util::Log(&owner, text, &const_cast<CGameServices&>(owner).object(), type);
}

void setText(engine::Ref<CBaseBitmapFont>& label, const std::string& text) {
    if (CBaseBitmapFont* font = label.get()) font->SetText(text, true);
}

// One digit per achievement: a count above 9 is stored as 9 so that the digits after it keep
// their places.
char progressDigit(int count) { return static_cast<char>('0' + std::clamp(count, 0, 9)); }

// Cuts at each comma and keeps empty fields: "a,,b" gives three and empty text gives one empty
// field, so callers may read fields[0] without a test. For the last field the length passed to
// substr runs past the end and is cut to what remains.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

}  // namespace

void CGameServices::CNotifications::describe(engine::ClassInfo& info) {
    using C = CNotifications;
    info.field("m_DisplayTime", &C::m_DisplayTime);
    info.field("m_BannerComp", &C::m_BannerComp);
    info.field("m_Data", &C::m_Data);
    info.field("m_State", &C::m_State);
    info.field("m_InternalTimer", &C::m_InternalTimer);
}

void CGameServices::CAchievements::describe(engine::ClassInfo& info) {
    using C = CAchievements;
    info.field("m_Enabled", &C::m_Enabled);
    info.field("m_ShowBannerIcon", &C::m_ShowBannerIcon);
    info.field("m_AllowLocalAchievements", &C::m_AllowLocalAchievements);
    info.field("m_DisplayTime", &C::m_DisplayTime);
    info.field("m_AchievementComp", &C::m_AchievementComp);
    info.field("m_ScrollViewer", &C::m_ScrollViewer);
    info.field("m_BannerComp", &C::m_BannerComp);
    info.field("m_Data", &C::m_Data);
    info.field("m_OnAchievementCompletedMessages", &C::m_OnAchievementCompletedMessages);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_State", &C::m_State);
    info.field("m_TotalVisibleAchievements", &C::m_TotalVisibleAchievements);
    info.field("m_TotalVisibleScore", &C::m_TotalVisibleScore);
}

// ---- achievements --------------------------------------------------------------------------------

std::string DescriptionText(const CAchievementData& data) {
    // Counts are filled in only where two or more completions are needed: 3 of 5 passes "3" and
    // "5" to the placeholders. Otherwise the description is returned as it stands.
    if (data.m_UnlockCompletedCount < 2) return data.m_Description;
    return engine::replacePlaceholders(data.m_Description, std::to_string(data.m_ActualCompletedCount),
                                       std::to_string(data.m_UnlockCompletedCount));
}

// Disabled entries are passed over, so an id found only on one of them counts as unknown, and the
// first enabled match wins. The pointer leads into m_Data and holds only while that vector is not
// resized or replaced.
CAchievementData* CGameServices::CAchievements::GetDataFromId(const std::string& id) {
    for (CAchievementData& data : m_Data)
        if (data.m_Enabled && data.m_ID == id) return &data;
    return nullptr;
}

// Loading and saving both take their key from here, so they agree on it. A device id shorter than
// ten characters is used whole.
std::string CGameServices::CAchievements::ProgressKey(const CGameServices& owner) const {
    return owner.DeviceId().substr(0, 10);
}

// Character i belongs to entry i of m_Data, so saved progress depends on the order of the list: an
// entry inserted in the middle would shift the later counts onto the wrong achievements. A shorter
// text leaves the remaining entries untouched and extra characters are ignored; neither counts as
// damage.
bool CGameServices::CAchievements::ReadProgress(const std::string& text, std::vector<CAchievementData>& data) {
    bool readable = true;
    for (std::size_t i = 0; i < text.size() && i < data.size(); ++i) {
        CAchievementData& item = data[i];
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            item.m_ActualCompletedCount = c - '0';
        } else {
            // A bad character costs only its own entry: "2x1" reads as 2, 0, 1 and the result is
            // false.
            item.m_ActualCompletedCount = 0;
            readable = false;
        }
        // The completed flag is not part of the saved text; it is worked out again from the count.
        // This line only sets the flag and never clears it.
        if (item.m_Enabled && item.m_ActualCompletedCount >= item.m_UnlockCompletedCount) item.m_Completed = true;
    }
    return readable;
}

std::string CGameServices::CAchievements::ProgressText() const {
    std::string text;
    // Disabled entries get a digit too, which keeps the positions in step with ReadProgress.
    // Counts of 0, 3 and 12 give "039".
    for (const CAchievementData& data : m_Data) text += progressDigit(data.m_ActualCompletedCount);
    return text;
}

void CGameServices::CAchievements::UpdatePlayerPrefs(CGameServices& owner) {
    // Without a preferences store nothing is saved and progress lives in memory only.
    if (engine::Preferences* store = engine::Preferences::current()) {
        store->setString(ProgressKey(owner), ProgressText());
        store->save();
    }
}

void CGameServices::CAchievements::CheckAndCreatePlayerPrefs(CGameServices& owner) {
    engine::Preferences* store = engine::Preferences::current();
    if (!store) return;
    const std::string key = ProgressKey(owner);
    if (!store->hasKey(key)) {
        // Nothing is saved under this key yet, so it starts with one zero for each achievement,
        // disabled ones included.
        store->setString(key, std::string(m_Data.size(), '0'));
        store->save();
        return;
    }
    const std::string text = store->getString(key);
    // The counts go straight into the live list, so the save below writes back what was readable,
    // with zeros in place of the rest.
    const bool damaged = !ReadProgress(text, m_Data);
    if (damaged) {
        log(owner, "[ Achievement progress '" + text + "' is damaged: unreadable counts read as 0 ]",
            Logging::_LogType::GameServices);
        UpdatePlayerPrefs(owner);
    }
}

// Looks only at the achievements named directly, not at their own prerequisites. A name that no
// enabled entry answers to does not block, so disabling an achievement cannot lock those that wait
// for it. An empty list holds.
bool CGameServices::CAchievements::PrerequisitesHold(const CAchievementData& data) {
    for (const std::string& before : data.m_ShowOnCompleted)
        if (const CAchievementData* other = GetDataFromId(before); other && !other->m_Completed) return false;
    return true;
}

// Handles one request: adds one completion and, when the target is reached, opens the banner,
// sends the messages and marks the achievement completed. The first three checks return with the
// id still queued, so it waits while a banner is up, while the internet is needed but missing, or
// while no banner is bound. Unmet prerequisites are different: they drop the request without
// counting it.
void CGameServices::CAchievements::Unlock(CGameServices& owner, const std::string& id) {
    if (m_State != _State::Off) return;
    if (!owner.m_InternetSettings.m_DoWeHaveInternet && !m_AllowLocalAchievements) return;
    CAchievementBannerComp* banner = m_BannerComp.get();
    if (!banner) return;
    CAchievementData* data = GetDataFromId(id);
    if (!data) {
        // An id whose achievement went (disabled or replaced since it was queued) would hold every
        // later unlock behind it.
        log(owner, "[ Achievement '" + id + "' does not exist: dropped from the queue ]", Logging::_LogType::General);
        // Step passes the front of the queue itself as id, so id must not be used after this pop.
        if (!m_Buffer.empty() && m_Buffer.front() == id) m_Buffer.pop_front();
        return;
    }

    if (PrerequisitesHold(*data)) {
        // The target is already met, so nothing is counted or shown again; the progress is only
        // saved once more.
        if (data->m_Completed || data->m_ActualCompletedCount >= data->m_UnlockCompletedCount) {
            UpdatePlayerPrefs(owner);
        } else {
            // The time the banner gets to animate on. Step counts it down only if the state below
            // becomes AnimatingOn.
            m_InternalTimer = 1;
            ++data->m_ActualCompletedCount;
            UpdatePlayerPrefs(owner);
            // With a target of 3, the first two requests save 1 and 2 and end in this log line;
            // the third completes the achievement.
            if (data->m_ActualCompletedCount < data->m_UnlockCompletedCount) {
                log(owner, "[ Achievement '" + id + "' cannot complete because of rules check ]",
                    Logging::_LogType::General);
            } else {
                // An internal achievement opens no banner and leaves the state Off, so the next
                // queued id can be handled on the following step. Its own completion messages are
                // still sent.
                if (!data->m_Internal) {
                    m_State = _State::AnimatingOn;
                    if (engine::SceneObject* root = banner->m_Object.get()) root->setActive(true);
                    banner->UpdateIcon(data->m_Filename);
                    if (CSprite* icon = banner->m_Icon.get()) icon->object().setActive(m_ShowBannerIcon);
                    setText(banner->m_Title, data->m_Title);
                    setText(banner->m_UnlockText, DescriptionText(*data));
                    setText(banner->m_Points, std::to_string(data->m_Points) + " Points");
                    Util::ProcessMessages(m_OnAchievementCompletedMessages, &owner);
                }
                Util::ProcessMessages(data->m_OnCompletedMessages, &owner);
                data->m_Completed = true;
            }
        }
    }
    // One matching entry is removed, not all of them: if an id is queued twice, the second stays
    // for a later step.
    if (auto it = std::find(m_Buffer.begin(), m_Buffer.end(), id); it != m_Buffer.end()) m_Buffer.erase(it);
}

// Runs one state per call. Once progress is loaded, Off takes one id from the queue, and a banner
// passes through AnimatingOn, Visible and AnimatingOff back to Off. Unlock does nothing outside
// Off, so a second banner cannot open over the first.
void CGameServices::CAchievements::Step(CGameServices& owner, float dt) {
    switch (m_State) {
        case _State::CheckPlayerPrefs: {
            CMetaData* store = CMetaData::Instance();
            // Until the meta data is loaded the state stays here and queued ids wait. A completion
            // counted earlier would be overwritten when ReadProgress fills in the saved counts.
            if (!store || !store->IsDataLoaded()) return;
            CheckAndCreatePlayerPrefs(owner);
            m_State = _State::Off;
            break;
        }
        case _State::Off:
            if (!m_Buffer.empty()) Unlock(owner, m_Buffer.front());
            break;
        case _State::AnimatingOn:
            m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) {
                // One timer serves all the states, so it is loaded with the display time just as
                // Visible begins.
                m_InternalTimer = m_DisplayTime;
                m_State = _State::Visible;
            }
            break;
        case _State::Visible:
            // A display time of 0 or less has elapsed already: the banner closes, the queue goes on.
            if (m_InternalTimer > 0) m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) m_State = _State::AnimatingOff;
            break;
        case _State::AnimatingOff:
            m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) {
                m_InternalTimer = 1;
                m_State = _State::Off;
                if (CAchievementBannerComp* banner = m_BannerComp.get())
                    if (engine::SceneObject* root = banner->m_Object.get()) root->setActive(false);
            }
            break;
        case _State::CompletedDialog: break;
    }
}

// ---- notifications -------------------------------------------------------------------------------

void CGameServices::CNotifications::Step(float dt) {
    CNotificationBannerComp* banner = m_BannerComp.get();
    // Without a bound banner both object and anim are null, and the states below have to cope with
    // that.
    engine::SceneObject* object = banner ? &banner->object() : nullptr;
    CTransformAnimate* anim = object ? object->getComponent<CTransformAnimate>() : nullptr;
    switch (m_State) {
        case _State::Off: break;
        case _State::Show:
            if (!m_Buffer.empty() && object) {
                object->setActive(true);
                banner->SetDetails(m_Buffer.front().m_Title, m_Buffer.front().m_Description);
            }
            if (!m_Buffer.empty() && anim) {
                anim->Play("");
                m_InternalTimer = 1;
                m_State = _State::AnimatingOn;
            } else {
                // With nothing queued or no animation to play, AnimatingOff does the tidying: it
                // drops an entry that cannot be shown, so the queue does not stall on it.
                m_State = _State::AnimatingOff;
            }
            break;
        case _State::AnimatingOn:
            // The queue must be tested first, since the display time below comes from its front
            // entry.
            if (m_Buffer.empty()) {
                m_State = _State::Off;
                break;
            }
            m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) {
                m_InternalTimer = m_Buffer.front().m_DisplayTime;
                m_State = _State::Visible;
            }
            break;
        case _State::Visible:
            // As with achievements, a time of 0 or less closes the banner at once.
            if (m_InternalTimer > 0) m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) {
                if (anim) anim->Play("back");
                m_InternalTimer = 1;
                m_State = _State::AnimatingOff;
            }
            break;
        case _State::AnimatingOff:
            m_InternalTimer -= dt;
            if (m_InternalTimer <= 0) {
                m_InternalTimer = 1;
                // After a single notification the queue still holds that entry here: it is popped,
                // Show finds nothing and comes back, and once the timer has run down again the
                // empty queue switches the banner off.
                if (m_Buffer.empty()) {
                    m_State = _State::Off;
                    if (object) object->setActive(false);
                } else {
                    m_Buffer.pop_front();
                    m_State = _State::Show;
                }
            }
            break;
    }
}

// ---- the game services' side ---------------------------------------------------------------------

void CGameServices::UnlockAchievement(std::string id) {
    // An unknown, disabled or completed id is ignored. Anything else is only queued; the counting
    // happens later, in Step.
    if (CAchievementData* data = m_Achievements.GetDataFromId(id); data && !data->m_Completed)
        m_Achievements.AddToBuffer(id);
}

// A first field of exactly "1" also zeroes the counts and saves them. Any other argument, empty
// text included, clears only the flags in memory, so the saved counts would set them again at the
// next load.
void CGameServices::ClearAchievements(std::string arguments) {
    const std::vector<std::string> fields = splitFields(arguments);
    if (fields[0] == "1") {
        for (CAchievementData& data : m_Achievements.m_Data) data.m_ActualCompletedCount = 0;
        m_Achievements.UpdatePlayerPrefs(*this);
    }
    for (CAchievementData& data : m_Achievements.m_Data) data.m_Completed = false;
}

// Queues a copy, so the common display time can replace the entry's own without changing the
// configured list. The first entry with the id is used, and an unknown id does nothing.
void CGameServices::DisplayNotification(std::string notificationId) {
    for (const CNotification& configured : m_Notifications.m_Data) {
        if (configured.m_ID != notificationId) continue;
        CNotification copy = configured;
        copy.m_DisplayTime = m_Notifications.m_DisplayTime;
        m_Notifications.m_Buffer.push_back(std::move(copy));
        m_Notifications.m_State = CNotifications::_State::Show;
        return;
    }
}

// Needs no configured entry: the caller supplies the title, the text and the display time.
void CGameServices::DisplayNotification(float displaytime, const std::string& title, const std::string& notification) {
    m_Notifications.m_Buffer.push_back({title, notification, displaytime, "x"});
    m_Notifications.m_State = CNotifications::_State::Show;
}

// "2.5,Hello,World" is cut into a time, a title and a text. Fields after the third are ignored, so
// a comma inside the text ends it there: "3,Hi,one,two" shows "one". Fewer than three fields, or a
// time that does not parse, shows nothing and is logged.
void CGameServices::DisplayNotificationFromInspector(std::string arguments) {
    const std::vector<std::string> fields = splitFields(arguments);
    const std::optional<double> seconds =
        fields.size() >= 3 ? engine::Culture::current().parseDecimal(fields[0]) : std::nullopt;
    if (!seconds) {
        log(*this, "[ DisplayNotificationFromInspector needs 'seconds,title,text': '" + arguments + "' ]",
            Logging::_LogType::GameServices);
        return;
    }
    DisplayNotification(static_cast<float>(*seconds), fields[1], fields[2]);
}

// Builds the list anew from the enabled achievements that are not internal and whose prerequisites
// hold, completed or not. It has to run again after a completion for new ticks and newly opened
// rows to appear.
void CGameServices::BuildAchievementItems() {
    CScrollViewer* viewer = m_Achievements.m_ScrollViewer.get();
    if (!viewer) return;
    viewer->ClearAssetObjects();
    viewer->StartToAddContent();
    m_Achievements.m_TotalVisibleScore = 0;
    for (const CAchievementData& data : m_Achievements.m_Data) {
        if (!data.m_Enabled || data.m_Internal || !m_Achievements.PrerequisitesHold(data)) continue;
        CScrollViewItem* row = viewer->AddContentItem(0);
        // An entry that gets no row adds no points either, so the score matches the rows that
        // exist.
        if (!row) continue;
        viewer->ModifyScrollViewText(row, "title", data.m_Title);
        viewer->ModifyScrollViewText(row, "description", DescriptionText(data));
        viewer->ModifyScrollViewText(row, "points", std::to_string(data.m_Points) + " points");
        viewer->ModifyScrollViewGraphic(row, "icon", data.m_Filename);
        viewer->EnableObjectWithinScrollViewItem(row, "tick", data.m_Completed);
        m_Achievements.m_TotalVisibleScore += data.m_Points;
    }
    // Asked of the viewer instead of counted in the loop, so entries without a row are not
    // included.
    m_Achievements.m_TotalVisibleAchievements = viewer->ItemCount();
    viewer->UpdateScrollViewItems();
}

// Looks at disabled entries too, unlike GetDataFromId. The first entry with the id decides, and an
// unknown id counts as not completed.
bool CGameServices::AchievementCompleted(const std::string& id) const {
    for (const CAchievementData& data : m_Achievements.m_Data)
        if (data.m_ID == id) return data.m_Completed;
    return false;
}

// Disabled and internal entries count as well, so one of them left uncompleted keeps this false.
// An empty list gives true.
bool CGameServices::AllAchievementsUnlocked() const {
    return std::all_of(m_Achievements.m_Data.begin(), m_Achievements.m_Data.end(),
                       [](const CAchievementData& d) { return d.m_Completed; });
}

// Internal and disabled entries are included, so the number can be higher than the ticks in the
// list.
int CGameServices::HowManyAchievementsUnlocked() const {
    return static_cast<int>(std::count_if(m_Achievements.m_Data.begin(), m_Achievements.m_Data.end(),
                                          [](const CAchievementData& d) { return d.m_Completed; }));
}

}  // namespace GameServices
