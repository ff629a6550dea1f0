#include "widgets/scroll_viewer.h"

#include "core/game.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/numbers.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/swiper.h"
#include "widgets/widget_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

using Slot = CScrollViewItem::CDataItem;
using SlotType = CScrollViewItem::_Type;

// Every slot of the row with that (lower-cased) name and, unless `any`, that type.
template <class F>
void forSlots(CScrollViewItem* row, const std::string& name, F&& f) {
    if (!row) return;
    const std::string lower = Util::ToLower(name);
    for (Slot& slot : row->m_Items)
        if (slot.m_Name == lower && !f(slot)) return;
}

CBaseBitmapFont* fontOf(const Slot& slot) {
    engine::SceneObject* obj = slot.m_Object.get();
    return slot.m_Type == SlotType::Font && obj ? obj->getComponent<CBaseBitmapFont>() : nullptr;
}

// Switched on below the row itself: rows out of view are off, but their marks still count.
bool activeWithin(const engine::SceneObject* obj, const engine::SceneObject& row) {
    for (; obj; obj = obj->parent()) {
        if (obj == &row) return true;
        if (!obj->activeSelf()) return false;
    }
    return false;
}

CSprite* spriteOf(const Slot& slot) {
    engine::SceneObject* obj = slot.m_Object.get();
    return slot.m_Type == SlotType::Graphic && obj ? obj->getComponent<CSprite>() : nullptr;
}

}  // namespace

// ---- CScrollViewItem ----------------------------------------------------------------------------

std::function<void(CScrollViewItem&)> CScrollViewItem::s_UpdateUserName;

void CScrollViewItem::CDataItem::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CDataItem::m_Type);
    info.field("m_Name", &CDataItem::m_Name);
    info.field("m_Object", &CDataItem::m_Object);
}

void CScrollViewItem::describe(engine::ClassInfo& info) {
    using I = CScrollViewItem;
    info.field("m_ID", &I::m_ID);
    info.field("m_Size", &I::m_Size);
    info.field("m_Expanded", &I::m_Expanded);
    info.field("m_Visible", &I::m_Visible);
    info.field("m_Draggable", &I::m_Draggable);
    info.field("m_ScrollViewer", &I::m_ScrollViewer);
    info.field("m_Items", &I::m_Items);
    info.field("m_ActualObject", &I::m_ActualObject);
    // The argument is not read: the targets take any, so sprite buttons (which send their own
    // object) and records with a text both reach them.
    info.target("Clicked", &I::ClickedTarget);
    info.target("StartDrag", &I::StartDragTarget);
    info.target("EditName", &I::EditName);
}

ENGINE_RECORD_NAMED(CScrollViewItem::CDataItem, "CScrollViewItem.CDataItem")
ENGINE_COMPONENT(CScrollViewItem, void)

void CScrollViewItem::Clicked(std::string) {
    m_Expanded = !m_Expanded;
    if (CScrollViewer* viewer = m_ScrollViewer.get()) {
        viewer->SetLastClickItem(this);
        viewer->UpdateScrollViewItems();
    }
}

void CScrollViewItem::StartDrag(std::string) {
    if (CScrollViewer* viewer = m_ScrollViewer.get()) viewer->StartItemDrag(this);
}

void CScrollViewItem::EditName() {
    if (s_UpdateUserName) s_UpdateUserName(*this);
}

void CScrollViewItem::ModifyItemText(const std::string& name, const std::string& text) {
    if (CScrollViewer* viewer = m_ScrollViewer.get()) viewer->ModifyScrollViewText(this, name, text);
}

// ---- CScrollViewer: description -----------------------------------------------------------------

void CScrollViewer::CSnap::describe(engine::ClassInfo& info) {
    info.field("m_SnapBack", &CSnap::m_SnapBack);
    info.field("m_SnapSize", &CSnap::m_SnapSize);
}

void CScrollViewer::CScrollViewCameraData::describe(engine::ClassInfo& info) {
    using C = CScrollViewCameraData;
    info.field("m_UseRenderToTexture", &C::m_UseRenderToTexture);
    info.field("m_CameraLayerID", &C::m_CameraLayerID);
    info.field("m_OrthoSize", &C::m_OrthoSize);
    info.field("m_Camera", &C::m_Camera);
}

