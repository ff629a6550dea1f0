/*
 * Fills the leaderboard and achievements panels when they are enabled and moves the game services
 * from one panel to another. The Display methods fade the old panel out and the new one in, set
 * m_CurrentState and leave a note in m_NextState. DisplayScrollView uses up that note to choose
 * the scroll viewer, and for a leaderboard it also requests the building of the rows. Close fades
 * out what is open and returns to Idle, the state from which the open messages are sent again.
 */
#include "scores/panels.h"

#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "modifiers/fades.h"
#include "scores/game_services.h"
#include "widgets/scroll_viewer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace GameServices {

// ---- the leaderboard panel ------------------------------------------------------------------------

void CLeaderboardComp::describe(engine::ClassInfo& info) {
    using C = CLeaderboardComp;
    info.field("m_LeaderType", &C::m_LeaderType);
    info.field("m_Description", &C::m_Description);
    info.field("m_LoggedInNote", &C::m_LoggedInNote);
    info.field("m_FadeAnim", &C::m_FadeAnim);
    info.field("m_LocalLeaderboardButton", &C::m_LocalLeaderboardButton);
    info.field("m_GlobalLeaderboardButton", &C::m_GlobalLeaderboardButton);
    info.field("m_DiscToggleTimer", &C::m_DiscToggleTimer);
}

// Each part is optional: a missing label, note, button or service is skipped. The description is
// that of the first board in the list, whichever board is selected.
void CLeaderboardComp::OnEnable() {
    CGameServices* services = CGameServices::Instance();
    const std::vector<CLeaderboardData>* boards = services ? &services->m_LeaderboardSettings.m_Leaderboards : nullptr;
    if (CBaseBitmapFont* label = m_Description.get(); label && boards && !boards->empty())
        label->SetText(boards->front().m_Description, true);
    // The note is active exactly when there is no internet. In local-only mode its state is left
    // as the scene has it.
    if (engine::SceneObject* note = m_LoggedInNote.get(); note && services &&
                                                          !services->m_InternetSettings.m_LocalLeaderboardOnly)
        note->setActive(!services->m_InternetSettings.m_DoWeHaveInternet);
    // Gives false when there are no services, since the null list ends the test before it is read.
    auto anyOf = [&](_LeaderboardType type) {
        return boards && std::any_of(boards->begin(), boards->end(), [&](const CLeaderboardData& b) {
                   return b.m_Enabled && b.m_Type == type;
               });
    };
    engine::SceneObject* local = m_LocalLeaderboardButton.get();
    engine::SceneObject* global = m_GlobalLeaderboardButton.get();
    if (local) local->setActive(anyOf(_LeaderboardType::Local));
    if (global) global->setActive(anyOf(_LeaderboardType::Global));
    // Only the Social type keeps the button states found from the enabled boards. World turns both
    // buttons on and Local turns both off, whatever boards exist.
    if (m_LeaderType != _Type::Social) {
        const bool on = m_LeaderType == _Type::World;
        if (local) local->setActive(on);
        if (global) global->setActive(on);
    }
}

void CLeaderboardComp::FixedUpdate() {
    if (m_DiscToggleTimer > 0) {
        engine::Runtime* runtime = engine::Runtime::current();
        // Stops at exactly 0, so the test above ends the countdown: 0.05 in steps of 0.02 goes to
        // 0.03, 0.01 and 0. Without a runtime the timer stands still.
        m_DiscToggleTimer = std::max(0.0f, m_DiscToggleTimer - (runtime ? runtime->fixedDeltaTime() : 0.0f));
    }
}

// ---- the achievements summary ---------------------------------------------------------------------

void CAchievementComp::describe(engine::ClassInfo& info) {
    using C = CAchievementComp;
    info.field("m_CompletedLabel", &C::m_CompletedLabel);
    info.field("m_PointsLabel", &C::m_PointsLabel);
    info.field("m_FadeAnim", &C::m_FadeAnim);
    info.field("m_AchievementsCompleted", &C::m_AchievementsCompleted);
    info.field("m_TotalAchievements", &C::m_TotalAchievements);
    info.field("m_TotalPoints", &C::m_TotalPoints);
    info.field("m_CompletedPoints", &C::m_CompletedPoints);
}

