#include "widgets/grid_layout.h"

#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/swiper.h"
#include "widgets/widget_helpers.h"

#include <cmath>
#include <stdexcept>

// ---- CGridLayout --------------------------------------------------------------------------------

void CGridLayout::CDataItem::describe(engine::ClassInfo& info) {
    info.field("m_Id", &CDataItem::m_Id);
    info.field("m_Type", &CDataItem::m_Type);
    info.field("m_Name", &CDataItem::m_Name);
    info.field("m_Object", &CDataItem::m_Object);
}

void CGridLayout::describe(engine::ClassInfo& info) {
    using G = CGridLayout;
    info.field("m_ItemOffset", &G::m_ItemOffset);
    info.field("m_SelectionType", &G::m_SelectionType);
    info.field("m_Prefab", &G::m_Prefab);
    info.field("m_ItemParent", &G::m_ItemParent);
    info.field("m_RenderArea", &G::m_RenderArea);
    info.field("m_Swiper", &G::m_Swiper);
    info.field("m_ItemClickList", &G::m_ItemClickList);
    info.field("m_IsScrollable", &G::m_IsScrollable);
    info.field("m_ConstantCheckInEditor", &G::m_ConstantCheckInEditor);
    info.field("m_Offsets", &G::m_Offsets);
    info.field("m_IconOffset", &G::m_IconOffset);
    info.field("m_ActualRenderSize", &G::m_ActualRenderSize);
    info.field("m_ActualObjects", &G::m_ActualObjects);
    info.field("m_SelectedItems", &G::m_SelectedItems);
    info.field("m_InternalRenderAreaRect", &G::m_InternalRenderAreaRect);
    info.target("ClearItems", &G::ClearItems);
    info.target("UpdateGrid", &G::UpdateGrid);
    info.target("AddItem", &G::AddItemTarget);
    info.target("CheckItemsOutsideBounds", &G::CheckItemsOutsideBounds);
}

ENGINE_RECORD_NAMED(CGridLayout::CDataItem, "CGridLayout.CDataItem")
ENGINE_COMPONENT(CGridLayout, void)

engine::SceneObject* CGridLayout::ItemParent() {
    engine::SceneObject* parent = m_ItemParent.get();
    return parent ? parent : &object();
}

void CGridLayout::ClearItems() {
    m_ActualObjects.clear();
    engine::SceneObject* parent = ItemParent();
    engine::Runtime* runtime = engine::Runtime::current();
    // The old items go now: switched off at once, freed at the end of the frame.
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        engine::SceneObject* child = parent->child(i);
        child->setActive(false);
        if (runtime) runtime->destroy(child);
    }
    if (const CSprite* area = m_RenderArea.get()) {
        const engine::Vec3 at = area->transform().localPosition();
        m_ItemOffset = {at.x, at.y};
        const engine::Vec3 size = widgets::drawnBounds(area).size();
        m_ActualRenderSize = {size.x, size.y};
    }
    if (CGenericClickList* list = m_ItemClickList.get()) list->Clear();
}

void CGridLayout::Place(CBaseGridItem& item) {
    const engine::Vec3 grid = transform().localPosition();
    item.transform().setLocalPosition({m_ItemOffset.x + m_IconOffset.x - grid.x, m_ItemOffset.y + m_IconOffset.y - grid.y, -grid.z});
    // A full row wraps to x 0, not to the area's own x.
    m_ItemOffset.x += m_Offsets.x;
    if (m_Offsets.x + m_ItemOffset.x >= m_ActualRenderSize.x) {
        m_ItemOffset.x = 0;
        m_ItemOffset.y -= m_Offsets.y;
    }
}