void CScrollViewer::CMessages::describe(engine::ClassInfo& info) {
    info.field("m_OnItemClicked", &CMessages::m_OnItemClicked);
    info.field("m_OnItemDragStart", &CMessages::m_OnItemDragStart);
    info.field("m_OnItemDragRelease", &CMessages::m_OnItemDragRelease);
    info.field("m_OnItemsUpdates", &CMessages::m_OnItemsUpdates);
    info.field("m_OnScrollViewHideMessages", &CMessages::m_OnScrollViewHideMessages);
    info.field("m_OnItemSelectedMessages", &CMessages::m_OnItemSelectedMessages);
    info.field("m_OnItemDeSelectedMessages", &CMessages::m_OnItemDeSelectedMessages);
}

void CScrollViewer::describe(engine::ClassInfo& info) {
    using V = CScrollViewer;
    info.field("m_ParentItem", &V::m_ParentItem);
    info.field("m_DisplayArea", &V::m_DisplayArea);
    info.field("m_Swiper", &V::m_Swiper);
    info.field("m_ScrollDirection", &V::m_ScrollDirection);
    info.field("m_SelectionType", &V::m_SelectionType);
    info.field("m_AnchorToTop", &V::m_AnchorToTop);
    info.field("m_MaxColumns", &V::m_MaxColumns);
    info.field("m_LastClickedItem", &V::m_LastClickedItem);
    info.field("m_ItemBeingDragged", &V::m_ItemBeingDragged);
    info.field("m_ActualScrollArea", &V::m_ActualScrollArea);
    info.field("m_MaxScrollViewArea", &V::m_MaxScrollViewArea);
    info.field("m_OffsetPosition", &V::m_OffsetPosition);
    info.field("m_SnapSettings", &V::m_SnapSettings);
    info.field("m_CameraData", &V::m_CameraData);
    info.field("m_ContentTypes", &V::m_ContentTypes);
    info.field("m_Items", &V::m_Items);
    info.field("m_Messages", &V::m_Messages);
    info.field("m_StartPosition", &V::m_StartPosition);
    info.field("m_CurrentPosition", &V::m_CurrentPosition);
    info.field("m_StoredScrollPosition", &V::m_StoredScrollPosition);
    info.field("m_VariableItemSizes", &V::m_VariableItemSizes);
    info.field("m_InternalColumnCount", &V::m_InternalColumnCount);
    info.field("m_HaveWeOffsetTouchArea", &V::m_HaveWeOffsetTouchArea);
    info.field("m_AssetID", &V::m_AssetID);
    info.field("m_BiasCheck", &V::m_BiasCheck);
    info.target("ProcessGenericClicks", &V::ProcessGenericClicks);
}

ENGINE_RECORD_NAMED(CScrollViewer::CSnap, "CScrollViewer.CSnap")
ENGINE_RECORD_NAMED(CScrollViewer::CScrollViewCameraData, "CScrollViewCameraData")
ENGINE_RECORD_NAMED(CScrollViewer::CMessages, "CScrollViewer.CMessages")
ENGINE_COMPONENT(CScrollViewer, void)

// ---- rows ---------------------------------------------------------------------------------------

void CScrollViewer::StartToAddContent() {
    m_InternalColumnCount = 0;
    m_AssetID = 0;
    m_CurrentPosition = m_StartPosition;
}

CScrollViewItem* CScrollViewer::AddContentItem(int id) {
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return nullptr;
    for (const auto& ref : m_ContentTypes) {
        CScrollViewItem* templ = ref.get();
        if (!templ || templ->m_ID != id) continue;
        engine::SceneObject* clone = runtime->instantiate(templ->object(), engine::Vec3{}, engine::Quaternion{});
        if (!clone) return nullptr;
        clone->setActive(true);
        CScrollViewItem* row = clone->getComponent<CScrollViewItem>();
        if (!row) return nullptr;
        m_Items.emplace_back(row);
        if (engine::SceneObject* parent = m_ParentItem.get()) clone->setParent(parent);
        row->m_ActualObject = clone;
        row->m_ScrollViewer = this;
        row->m_ID = m_AssetID++;
        return row;
    }
    return nullptr;
}

CScrollViewItem* CScrollViewer::InsertAfter(CScrollViewItem*) { return nullptr; }