void CAchievementComp::OnEnable() {
    CGameServices* services = CGameServices::Instance();
    if (!services) return;
    const CGameServices::CAchievements& list = services->m_Achievements;
    // The counters are members, so they must be reset before the loop adds to them again. Without
    // services the method has already returned and they keep their last values.
    m_AchievementsCompleted = 0;
    m_TotalPoints = 0;
    m_CompletedPoints = 0;
    // This total takes in disabled and internal entries, unlike the visible count below.
    m_TotalAchievements = static_cast<int>(list.m_Data.size());
    int visible = 0;
    int overall = 0;  // every enabled achievement's points, internal ones too
    for (const CAchievementData& data : list.m_Data) {
        // Take a completed achievement of 10 points, an internal one of 5 and a disabled one of
        // 20. The visible count is 1, m_TotalPoints is 10 and overall is 15, so the label reads
        // "Points 10 out of 15".
        if (!data.m_Enabled) continue;
        overall += data.m_Points;
        if (data.m_Internal) continue;
        ++visible;
        m_TotalPoints += data.m_Points;
        if (data.m_Completed) {
            ++m_AchievementsCompleted;
            m_CompletedPoints += data.m_Points;
        }
    }
    // The number after "of" is read from the game services, while the one in brackets is counted
    // here.
    if (CBaseBitmapFont* label = m_CompletedLabel.get())
        label->SetText("Completed " + std::to_string(m_AchievementsCompleted) + " of " +
                           std::to_string(list.m_TotalVisibleAchievements) + " ( " + std::to_string(visible) + " )",
                       true);
    if (CBaseBitmapFont* label = m_PointsLabel.get())
        label->SetText("Points " + std::to_string(m_CompletedPoints) + " out of " + std::to_string(overall), true);
}

// ---- the game services' panels -------------------------------------------------------------------

namespace {
using State = CGameServices::_State;

// Turns a missing reference into an exception that names it, so callers can use the result without
// a null test.
CFadeGraphicsArray* fadeOf(CFadeGraphicsArray* fade, const char* what) {
    if (!fade) throw std::runtime_error(std::string("the game services have no ") + what);
    return fade;
}
}  // namespace

void CGameServices::ShowCommonUI(bool value) {
    CFadeGraphicsArray* frame = fadeOf(m_UI.m_CommonUIFadeComp.get(), "panel frame (m_UI.m_CommonUIFadeComp)");
    if (value) {
        // The frame is made active before it fades in. Fading out does not deactivate it here.
        frame->object().setActive(true);
        frame->Fade("on");
    } else {
        frame->Fade("off");
    }
}

// The fade of the panel a state shows: the leaderboard's or the achievements'.
void CGameServices::FadePanel(_State panel, const char* how) {
    // States without a fade of their own, such as DisplayingStats, return without doing anything.
    // A missing panel or fade throws instead.
    CFadeGraphicsArray* fade = nullptr;
    if (panel == State::DisplayingLeaderboard) {
        CLeaderboardComp* comp = m_LeaderboardSettings.m_LeaderboardComp.get();
        if (!comp) throw std::runtime_error("the game services have no leaderboard panel (m_LeaderboardComp)");
        fade = fadeOf(comp->m_FadeAnim.get(), "leaderboard panel fade");
    } else if (panel == State::DisplayingAchievements) {
        CAchievementComp* comp = m_Achievements.m_AchievementComp.get();
        if (!comp) throw std::runtime_error("the game services have no achievements panel (m_AchievementComp)");
        fade = fadeOf(comp->m_FadeAnim.get(), "achievements panel fade");
    } else {
        return;
    }
    // The text is compared through std::string because == on two char pointers would compare
    // addresses.
    if (std::string(how) == "on") fade->object().setActive(true);
    fade->Fade(how);
}

void CGameServices::SwitchViewers(bool leaderboard, bool achievements) {
    if (CScrollViewer* viewer = m_LeaderboardSettings.m_ScrollViewer.get()) viewer->object().setActive(leaderboard);
    if (CScrollViewer* viewer = m_Achievements.m_ScrollViewer.get()) viewer->object().setActive(achievements);
}