CBaseGridItem* CGridLayout::AddItem() {
    engine::SceneObject* prefab = m_Prefab.get();
    const CSprite* area = m_RenderArea.get();
    engine::Runtime* runtime = engine::Runtime::current();
    if (!prefab || !area || !runtime) throw std::runtime_error("the grid has no item template or render area");
    engine::SceneObject* clone = runtime->instantiate(*prefab);
    clone->setName("item_" + std::to_string(m_ActualObjects.size()));
    clone->setParent(ItemParent(), false);
    CBaseGridItem* item = clone->getComponent<CBaseGridItem>();
    if (!item) throw std::runtime_error("the grid's item template has no CBaseGridItem");
    Place(*item);
    item->m_GridLayoutComp = this;
    clone->setActive(true);
    m_ActualObjects.emplace_back(item);

    const engine::Bounds bounds = widgets::drawnBounds(area);
    const engine::Vec3 lo = bounds.min(), size = bounds.size();
    m_InternalRenderAreaRect = {lo.x, lo.y, size.x, size.y + m_Offsets.y};

    if (CSwiper* swiper = m_Swiper.get()) {
        const float d = std::fabs(clone->transform().localPosition().y);
        const float height = m_ActualRenderSize.y;
        if (d >= height + m_Offsets.y) swiper->SetMaxLimits(0, d + m_Offsets.y - height, 0);
    }
    CheckItemsOutsideBounds();
    return item;
}

void CGridLayout::UpdateGrid() {
    if (const CSprite* area = m_RenderArea.get()) {
        const engine::Vec3 at = area->transform().localPosition();
        m_ItemOffset = {at.x, at.y};
    }
    for (const auto& ref : m_ActualObjects)
        if (CBaseGridItem* item = ref.get()) Place(*item);
}

void CGridLayout::CheckItemsOutsideBounds() {
    const engine::Rect& r = m_InternalRenderAreaRect;
    for (const auto& ref : m_ActualObjects) {
        CBaseGridItem* item = ref.get();
        if (!item) continue;
        const engine::Vec3 p = item->transform().position();
        const bool inside = p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
        item->object().setActive(inside);
    }
}

void CGridLayout::AddItemToClickList(engine::SceneObject* target) {
    if (CGenericClickList* list = m_ItemClickList.get()) list->Add(target);
}

void CGridLayout::LateUpdate() { CheckItemsOutsideBounds(); }

CGridLayout::CDataItem* CGridLayout::Find(const CBaseGridItem* gridItem) {
    for (CDataItem& record : m_SelectedItems) {
        const CBaseGraphic* graphic = record.m_Object.get();
        if (graphic && gridItem && &graphic->object() == &gridItem->object()) return &record;
    }
    return nullptr;
}

// ---- CBaseGridItem ------------------------------------------------------------------------------

void CBaseGridItem::describe(engine::ClassInfo& info) {
    info.field("m_Items", &CBaseGridItem::m_Items);
    info.field("m_GridLayoutComp", &CBaseGridItem::m_GridLayoutComp);
    // The argument is not read: any reaches it, a sprite button's own object included.
    info.target("Clicked", &CBaseGridItem::ClickedTarget);
}

ENGINE_COMPONENT(CBaseGridItem, void)

engine::SceneObject* CBaseGridItem::Find(const std::string& name) const {
    for (const CGridLayout::CDataItem& slot : m_Items)
        if (slot.m_Name == name) return slot.m_Object.get() ? &slot.m_Object.get()->object() : nullptr;
    return nullptr;
}

void CBaseGridItem::SetGraphic(const std::string& name, const std::string& resource) {
    const std::string lower = Util::ToLower(name);
    for (const CGridLayout::CDataItem& slot : m_Items)
        if (slot.m_Type == CGridLayout::_Type::Graphic && slot.m_Name == lower)
            if (auto* sprite = dynamic_cast<CSprite*>(slot.m_Object.get())) sprite->UpdateResource(resource);
}

void CBaseGridItem::SetText(const std::string& name, const std::string& text) {
    const std::string lower = Util::ToLower(name);
    for (const CGridLayout::CDataItem& slot : m_Items)
        if (slot.m_Type == CGridLayout::_Type::Font && slot.m_Name == lower)
            if (auto* font = dynamic_cast<CBaseBitmapFont*>(slot.m_Object.get())) font->SetText(text, false);
}

void CBaseGridItem::Clicked(std::string) { Select(); }