void CScrollViewer::UpdateScrollViewItems() {
    m_InternalColumnCount = 0;
    m_AssetID = 0;
    m_StartPosition = m_CurrentPosition = {};
    engine::Vec2 area;
    const bool horizontal = m_ScrollDirection == enums::_DIRECTION::Horizontal;
    const bool vertical = m_ScrollDirection == enums::_DIRECTION::Vertical;

    if (m_AnchorToTop)
        if (const Game* game = Game::Instance())
            transform().setPosition({0, game->m_UIData.m_CalcPixelHeight / 2, -m_OffsetPosition.z});

    bool hidden = false;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        CScrollViewItem* row = m_Items[i].get();
        if (!row) continue;
        if (horizontal && i < m_VariableItemSizes.size()) row->m_Size.x = m_VariableItemSizes[i];
        engine::SceneObject& obj = row->object();
        obj.setActive(true);
        if (hidden) {
            obj.setActive(false);
        } else if (row->m_Expanded) {
            obj.transform().setLocalPosition(m_CurrentPosition + m_OffsetPosition);
            obj.setActive(row->m_Visible);
            m_CurrentPosition.x += row->m_Size.x;
            m_CurrentPosition.y -= row->m_Size.y;
            area.x += row->m_Size.x;
            area.y -= row->m_Size.y;
        } else {
            // A collapsed row stays where it was and hides the rows after it.
            hidden = true;
        }
    }
    if (horizontal) m_MaxScrollViewArea.x = -area.x;
    else if (vertical) m_MaxScrollViewArea.y = -area.y;
    m_Laid.clear();
    m_LaidMaxSize = 0;
    for (std::size_t i = 0; i < m_Items.size(); ++i)
        if (const CScrollViewItem* row = m_Items[i].get(); row && row->object().activeSelf()) {
            m_Laid.push_back({i, row->transform().localPosition()});
            m_LaidMaxSize = std::max(m_LaidMaxSize, horizontal ? row->m_Size.x : row->m_Size.y);
        }

    if (CSwiper* swiper = m_Swiper.get()) {
        if (widgets::hasDrawnBounds(m_DisplayArea.get())) m_DisplayBounds = widgets::drawnBounds(m_DisplayArea.get());
        const bool lockX = (static_cast<int>(swiper->m_LockedAxis) & static_cast<int>(enums::_LockAxis::X)) != 0;
        const bool lockY = (static_cast<int>(swiper->m_LockedAxis) & static_cast<int>(enums::_LockAxis::Y)) != 0;
        const float contentX = lockX ? 0 : m_MaxScrollViewArea.x;
        const float contentY = lockY ? 0 : m_MaxScrollViewArea.y;
        if (vertical) {
            const float displayHeight = m_DisplayBounds.extents.y * 2;
            if (contentY > displayHeight) {
                const CScrollViewItem* first = m_ContentTypes.empty() ? nullptr : m_ContentTypes.front().get();
                const float firstHeight = first ? first->m_Size.y : 0;
                swiper->SetMinLimits(0, 0, 0);
                swiper->SetMaxLimits(contentX, contentY - displayHeight + firstHeight / 2, 0);
            } else {
                swiper->SetMinLimits(0, 0, 0);
                swiper->SetMaxLimits(0, 0, 0);
            }
        } else if (horizontal) {
            const float displayWidth = m_DisplayBounds.extents.x * 2;
            if (std::fabs(contentX) <= displayWidth) {
                swiper->SetMinLimits(0, 0, 0);
                swiper->SetMaxLimits(0, 0, 0);
            } else {
                swiper->SetMinLimits(contentX + displayWidth, contentY, 0);
                swiper->SetMaxLimits(0, 0, 0);
            }
        }
    }
    CullRows(true);
    Util::ProcessMessages(m_Messages.m_OnItemsUpdates, this);
    m_CurrentPosition.y = 0;
}