// Works from Idle, achievements and stats. In any other state the call is ignored, so asking again
// for an open leaderboard does not restart its fade.
void CGameServices::DisplayLeaderboard() {
    if (m_CurrentState == State::Idle) {
        // Sent only when coming from Idle; switching between open panels does not repeat the open
        // messages.
        Util::ProcessMessages(m_OnOpenMessages, this);
        // The open messages may have opened a panel themselves; it makes way for this one.
        if (m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements)
            FadePanel(m_CurrentState, "off");
    } else if (m_CurrentState == State::DisplayingAchievements) {
        FadePanel(m_CurrentState, "off");
    } else if (m_CurrentState != State::DisplayingStats) {
        return;
    }
    SetState(State::DisplayingLeaderboard);
    // DisplayScrollView treats this value like DisplayingLeaderboard. The rows are not built here
    // but after that call.
    m_NextState = State::FadeToSocialLeaderboard;
    ShowCommonUI(true);
    FadePanel(State::DisplayingLeaderboard, "on");
}

// The same steps as for the leaderboard with the two panels swapped: repeated calls while the
// achievements are open are ignored.
void CGameServices::DisplayAchievements() {
    if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        if (m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements)
            FadePanel(m_CurrentState, "off");
    } else if (m_CurrentState == State::DisplayingLeaderboard) {
        FadePanel(m_CurrentState, "off");
    } else if (m_CurrentState != State::DisplayingStats) {
        return;
    }
    SetState(State::DisplayingAchievements);
    m_NextState = State::DisplayingAchievements;
    ShowCommonUI(true);
    // The items are built here, before the panel fades in, while leaderboard rows wait for a later
    // physics step.
    BuildAchievementItems();
    FadePanel(State::DisplayingAchievements, "on");
}

// Stats have no panel fade, so only the common frame is shown. A call while they are already
// displayed ends in the last branch and changes nothing.
void CGameServices::DisplayStats() {
    if (m_CurrentState == State::Idle) {
        Util::ProcessMessages(m_OnOpenMessages, this);
        if (m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements)
            FadePanel(m_CurrentState, "off");
    } else if (m_CurrentState == State::DisplayingLeaderboard || m_CurrentState == State::DisplayingAchievements) {
        FadePanel(m_CurrentState, "off");
    } else {
        return;
    }
    SetState(State::DisplayingStats);
    m_NextState = State::DisplayingStats;
    ShowCommonUI(true);
}

// Needs a preceding Display call, which leaves the choice in m_NextState. The note is cleared at
// the end, so a second call switches no viewer and requests no new build.
void CGameServices::DisplayScrollView() {
    switch (m_NextState) {
        case State::DisplayingLeaderboard:
        case State::FadeToSocialLeaderboard:
        case State::FadeToWorldLeaderbooard:
            SwitchViewers(true, false);
            // The next physics step builds the rows and goes back to DisplayingLeaderboard.
            SetState(State::BuildLeaderboardFromSocialToggle);
            break;
        case State::DisplayingAchievements: SwitchViewers(false, true); break;
        case State::DisplayingStats: SwitchViewers(false, false); break;
        default: break;
    }
    m_NextState = State::None;
}

// The frame and panel fade are tied to the three displaying states, but the reset to Idle and the
// close messages happen from every state.
void CGameServices::Close(engine::SceneObject*) {
    if (m_CurrentState == State::DisplayingStats) {
        ShowCommonUI(false);
    } else if (m_CurrentState == State::DisplayingAchievements || m_CurrentState == State::DisplayingLeaderboard) {
        ShowCommonUI(false);
        // Must run before SetState(Idle), as m_CurrentState tells which panel to fade out.
        FadePanel(m_CurrentState, "off");
    }
    // Dropping the note means that a DisplayScrollView call arriving after the close shows
    // nothing.
    m_NextState = State::None;
    SetState(State::Idle);
    // Sent last, when the state is already Idle, so that a close message which opens a panel is
    // accepted.
    Util::ProcessMessages(m_OnCloseMessages, this);
}

void CGameServices::ShowLeaderboard(std::string arguments) {
    // Only the part before the first comma counts: "Weekly,2" looks for "weekly".
    const std::string wanted = Util::Split(Util::ToLower(arguments), ',')[0];
    // Board names are matched ignoring case: the argument is lower-cased, so an exact match would
    // never find a board whose name has a capital letter.
    for (const CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (Util::ToLower(board.m_Name) != wanted) continue;
        // Stores the board's own spelling and raises the overlay; the rows stay as they are until
        // SwapLeaderboards looks this name up. An unknown name changes nothing.
        m_LeaderboardSettings.m_RequiredLeaderboard = board.m_Name;
        if (engine::SceneObject* overlay = m_LeaderboardSettings.m_FadeOverlay.get()) overlay->setActive(true);
        return;
    }
}

