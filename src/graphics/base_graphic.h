#pragma once
// CBaseGraphic: the base component of everything that is drawn (sprites, bitmap text, vector
// shapes). It carries the placement settings (screen anchor, origin of the quad, offset, depth,
// scale, rotation, flip), the colour with a maximum alpha and an optional material, the owned mesh
// builder UIQuadObject, the quad modifiers and a message list sent after each update. Subclasses
// implement Generate (build the mesh) and UpdateObjectFromInspector (place it).
//
// Generate(false, true, true) is the standard call to rebuild a graphic now.
#include "core/bases.h"
#include "core/enums.h"
#include "core/messages.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "graphics/quad_modifiers.h"
#include "graphics/quad_object.h"
#include "graphics/resource_fields.h"

#include <memory>
#include <string>
#include <vector>

// Colour, material override and maximum alpha of a graphic. The mesh build clamps the colour's
// alpha to the maximum in place.
class CSpriteColourAndMaterial {
public:
    engine::Color m_Colour{1, 1, 1, 1};
    std::shared_ptr<engine::Material> m_MaterialOverride;
    float m_MaxAlpha = 1;

    static void describe(engine::ClassInfo& info);
};

class CBaseGraphic : public CBaseComponent {
public:
    // The renderer that draws the graphic's mesh. The runtime keeps a mesh on its renderer, so the
    // mesh "filter" and the renderer are the same component.
    class CComponents {
    public:
        engine::Ref<engine::MeshRenderer> m_Filter;
        engine::Ref<engine::MeshRenderer> m_Renderer;

        static void describe(engine::ClassInfo& info);
    };

    CBaseGraphic();
    static void describe(engine::ClassInfo& info);

    // ---- fields (scene data)
    enums::_ORIGIN m_Anchor = enums::_ORIGIN::WorldSpace;
    enums::_ORIGIN m_Origin = enums::_ORIGIN::Center;
    enums::_Flip m_Flip = enums::_Flip::None;
    enums::_DrawType m_DrawType = enums::_DrawType::Quads;
    bool m_LockedVertexArray = false;
    engine::Vec3 m_Offset;
    float m_Scale = 1;
    float m_Rotation = 0;  // degrees
    float m_GraphicDepth = 0;
    bool m_UseLocalPosition = false;
    bool m_PositionAsPercentage = false;
    bool m_ScaleAsPercentage = false;
    bool m_UseCalculatedPosition = false;
    bool m_UseCalculatedScale = false;
    bool m_IgnoreScale = false;
    bool m_IgnoreRotation = false;
    bool m_IgnoreZOrder = false;
    bool m_IgnoreUIScaling = false;  // no run-time effect
    bool m_UseAtlasUV = true;
    bool m_UseDynamicFlag = false;
    CComponents m_Components;
    CSpriteColourAndMaterial m_ColourAndMaterial;
    UIQuadObject m_InternalQuadData;
    std::vector<engine::Ref<CQuadModifiers>> m_Modifiers;
    MessageList m_OnUpdateMessages;

    UIQuadObject* InternalQuadData() { return &m_InternalQuadData; }
    const UIQuadObject* InternalQuadData() const { return &m_InternalQuadData; }
    engine::Vec3 OriginOffset() const { return m_OriginOffset; }

    // ---- virtual operations, in order after the enable and disable steps of CBaseBehaviour
    //      (OnEnable, OnDisable): ForceUpdate (CBaseBehaviour), PreRun (CBaseComponent), then:
    virtual void Generate(bool forceUpdate, bool updateUV, bool stripColourData);
    virtual void UpdateObjectFromInspector(bool checkforresource);

    // ---- colour and material
    // Sets the maximum and the colour alpha, then rewrites every vertex colour.
    void ModifyColourAndAlpha(float alpha, float maxAlpha);
    // Colour alpha = value and the quad object marked dirty; the mesh changes at the next rebuild.
    void SetAlpha(float alpha);
    // Message target: the text as a decimal number ("." separator); other text fails the send.
    void SetAlpha(std::string arguments);
    void SetMaxAlpha(float alpha);
    // alpha -1 keeps the colour's own alpha.
    void SetColour(engine::Color colour, float alpha);
    void SetMaterial(std::shared_ptr<engine::Material> material);
    // Empties the quad list and drops the mesh arrays.
    void DeleteObject();
    // Message target: exactly "show" activates the object, exactly "hide" deactivates it.
    void Show(std::string arguments);
    // Generate(false, true, true) then UpdateObjectFromInspector(true) on every graphic of the scene.
    static void RegenerateAll();

    // ---- placement
    // The offset of the quad's origin (m_Origin) from its centre, written into m_OriginOffset and
    // into every quad's m_Offset.
    void CalculateAnchorPosition();
    // Places the transform from the anchor (vector shapes; sprites and texts place themselves).
    void UpdatePositionViaAnchor();

protected:
    engine::Vec3 m_OriginOffset;

private:
    // Parent and WorldSpace placement: where the object stood before the offsets were added, and
    // where they put it.
    bool m_HasAnchorBase = false;
    engine::Vec3 m_AnchorBase;
    engine::Vec3 m_AnchorPlaced;
};

// Markers between the base and the sprite and text classes.
class CSpriteNode : public CBaseGraphic {
public:
    static void describe(engine::ClassInfo&) {}
};

class CBitmapFontNode : public CBaseGraphic {
public:
    static void describe(engine::ClassInfo&) {}
};