// Rows shown by the layout stay on while they lie within half a display of the display (so a row
// is built before it scrolls in); the others are switched off until they come near again. Rows lie
// in order along the list, so the window is found by halving and only rows entering or leaving it
// are touched.
void CScrollViewer::CullRows(bool everyRow) {
    const CSprite* display = m_DisplayArea.get();
    const engine::SceneObject* parent = m_ParentItem.get();
    const bool vertical = m_ScrollDirection == enums::_DIRECTION::Vertical;
    const bool horizontal = m_ScrollDirection == enums::_DIRECTION::Horizontal;
    std::size_t begin = 0, end = m_Laid.size();
    if (widgets::hasDrawnBounds(display) && parent && (vertical || horizontal)) {
        const engine::Bounds view = widgets::drawnBounds(display);
        const engine::Vec3 lo = view.min() - view.extents, hi = view.max() + view.extents;
        const engine::Vec3 origin = parent->transform().position();
        const float margin = m_LaidMaxSize;
        auto first = [&](auto&& past) {
            return static_cast<std::size_t>(
                std::partition_point(m_Laid.begin(), m_Laid.end(), [&](const LaidRow& r) { return !past(origin + r.local); }) -
                m_Laid.begin());
        };
        if (vertical) {
            begin = first([&](engine::Vec3 at) { return at.y <= hi.y + margin; });
            end = first([&](engine::Vec3 at) { return at.y < lo.y - margin; });
        } else {
            begin = first([&](engine::Vec3 at) { return at.x >= lo.x - margin; });
            end = first([&](engine::Vec3 at) { return at.x > hi.x + margin; });
        }
        end = std::max(begin, end);
    }
    auto show = [&](std::size_t k, bool on) {
        if (k >= m_Laid.size()) return;
        if (CScrollViewItem* row = m_Items[m_Laid[k].index].get(); row && row->object().activeSelf() != on)
            row->object().setActive(on);
    };
    if (everyRow) {
        for (std::size_t k = 0; k < m_Laid.size(); ++k) show(k, k >= begin && k < end);
    } else {
        for (std::size_t k = m_WindowBegin; k < m_WindowEnd; ++k)
            if (k < begin || k >= end) show(k, false);
        for (std::size_t k = begin; k < end; ++k)
            if (k < m_WindowBegin || k >= m_WindowEnd) show(k, true);
    }
    m_WindowBegin = begin;
    m_WindowEnd = end;
}

void CScrollViewer::ClearAssetObjects() {
    engine::Runtime* runtime = engine::Runtime::current();
    for (const auto& ref : m_Items)
        if (CScrollViewItem* row = ref.get()) {
            row->object().setActive(false);
            if (runtime) runtime->destroy(&row->object());
        }
    m_Items.clear();
}

void CScrollViewer::RemoveListViewItem(const std::string& name, const std::string& value) {
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        CScrollViewItem* row = m_Items[i].get();
        bool match = false;
        forSlots(row, name, [&](Slot& slot) {
            const CBaseBitmapFont* font = fontOf(slot);
            match = font && font->m_Settings.m_UnmodifiedText == value;
            return !match;
        });
        if (!match) continue;
        row->object().setActive(false);
        if (engine::Runtime* runtime = engine::Runtime::current()) runtime->destroy(&row->object());
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
        UpdateScrollViewItems();
        return;
    }
}

CScrollViewItem* CScrollViewer::GetItemViaID(int id) const {
    for (const auto& ref : m_Items)
        if (CScrollViewItem* row = ref.get(); row && row->m_ID == id) return row;
    return nullptr;
}

CScrollViewItem* CScrollViewer::GetContentItem(const std::string& itemname, const std::string& text) const {
    const std::string wanted = Util::ToLower(text);
    for (const auto& ref : m_Items) {
        CScrollViewItem* row = ref.get();
        if (!row) continue;
        for (const Slot& slot : row->m_Items) {
            if (slot.m_Name != itemname) continue;
            const CBaseBitmapFont* font = fontOf(slot);
            if (font && !font->Strings().empty() && Util::ToLower(font->Strings().front().m_Text) == wanted) return row;
        }
    }
    return nullptr;
}

// ---- slots --------------------------------------------------------------------------------------

void CScrollViewer::ModifyScrollViewText(CScrollViewItem* row, const std::string& name, const std::string& text) {
    forSlots(row, name, [&](Slot& slot) {
        if (CBaseBitmapFont* font = fontOf(slot)) font->SetText(text, false);
        return true;
    });
}

void CScrollViewer::ModifyScrollViewText(CScrollViewItem* row, const std::string& name, const std::string& text,
                                         float& pixelWidth) {
    ModifyScrollViewText(row, name, text);
    pixelWidth = 0;
}

void CScrollViewer::EnableObjectWithinScrollViewItem(CScrollViewItem* row, const std::string& name, bool value) {
    forSlots(row, name, [&](Slot& slot) {
        widgets::setActive(slot.m_Object.get(), value);
        return true;
    });
}

