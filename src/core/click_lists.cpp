#include "core/click_lists.h"

#include "core/game_controller.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/runtime.h"

#include <algorithm>

namespace {

using State = CGame_Controller::_STATE;

bool firstSlotReleased() {
    CGame_Controller* controller = CGame_Controller::Instance();
    return controller && controller->TouchData(0).m_PrevState == State::Released;
}

}  // namespace

void CGenericClickList::describe(engine::ClassInfo& info) {
    using L = CGenericClickList;
    info.field("m_Enable", &L::m_Enable);
    info.field("m_AddToClickList", &L::m_AddToClickList);
    info.field("m_DoubleClickTimer", &L::m_DoubleClickTimer);
    info.field("m_ClickType", &L::m_ClickType);
    info.field("m_ProcessGenericClicks", &L::m_ProcessGenericClicks);
    info.field("m_ObjectsClicked", &L::m_ObjectsClicked);
    info.field("m_OnClickedObjectsListCreateMessages", &L::m_OnClickedObjectsListCreateMessages);
    info.field("m_InternalTimer", &L::m_InternalTimer);
    info.field("m_EnableTimer", &L::m_EnableTimer);
    info.field("m_StoredEnable", &L::m_StoredEnable);
    info.field("m_HasClicked", &L::m_HasClicked);

    info.target("ProcessGenericClicks", &L::ProcessGenericClicks);
    info.target("Enable", &L::Enable);
    info.target("DisableTime", &L::DisableTime);
    info.target("Add", &L::Add);
    info.target("Remove", &L::Remove);
    info.target("Clear", &L::Clear);
    info.target("ClearNullObjects", &L::ClearNullObjects);
}

void CGenericClickList::ProcessGenericClicks(bool doubleClicked) {
    try {
        if (!object().activeInHierarchy() || !m_Enable) return;

        if (!m_AddToClickList) {
            if (m_ClickType == _ClickType::OnRelease && !firstSlotReleased()) return;
            // By index: a receiver may change the list.
            for (std::size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
                engine::SceneObject* target = m_ProcessGenericClicks[i].get();
                if (target && target->activeInHierarchy())
                    engine::sendMessage(*target, "ProcessGenericClicks", doubleClicked);
            }
            return;
        }

        if (m_HasClicked) return;
        m_ObjectsClicked.clear();
        CGame_Controller* controller = CGame_Controller::Instance();
        const engine::Vec3 point = controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
        const bool released = firstSlotReleased();
        for (std::size_t i = 0; i < m_ProcessGenericClicks.size(); ++i) {
            engine::SceneObject* target = m_ProcessGenericClicks[i].get();
            if (!target || !target->activeSelf()) continue;
            const bool wantRelease = m_ClickType == _ClickType::OnRelease;
            if (released == wantRelease && Util::IsClickWithinArea(point, target)) m_ObjectsClicked.push_back(target);
        }
        if (m_ObjectsClicked.empty()) return;

        switch (m_ClickType) {
        case _ClickType::SingleClick:
            m_HasClicked = true;
            Util::ProcessMessages(m_OnClickedObjectsListCreateMessages, nullptr);
            break;
        case _ClickType::DoubleClick:
            m_HasClicked = true;
            if (m_InternalTimer > 0) {
                Util::ProcessMessages(m_OnClickedObjectsListCreateMessages, nullptr);
                m_InternalTimer = 0;
            } else {
                m_InternalTimer = m_DoubleClickTimer;
            }
            break;
        case _ClickType::OnRelease:
            // The objects under a released finger are collected; nothing is sent for them.
            break;
        }
    } catch (...) {
        // A failing receiver or an object without a renderer ends this call.
        engine::Runtime::reportSwallowed(this, "ProcessGenericClicks");
    }
}

