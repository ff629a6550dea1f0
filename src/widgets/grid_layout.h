#pragma once
// The grid layout: CGridLayout fills a rectangular render area with copies of an item template, row
// by row, hides the items outside the area every frame and raises a drag scroller's vertical limit
// as the grid grows taller than the area. Each item is a CBaseGridItem with named slots that code
// fills with images and texts; subclasses decide what selecting an item does.
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseGraphic;
class CBaseGridItem;
class CGenericClickList;
class CSprite;
class CSwiper;

class CGridLayout : public engine::Behaviour {
public:
    enum class _SelectionType { Single = 0, SingleClickToDeselect = 1, Multi = 2 };
    enum class _Type { Graphic = 0, Font = 1, Data = 2, Object = 3 };

    // One named slot of an item.
    struct CDataItem {
        int m_Id = -1;
        _Type m_Type = _Type::Graphic;
        std::string m_Name;
        engine::Ref<CBaseGraphic> m_Object;

        static void describe(engine::ClassInfo& info);
    };

    engine::Vec2 m_ItemOffset;  // the placement cursor, local
    _SelectionType m_SelectionType = _SelectionType::Single;
    engine::Ref<engine::SceneObject> m_Prefab;
    engine::Ref<engine::SceneObject> m_ItemParent;  // none: the grid's own object
    engine::Ref<CSprite> m_RenderArea;
    engine::Ref<CSwiper> m_Swiper;
    engine::Ref<CGenericClickList> m_ItemClickList;
    bool m_IsScrollable = false;
    bool m_ConstantCheckInEditor = false;
    engine::Vec2 m_Offsets{100, 100};  // the cell step
    engine::Vec2 m_IconOffset;
    engine::Vec2 m_ActualRenderSize;
    std::vector<engine::Ref<CBaseGridItem>> m_ActualObjects;
    std::vector<CDataItem> m_SelectedItems;
    engine::Rect m_InternalRenderAreaRect;  // world: x min, y min, width, height

    static void describe(engine::ClassInfo& info);

    void ClearItems();
    // Adds one item from the template; fails (throws) without a template or render area.
    CBaseGridItem* AddItem();
    void UpdateGrid();
    void CheckItemsOutsideBounds();
    void AddItemToClickList(engine::SceneObject* object);
    virtual void ItemClicked(CBaseGridItem*) {}

    void LateUpdate() override;

protected:
    CDataItem* Find(const CBaseGridItem* gridItem);

private:
    void AddItemTarget() { AddItem(); }
    engine::SceneObject* ItemParent();
    void Place(CBaseGridItem& item);
};

class CBaseGridItem : public engine::Behaviour {
public:
    std::vector<CGridLayout::CDataItem> m_Items;
    engine::Ref<CGridLayout> m_GridLayoutComp;

    static void describe(engine::ClassInfo& info);

    // The object of the first slot named exactly `name`.
    engine::SceneObject* Find(const std::string& name) const;
    // Every slot of that (lower-cased) name and kind.
    void SetGraphic(const std::string& name, const std::string& resource);
    void SetText(const std::string& name, const std::string& text);

    virtual void Clicked(std::string text);
    virtual void Select() {}

private:
    void ClickedTarget() { Clicked(""); }
};

ENGINE_ENUM(CGridLayout::_SelectionType, {"Single", 0}, {"SingleClickToDeselect", 1}, {"Multi", 2})
ENGINE_ENUM(CGridLayout::_Type, {"Graphic", 0}, {"Font", 1}, {"Data", 2}, {"Object", 3})