std::string CScrollViewer::GetValueFromText(CScrollViewItem* row, const std::string& name) const {
    std::string value;
    forSlots(row, name, [&](Slot& slot) {
        const CBaseBitmapFont* font = fontOf(slot);
        if (font) value = font->m_Settings.m_DefaultText;
        return !font;
    });
    return value;
}

CSprite* CScrollViewer::GetScrollViewGraphic(CScrollViewItem* row, const std::string& name) const {
    CSprite* found = nullptr;
    forSlots(row, name, [&](Slot& slot) {
        found = spriteOf(slot);
        return !found;
    });
    return found;
}

void CScrollViewer::ModifyScrollViewGraphic(CScrollViewItem* row, const std::string& name, const std::string& resource) {
    forSlots(row, name, [&](Slot& slot) {
        if (CSprite* sprite = spriteOf(slot)) sprite->UpdateResource(resource);
        return true;
    });
}

void CScrollViewer::ModifyScrollViewGraphicUsingUniqueTexture(CScrollViewItem* row, const std::string& name,
                                                              std::shared_ptr<engine::Texture> texture) {
    forSlots(row, name, [&](Slot& slot) {
        if (CSprite* sprite = spriteOf(slot)) {
            sprite->m_Misc.m_Texture = texture;
            sprite->UpdateObjectFromInspector(true);
        }
        return true;
    });
}

void CScrollViewer::ModifyScrollViewGraphicUsingTexture(CScrollViewItem* row, const std::string& name,
                                                        std::shared_ptr<engine::Texture>) {
    // The sprite slots are found and left as they are.
    forSlots(row, name, [](Slot& slot) {
        (void)spriteOf(slot);
        return true;
    });
}

engine::SceneObject* CScrollViewer::GetObjectViaName(CScrollViewItem* row, const std::string& name) const {
    engine::SceneObject* found = nullptr;
    forSlots(row, name, [&](Slot& slot) {
        found = slot.m_Object.get();
        return false;
    });
    return found;
}

// ---- selection ----------------------------------------------------------------------------------

void CScrollViewer::SelectScrollViewItem(CScrollViewItem* row, const std::string& name, bool value) {
    if (m_SelectionType == _SelectionType::None) return;
    if (m_SelectionType == _SelectionType::Single) DeselectAllScrollViewItems(name);
    forSlots(row, name, [&](Slot& slot) {
        widgets::setActive(slot.m_Object.get(), value);
        return false;
    });
    Util::ProcessMessages(value ? m_Messages.m_OnItemSelectedMessages : m_Messages.m_OnItemDeSelectedMessages, this);
}

void CScrollViewer::DeselectAllScrollViewItems(const std::string& name) {
    for (const auto& ref : m_Items) EnableObjectWithinScrollViewItem(ref.get(), name, false);
}

void CScrollViewer::GetSelectedItems(std::vector<CScrollViewItem*>& list, const std::string& name) const {
    for (const auto& ref : m_Items) {
        CScrollViewItem* row = ref.get();
        bool selected = false;
        forSlots(row, name, [&](Slot& slot) {
            selected = activeWithin(slot.m_Object.get(), row->object());
            return !selected;
        });
        if (selected) list.push_back(row);
    }
}

int CScrollViewer::GetSelectedId(const std::string& name) const {
    std::vector<CScrollViewItem*> selected;
    GetSelectedItems(selected, name);
    if (selected.empty()) return -1;
    for (std::size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].get() == selected.front()) return static_cast<int>(i);
    return -1;
}

// ---- clicks and drags ---------------------------------------------------------------------------

namespace {

void passClick(engine::SceneObject& obj, bool doubleClicked) {
    if (!obj.activeInHierarchy()) return;
    engine::sendMessage(obj, "ProcessGenericClicks", doubleClicked);
    for (std::size_t i = 0; i < obj.childCount(); ++i) passClick(*obj.child(i), doubleClicked);
}

}  // namespace

