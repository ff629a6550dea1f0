#pragma once
// The scroll list view: CScrollViewer clones rows from template objects, lays them out one after
// another (vertically or horizontally) and hands the scroll range to a drag scroller that moves
// them. Each row is a CScrollViewItem with named slots (texts, graphics, other objects) that code
// fills by slot name. Clicking a row collapses it, hiding every row after it; a named slot can
// serve as the selection mark; clicks and drags of rows are reported through message records.
//
// The rows are drawn by a camera of the viewer's own that sees only the rows' layer and draws into
// the display area's part of the screen, so a row half out of the view is cut at its edge.
// CScrollViewDemo fills a viewer with a few named rows.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSprite;
class CScrollViewer;
namespace engine {
class Texture;
}

class CScrollViewItem : public engine::Behaviour {
public:
    enum class _Type { Graphic = 0, Font = 1, Data = 2 };

    // One named slot of a row; names are written in lower case.
    struct CDataItem {
        _Type m_Type = _Type::Graphic;
        std::string m_Name;
        engine::Ref<engine::SceneObject> m_Object;

        static void describe(engine::ClassInfo& info);
    };

    int m_ID = -1;  // template id among the templates; the row id once cloned
    engine::Vec3 m_Size;  // x width, y height
    bool m_Expanded = true;  // false: the row ends the visible list
    bool m_Visible = true;
    bool m_Draggable = false;
    engine::Ref<CScrollViewer> m_ScrollViewer;
    std::vector<CDataItem> m_Items;
    engine::Ref<engine::SceneObject> m_ActualObject;

    static void describe(engine::ClassInfo& info);

    // Renames the player shown in a row; set by the game services once they run. Without it
    // EditName does nothing.
    static std::function<void(CScrollViewItem& row)> s_UpdateUserName;

    // Message targets.
    void Clicked(std::string text);  // collapses or expands the row and reports the click
    void StartDrag(std::string text);
    void EditName();
    void ModifyItemText(const std::string& name, const std::string& text);

private:
    void ClickedTarget() { Clicked(""); }
    void StartDragTarget() { StartDrag(""); }
};

class CScrollViewer : public engine::Behaviour {
public:
    enum class _SelectionType { None = 0, Single = 1, Multi = 2 };

    // The viewer's own snap-back of its row offset.
    struct CSnap {
        bool m_SnapBack = true;
        float m_SnapSize = 0;  // not applied

        static void describe(engine::ClassInfo& info);
    };

    // The rows' camera: it sees the layer m_CameraLayerID only. m_Camera (scene data) is used when
    // set; otherwise, with m_UseRenderToTexture, the viewer makes one.
    struct CScrollViewCameraData {
        bool m_UseRenderToTexture = true;
        int m_CameraLayerID = 25;
        float m_OrthoSize = 512;  // replaced by the display area's half height when drawn to the screen
        engine::Ref<engine::Camera> m_Camera;

        static void describe(engine::ClassInfo& info);
    };

    struct CMessages {
        ComponentMessenger::MessageData m_OnItemClicked;      // argument: "id,previous id"
        ComponentMessenger::MessageData m_OnItemDragStart;    // argument: the row id
        ComponentMessenger::MessageData m_OnItemDragRelease;  // argument: the row id
        MessageList m_OnItemsUpdates;  // after each layout
        MessageList m_OnScrollViewHideMessages;
        MessageList m_OnItemSelectedMessages;
        MessageList m_OnItemDeSelectedMessages;

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo& info);

    // ---- fields
    engine::Ref<engine::SceneObject> m_ParentItem;
    engine::Ref<CSprite> m_DisplayArea;
    engine::Ref<class CSwiper> m_Swiper;
    enums::_DIRECTION m_ScrollDirection = enums::_DIRECTION::Vertical;
    _SelectionType m_SelectionType = _SelectionType::None;
    bool m_AnchorToTop = true;
    int m_MaxColumns = 2;  // the layout uses one column
    engine::Ref<CScrollViewItem> m_LastClickedItem;
    engine::Ref<CScrollViewItem> m_ItemBeingDragged;
    engine::Vec2 m_ActualScrollArea;
    engine::Vec2 m_MaxScrollViewArea;
    engine::Vec3 m_OffsetPosition;
    CSnap m_SnapSettings;
    CScrollViewCameraData m_CameraData;
    std::vector<engine::Ref<CScrollViewItem>> m_ContentTypes;  // row templates
    std::vector<engine::Ref<CScrollViewItem>> m_Items;         // the rows in display order
    CMessages m_Messages;
    engine::Vec3 m_StartPosition;
    engine::Vec3 m_CurrentPosition;
    engine::Vec3 m_StoredScrollPosition;
    engine::Bounds m_DisplayBounds;
    std::vector<float> m_VariableItemSizes;  // per-row widths of a horizontal list
    int m_InternalColumnCount = 0;
    int m_HaveWeOffsetTouchArea = 5;
    engine::Ref<engine::Camera> m_InternalCamera;
    int m_AssetID = 0;
    float m_BiasCheck = 0.05f;