void CGenericClickList::Enable(std::string text) {
    const std::vector<std::string> fields = Util::Split(Util::ToLower(text), ',');
    const std::string& first = fields.front();
    if (first == "0" || first == "false") {
        m_Enable = false;
        m_StoredEnable = false;
    } else if (first == "1" || first == "true") {
        m_Enable = true;
        m_StoredEnable = true;
    } else {
        m_StoredEnable = m_Enable;
    }
    if (fields.size() > 1) {
        m_EnableTimer = Util::ParseFloat(fields[1]);
        m_Enable = false;
    }
}

void CGenericClickList::DisableTime(std::string seconds) {
    m_Enable = false;
    m_StoredEnable = false;
    m_EnableTimer = Util::ParseFloat(seconds);
}

void CGenericClickList::Add(engine::SceneObject* target) {
    for (const auto& ref : m_ProcessGenericClicks)
        if (ref.get() == target) return;
    m_ProcessGenericClicks.emplace_back(target);
}

void CGenericClickList::Remove(engine::SceneObject* target) {
    auto it = std::find_if(m_ProcessGenericClicks.begin(), m_ProcessGenericClicks.end(),
                           [target](const engine::Ref<engine::SceneObject>& ref) { return ref.get() == target; });
    if (it != m_ProcessGenericClicks.end()) m_ProcessGenericClicks.erase(it);
}

void CGenericClickList::Clear() { m_ProcessGenericClicks.clear(); }

void CGenericClickList::ClearNullObjects() {
    for (std::size_t i = m_ProcessGenericClicks.size(); i-- > 0;)
        if (!m_ProcessGenericClicks[i])
            m_ProcessGenericClicks.erase(m_ProcessGenericClicks.begin() + static_cast<std::ptrdiff_t>(i));
}

void CGenericClickList::Update() {
    if (CGame_Controller* controller = CGame_Controller::Instance()) {
        for (const CGame_Controller::CTouch& slot : controller->m_BaseTouch)
            if (slot.m_PrevState == State::Released) {
                m_HasClicked = false;
                break;
            }
    }
    if (m_InternalTimer > 0) {
        const engine::Runtime* runtime = engine::Runtime::current();
        m_InternalTimer -= runtime ? runtime->deltaTime() : 0.0f;
    }
}

void CGenericClickList::FixedUpdate() {
    if (m_Enable || m_EnableTimer <= 0) return;
    const engine::Runtime* runtime = engine::Runtime::current();
    m_EnableTimer -= runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_EnableTimer <= 0) {
        m_EnableTimer = 0;
        m_Enable = m_StoredEnable;
    }
}

// ---- repeat sender ---------------------------------------------------------------------------------

void CGenericClickMessages::describe(engine::ClassInfo& info) {
    using M = CGenericClickMessages;
    info.field("m_AllowClick", &M::m_AllowClick);
    info.field("m_ClickTimer", &M::m_ClickTimer);
    info.field("m_Rules", &M::m_Rules);
    info.field("m_OnClickMessages", &M::m_OnClickMessages);
    info.field("m_OnReleaseMessages", &M::m_OnReleaseMessages);
    info.field("m_InternalClickTimer", &M::m_InternalClickTimer);
    info.target("AllowClick", &M::AllowClick);
}

void CGenericClickMessages::AllowClick(std::string text) {
    const std::string lower = Util::ToLower(text);
    if (lower == "0") m_AllowClick = false;
    else if (lower == "1") m_AllowClick = true;
}

void CGenericClickMessages::OnEnable() { m_InternalClickTimer = 0; }

void CGenericClickMessages::FixedUpdate() {
    const engine::Runtime* runtime = engine::Runtime::current();
    const float step = runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_InternalClickTimer > 0) m_InternalClickTimer -= step;
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller || !controller->Touch() || !m_AllowClick || m_InternalClickTimer > 0) return;
    m_InternalClickTimer = m_ClickTimer;
    if (!Util::CheckRuleList(m_Rules)) return;
    Util::ProcessMessages(m_OnClickMessages, nullptr);
}

ENGINE_COMPONENT(CGenericClickList, void)
ENGINE_COMPONENT(CGenericClickMessages, void)