void CScrollViewer::ProcessGenericClicks(bool doubleClicked) {
    const bool clipped = widgets::hasDrawnBounds(m_DisplayArea.get());
    const engine::Bounds view = clipped ? widgets::drawnBounds(m_DisplayArea.get()) : engine::Bounds{};
    // Only the rows near the display are on; by position in the window, since a row's click may
    // lay the list out again.
    for (std::size_t k = m_WindowBegin; k < m_WindowEnd && k < m_Laid.size(); ++k) {
        CScrollViewItem* row = m_Items[m_Laid[k].index].get();
        if (!row || !row->object().activeInHierarchy()) continue;
        if (clipped) {
            const engine::Vec3 at = row->transform().position();
            const float x0 = at.x, x1 = at.x + row->m_Size.x, y1 = at.y, y0 = at.y - row->m_Size.y;
            const engine::Vec3 lo = view.min(), hi = view.max();
            // Rows are laid out from their top left; a row of no size on an axis spans the view there.
            const bool overX = row->m_Size.x <= 0 || (x1 >= lo.x - row->m_Size.x && x0 <= hi.x + row->m_Size.x);
            const bool overY = row->m_Size.y <= 0 || (y1 >= lo.y - row->m_Size.y && y0 <= hi.y + row->m_Size.y);
            if (!overX || !overY) continue;
        }
        passClick(row->object(), doubleClicked);
    }
}

void CScrollViewer::SetLastClickItem(CScrollViewItem* row) {
    const CScrollViewItem* previous = m_LastClickedItem.get();
    const int previousId = previous ? previous->m_ID : -1;
    m_LastClickedItem = row;
    const int id = row ? row->m_ID : -1;
    m_Messages.m_OnItemClicked.SendWithArguments(std::to_string(id) + "," + std::to_string(previousId));
}