    int ItemCount() const { return static_cast<int>(m_Items.size()); }
    std::vector<float>& VariableItemSizes() { return m_VariableItemSizes; }

    // ---- rows
    void StartToAddContent();
    // Clones the first template with that id; null when there is none.
    CScrollViewItem* AddContentItem(int id);
    // Rows are never inserted in the middle: always null.
    CScrollViewItem* InsertAfter(CScrollViewItem* row);
    void UpdateScrollViewItems();
    void ClearAssetObjects();
    void RemoveListViewItem(const std::string& name, const std::string& value);
    CScrollViewItem* GetItemViaID(int id) const;
    CScrollViewItem* GetContentItem(const std::string& itemname, const std::string& text) const;

    // ---- slots (names are compared lower-cased)
    void ModifyScrollViewText(CScrollViewItem* row, const std::string& name, const std::string& text);
    void ModifyScrollViewText(CScrollViewItem* row, const std::string& name, const std::string& text, float& pixelWidth);
    void EnableObjectWithinScrollViewItem(CScrollViewItem* row, const std::string& name, bool value);
    std::string GetValueFromText(CScrollViewItem* row, const std::string& name) const;
    CSprite* GetScrollViewGraphic(CScrollViewItem* row, const std::string& name) const;
    void ModifyScrollViewGraphic(CScrollViewItem* row, const std::string& name, const std::string& resource);
    void ModifyScrollViewGraphicUsingUniqueTexture(CScrollViewItem* row, const std::string& name,
                                                   std::shared_ptr<engine::Texture> texture);
    void ModifyScrollViewGraphicUsingTexture(CScrollViewItem* row, const std::string& name,
                                             std::shared_ptr<engine::Texture> texture);
    engine::SceneObject* GetObjectViaName(CScrollViewItem* row, const std::string& name) const;

    // ---- selection
    void SelectScrollViewItem(CScrollViewItem* row, const std::string& name, bool value);
    void DeselectAllScrollViewItems(const std::string& name);
    void GetSelectedItems(std::vector<CScrollViewItem*>& list, const std::string& name) const;
    int GetSelectedId(const std::string& name) const;

    // ---- clicks and drags
    // The click message, passed on to the rows in view (each row object and everything under it),
    // so rows scrolled out of the display take no touches.
    void ProcessGenericClicks(bool doubleClicked);
    void SetLastClickItem(CScrollViewItem* row);
    void StartItemDrag(CScrollViewItem* row);

    // ---- lifecycle
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void SnapBack();
    void MakeCamera();
    void PlaceCamera();
    void CullRows(bool everyRow);

    // The rows the last layout showed, in order along the list. Of those only the ones near the
    // display (the window [m_WindowBegin, m_WindowEnd)) are kept switched on, so a long list costs
    // what its visible part costs.
    struct LaidRow {
        std::size_t index;   // into m_Items
        engine::Vec3 local;  // the row's place under the parent
    };
    std::vector<LaidRow> m_Laid;
    float m_LaidMaxSize = 0;
    std::size_t m_WindowBegin = 0, m_WindowEnd = 0;
    engine::Ref<engine::SceneObject> m_CameraObject;
};

// Fills a viewer once with rows from its first template, one per entry.
class CScrollViewDemo : public engine::Behaviour {
public:
    struct CScrollViewDemoContent {
        std::string m_ContentName;  // the slot
        std::string m_Text;

        static void describe(engine::ClassInfo& info);
    };

    bool m_Enable = true;
    engine::Ref<CScrollViewer> m_ScrollViewer;
    std::vector<CScrollViewDemoContent> m_DemoContent;
    bool m_AddContent = true;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;
};

ENGINE_ENUM(CScrollViewItem::_Type, {"Graphic", 0}, {"Font", 1}, {"Data", 2})
ENGINE_ENUM(CScrollViewer::_SelectionType, {"None", 0}, {"Single", 1}, {"Multi", 2})