void CGameServices::SwapLeaderboards() {
    int index = 0;
    const CLeaderboardData* board = FindLeaderboard(m_LeaderboardSettings.m_RequiredLeaderboard, index);
    // Stored before the null test, so the selection is written even when no board is found; only
    // the sorting and rebuilding are skipped.
    m_SelectedLeaderboardId = index;
    if (!board) return;
    SortLeaderboardData();
    BuildLeaderboardItems();
}

void CGameServices::BuildLeaderboardItems(float) {
    // The list holds the "editname" objects of the rows removed below, so it is emptied with them,
    // even when there is no viewer.
    if (CGenericClickList* clicks = m_LeaderboardSettings.m_ClickList.get()) clicks->Clear();
    CScrollViewer* viewer = m_LeaderboardSettings.m_ScrollViewer.get();
    if (!viewer) return;
    SortLeaderboardData();
    viewer->ClearAssetObjects();
    viewer->StartToAddContent();
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    // A negative id is raised to 0 first; converted directly, -1 would become a huge unsigned
    // index.
    const std::size_t selected = static_cast<std::size_t>(std::max(0, m_SelectedLeaderboardId));
    if (selected < boards.size()) {
        const CLeaderboardData& board = boards[selected];
        // An exact comparison, unlike the one in ShowLeaderboard: a capital letter in the board's
        // name would select template 0.
        const int templateId = board.m_Name == "facebook" ? 1 : 0;
        const bool weekly = board.m_Duration == _LeaderboardDuration::Weekly;
        const bool infinite = board.m_Duration == _LeaderboardDuration::Infinite;
        // 50 scores with a maximum of 20 show 20. A negative maximum counts as 0, which gives an
        // empty list.
        const std::size_t shown = std::min(board.m_Data.size(), static_cast<std::size_t>(std::max(0, board.m_MaxItems)));
        for (std::size_t i = 0; i < shown; ++i) {
            const CScoreItem& item = board.m_Data[i];
            // A row skipped for its value still uses one of the shown places; no later score moves
            // up to fill it.
            if (!m_LeaderboardSettings.m_AllowZeroScores && board.RankedValue(item) <= 0) continue;
            CScrollViewItem* row = viewer->AddContentItem(templateId);
            if (!row) continue;
            const bool mine = item.m_PlayerId == m_GamerId;
            viewer->ModifyScrollViewText(row, "title", item.m_Name);
            viewer->EnableObjectWithinScrollViewItem(row, "playericon", m_LeaderboardSettings.m_ShowPlayerIcon && mine);
            viewer->EnableObjectWithinScrollViewItem(row, "editname", mine);
            if (mine) {
                // Only the player's own row has an active edit button, so only that one is
                // registered for clicks.
                if (CGenericClickList* clicks = m_LeaderboardSettings.m_ClickList.get())
                    clicks->Add(viewer->GetObjectViaName(row, "editname"));
            }
            // For other durations the score text of the row template stays untouched.
            if (weekly) viewer->ModifyScrollViewText(row, "score", std::to_string(item.m_WeeklyScore));
            else if (infinite) viewer->ModifyScrollViewText(row, "score", std::to_string(item.m_HighestScore));
            // The rank is the row's place in the board, so skipped rows leave gaps in the numbers.
            if (m_LeaderboardSettings.m_CheckAndModifyRanking)
                viewer->ModifyScrollViewText(row, "ranking",
                                             GetRankingWithSuffix(board.m_Name, static_cast<std::int64_t>(i) + 1));
        }
    }
    // Closes what StartToAddContent began. It also runs when no board is selected, so the old rows
    // are replaced by an empty list.
    viewer->UpdateScrollViewItems();
}

}  // namespace GameServices

ENGINE_COMPONENT_NAMED(GameServices::CLeaderboardComp, void, "CLeaderboardComp")
ENGINE_COMPONENT_NAMED(GameServices::CAchievementComp, void, "CAchievementComp")
ENGINE_COMPONENT_NAMED(GameServices::CGiftsComp, void, "CGiftsComp")
ENGINE_COMPONENT_NAMED(GameServices::CInviteComp, void, "CInviteComp")
ENGINE_COMPONENT_NAMED(GameServices::CQuestsComp, void, "CQuestsComp")