void CScrollViewer::StartItemDrag(CScrollViewItem* row) {
    if (m_ItemBeingDragged.get() || !row) return;
    m_ItemBeingDragged = row;
    m_Messages.m_OnItemDragStart.SendWithArguments(std::to_string(row->m_ID));
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CScrollViewer::Start() {
    if (const engine::SceneObject* parent = m_ParentItem.get()) m_StartPosition = parent->transform().position();
    m_StoredScrollPosition = m_OffsetPosition;
}

void CScrollViewer::Update() {
    const CSwiper* swiper = m_Swiper.get();
    const CGame_Controller* controller = CGame_Controller::Instance();
    CScrollViewItem* dragged = m_ItemBeingDragged.get();
    if (!swiper || swiper->m_DragState == CSwiper::_DragState::None || !controller || controller->Touch() || !dragged)
        return;
    m_ItemBeingDragged = nullptr;
    m_Messages.m_OnItemDragRelease.SendWithArguments(std::to_string(dragged->m_ID));
}

void CScrollViewer::FixedUpdate() {
    const CGame_Controller* controller = CGame_Controller::Instance();
    if (m_SnapSettings.m_SnapBack && !(controller && controller->Touch())) SnapBack();
    if (m_HaveWeOffsetTouchArea > 0) {
        m_HaveWeOffsetTouchArea -= 1;
        if (!m_InternalCamera.get()) MakeCamera();
    }
}

// Moves the row offset 40 % of the way back to its rest position per step; a move within the
// tolerance lands on the rest position itself.
void CScrollViewer::SnapBack() {
    const bool vertical = m_ScrollDirection == enums::_DIRECTION::Vertical;
    const bool horizontal = m_ScrollDirection == enums::_DIRECTION::Horizontal;
    if (!vertical && !horizontal) return;
    const float a = vertical ? m_MaxScrollViewArea.y : m_MaxScrollViewArea.x;
    const float v = vertical ? m_ActualScrollArea.y : m_ActualScrollArea.x;
    const float s = vertical ? m_StoredScrollPosition.y : m_StoredScrollPosition.x;
    float p = vertical ? m_OffsetPosition.y : m_OffsetPosition.x;
    float next = p;
    if (vertical) {
        const float limit = std::fabs(v - a) + s;
        if (a > v && p > limit) {
            const float d = limit - p;
            next = std::fabs(d) <= m_BiasCheck ? limit : p + 0.4f * d;
        } else if (p < s || (p > s && a < v)) {
            const float d = s - p;
            next = std::fabs(d) <= m_BiasCheck ? s : p + 0.4f * d;
        }
    } else {
        const float limit = std::fabs(v - a) + std::fabs(s);
        if (a > v && std::fabs(p) > limit) {
            const float d = std::fabs(p) - limit;
            next = std::fabs(d) <= m_BiasCheck ? -limit : p + 0.4f * d;
        } else if (p > s || (p < s && a < v)) {
            const float d = s - p;
            next = std::fabs(d) <= m_BiasCheck ? s : p + 0.4f * d;
        }
    }
    if (next == p) return;
    (vertical ? m_OffsetPosition.y : m_OffsetPosition.x) = next;
    UpdateScrollViewItems();
}

void CScrollViewer::MakeCamera() {
    if (engine::Camera* given = m_CameraData.m_Camera.get()) {
        m_InternalCamera = given;
        return;
    }
    if (!m_CameraData.m_UseRenderToTexture) return;
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return;
    engine::SceneObject* holder = runtime->createObject("ScrollViewCamera", &object());
    engine::Camera* camera = holder->addComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = m_CameraData.m_OrthoSize;
    camera->depth = 2;
    camera->cullingMask = static_cast<int>(1u << (static_cast<unsigned>(m_CameraData.m_CameraLayerID) % 32u));
    camera->nearClipPlane = -500;
    camera->farClipPlane = 500;
    camera->backgroundColor = {1, 1, 1, 0};
    camera->clearBackground = false;
    m_CameraObject = holder;
    m_InternalCamera = camera;
    PlaceCamera();
}

// The rows' camera covers exactly the display area's part of the screen at the interface camera's
// scale, so rows look as the interface camera would draw them, cut at the area's edges.
void CScrollViewer::PlaceCamera() {
    engine::Camera* camera = m_InternalCamera.get();
    if (!camera || camera == m_CameraData.m_Camera.get() || !widgets::hasDrawnBounds(m_DisplayArea.get())) return;
    const Game* game = Game::Instance();
    const engine::Camera* ui = game && !game->m_2DCameraArray.empty() ? game->m_2DCameraArray.front().m_Camera.get() : nullptr;
    if (!ui || ui == camera) return;
    const engine::Bounds area = widgets::drawnBounds(m_DisplayArea.get());
    const engine::Vec3 lo = ui->worldToScreenPoint(area.min());
    const engine::Vec3 hi = ui->worldToScreenPoint(area.max());
    const float w = static_cast<float>(std::max(1, ui->pixelWidth()));
    const float h = static_cast<float>(std::max(1, ui->pixelHeight()));
    camera->rect = {lo.x / w, lo.y / h, (hi.x - lo.x) / w, (hi.y - lo.y) / h};
    camera->orthographicSize = area.extents.y;
    camera->nearClipPlane = ui->nearClipPlane;
    camera->farClipPlane = ui->farClipPlane;
    if (engine::SceneObject* holder = m_CameraObject.get())
        holder->transform().setPosition({area.center.x, area.center.y, ui->transform().position().z});
}

void CScrollViewer::LateUpdate() {
    CullRows(false);
    PlaceCamera();
}

// ---- CScrollViewDemo ----------------------------------------------------------------------------

void CScrollViewDemo::CScrollViewDemoContent::describe(engine::ClassInfo& info) {
    info.field("m_ContentName", &CScrollViewDemoContent::m_ContentName);
    info.field("m_Text", &CScrollViewDemoContent::m_Text);
}

void CScrollViewDemo::describe(engine::ClassInfo& info) {
    info.field("m_Enable", &CScrollViewDemo::m_Enable);
    info.field("m_ScrollViewer", &CScrollViewDemo::m_ScrollViewer);
    info.field("m_DemoContent", &CScrollViewDemo::m_DemoContent);
    info.field("m_AddContent", &CScrollViewDemo::m_AddContent);
}

ENGINE_RECORD_NAMED(CScrollViewDemo::CScrollViewDemoContent, "CScrollViewDemoContent")
ENGINE_COMPONENT(CScrollViewDemo, void)

void CScrollViewDemo::FixedUpdate() {
    CScrollViewer* viewer = m_ScrollViewer.get();
    if (!m_Enable || !m_AddContent || !viewer) return;
    viewer->StartToAddContent();
    for (const CScrollViewDemoContent& entry : m_DemoContent)
        if (CScrollViewItem* row = viewer->AddContentItem(0)) viewer->ModifyScrollViewText(row, entry.m_ContentName, entry.m_Text);
    viewer->UpdateScrollViewItems();
    m_AddContent = false;
}
