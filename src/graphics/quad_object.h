#pragma once
// UIQuadObject: the CPU-side mesh builder every visible graphic owns. It keeps a list of quads
// (CSingleQuadData: four local corners and four texture coordinates, or three of each for
// triangles), computes nine-slice geometry, rotation, texture padding and the screen-anchor table,
// and turns the list into the vertex, texture-coordinate, colour and index arrays of the mesh on
// the graphic's renderer.
//
// Conventions (world units of the 2D camera, y up): a quad's corners are stored top-right,
// top-left, bottom-left, bottom-right and enter the mesh as top-left, top-right, bottom-right,
// bottom-left with the triangles (0, 1, 3) and (1, 2, 3). A texture rectangle (x, y, z, w) is
// left u, bottom v, right u, top v.
//
// QuadUtil holds the quad helpers the sprites and texts share: the default material, applying an
// atlas image to a quad, the trim scan of the atlas tool and the image step of sprite generation.
#include "core/enums.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <vector>

class CBaseGraphic;
class CSprite;
namespace engine {
class MeshRenderer;
}
namespace Pellux {
class CImageData;
}

// One quad (or triangle) of a graphic.
class CSingleQuadData {
public:
    bool m_Enabled = true;
    float m_QuadScale = 1;
    float m_Rotation = 0;
    engine::Vec3 m_Offset;  // added to every vertex of the quad
    std::vector<engine::Vec3> m_SingleVerts;
    std::vector<engine::Vec2> m_SingleUVs;

    // A quad: four corners and four texture coordinates.
    CSingleQuadData();
    // Quads: four of each; Tris: three of each; any other value: no arrays.
    explicit CSingleQuadData(enums::_DrawType type);

    static void describe(engine::ClassInfo& info);
};

// The atlas tool's record of one source image and its trim.
class CGraphicInfo {
public:
    std::string m_Filename;
    std::string m_FullFilename;
    bool m_Rotated = false;
    bool m_IsLoaded = false;
    engine::Vec2 m_OriginalSize;
    engine::Vec2 m_TrimmedSize;
    engine::Vec4 m_TrimBoundaries;  // min x, min y, max x, max y in pixels, rows from the bottom
    engine::Vec2 m_PositionOnSheet;
    std::shared_ptr<engine::Texture> m_Texture;
    float m_TotalSize = 0;  // trimmed width x trimmed height

    // Without a texture nothing happens; otherwise scans the texture's trim and takes the file name
    // after the last backslash of the full name.
    void GetTrimValues();
};

class UIQuadObject {
public:
    UIQuadObject() = default;
    explicit UIQuadObject(CBaseGraphic* owner) : m_BaseGraphic(owner) {}
    // Owned by one graphic; a copy would point at the wrong owner.
    UIQuadObject(const UIQuadObject&) = delete;
    UIQuadObject& operator=(const UIQuadObject&) = delete;

    static void describe(engine::ClassInfo& info);

    // ---- fields (the saved ones are registered for scene data)
    engine::Ref<engine::SceneObject> m_SceneObject;  // its renderer receives the mesh
    CBaseGraphic* m_BaseGraphic = nullptr;           // the owning graphic
    // The mesh arrays; "none" is an empty array.
    std::vector<engine::Vec3> m_Vertices;
    std::vector<engine::Vec2> m_UV;
    std::vector<engine::Color> m_Colours;
    std::vector<int> m_Indices;
    bool m_ColourOverride = false;
    float m_Sin = 0;
    float m_Cos = 0;
    engine::Vec3 m_BlankVector;
    engine::Vec3 m_QuadPos;
    engine::Vec3 m_TempPos;
    engine::Vec3 m_ScrOffset;
    std::vector<engine::Color> m_ColourOverrideArray;  // one colour per enabled quad
    bool m_Dirty = true;
    bool m_UpdateUV = true;
    // Texture inset: x added to left u, y added to bottom v, z taken from right u, w from top v.
    engine::Vec4 m_UVPadding;
    engine::Vec3 m_Position;  // working value of the corner pass; its z is every corner's z
    float m_GlobalScale = 1;
    engine::Vec2 m_RenderedSize{32, 32};
    bool m_AllowScreenPositionCalculation = true;
    float m_RotationOffset = 0;
    float m_SliceCornerSize = 0;  // above 0 the quad list holds the nine slices
    bool m_ScaleAsPercetage = false;
    std::shared_ptr<Pellux::CImageData> m_AtlasData;  // shared with the atlas registry
    bool m_UseActualScreenSize = false;
    std::vector<CSingleQuadData> m_Quads;
    std::vector<engine::Vec3> m_SlicedPositions;  // 36 corners of the nine slices
    std::vector<engine::Vec4> m_UVSlices;         // 9 texture rectangles of the nine slices
    int m_TempQuad = -1;                          // index of the quad being processed

    // ---- quad list
    // A different count clears the list and adds `count` quads; the same count keeps everything.
    void AddQuads(int count);
    void AddTris(int count);
    void AppendTris(int count);
    // Makes the list hold exactly one quad (a single existing quad is kept as it is).
    void AddQuadData();
    void ClearQuads() { m_Quads.clear(); }
    // Drop the mesh arrays.
    void Destroy();
    void Clear();

    // ---- per quad (id = index in m_Quads)
    void SetQuadPosition(int id, engine::Vec3 offset);
    void SetQuadSize(int id, float width, float height);
    // Letters: the text layout passes half the glyph height.
    void SetQuadSizeLetter(int id, float width, float height);
    // Coordinates 0 (left, bottom), 1 (right, bottom), 2 (right, top), 3 (left, top). An invalid id
    // is ignored. Per quad only: the atlas image record shared by other quads is left as it is.
    void SetUV(int id, double left, double top, double right, double bottom);
    void EnableColourOverride(bool value, int amount);
    void UpdateQuadColour(int id, engine::Color colour);

    // ---- triangles
    void ResetTriData();
    void SetTriData(int quadId, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
    void CalculateTriUVs(engine::Vec2 maxBounds);
    void RebuildUsingTris(CBaseGraphic* baseGraphic);

    // ---- building
    // Corners and texture coordinates of every enabled quad, then Rebuild(false).
    void CalcQuadArrays(bool updateUV, float sliceCornerSize);
    // Sets the dirty flag to `dirty`, then CalcQuadArrays(updateUV, m_SliceCornerSize); with
    // `dirty` false the mesh is not rebuilt by this call.
    void RebuildMesh(bool updateUV, bool dirty);
    // Builds and uploads the mesh arrays (draw type Quads, only when dirty).
    void Rebuild(bool overrideAlpha);
    // The screen-anchor position of the owning graphic's anchor.
    void CalcAnchorPosition(engine::Vec3& position, engine::Vec3 offset, engine::Vec3 objectPosition);
    void CalculateSlicedPositions(float cornerSize);
    void CalculateUVSlices(float cornerSize);
    // Turns `point` about the origin; see the cached sine and cosine.
    void MoveAroundPointWithAngle(engine::Vec3& result, engine::Vec3 point, float angle, bool perQuad);

    // ---- properties
    bool Dirty() const { return m_Dirty; }
    void Dirty(bool dirty) { m_Dirty = dirty; }
    float GlobalScale() const { return m_GlobalScale; }
    // Stores the value, marks dirty and sets the rendered size to the atlas image's trimmed size x value.
    void GlobalScale(float value);
    bool AllowScreenPositionCalculation() const { return m_AllowScreenPositionCalculation; }
    void AllowScreenPositionCalculation(bool allow) { m_AllowScreenPositionCalculation = allow; }

    // ---- colour and visibility
    void SetAlpha(float alpha);
    void SetColour(engine::Color colour);
    void ModifyColourAndAlpha(float maxAlpha);
    void Show();
    void Hide();

    // ---- hit tests (x and y of the renderer bounds)
    bool IsClickWithinArea(engine::Vec3 point) const;
    bool IsClickWithinArea(engine::Vec3 point, engine::Vec2 padding) const;

    // ---- components
    // Finds or adds the renderer on m_SceneObject, gives it a fresh empty mesh and drops the mesh
    // arrays unless the graphic locks them.
    void GetComponents();
    void RemoveComponents();

private:
    engine::MeshRenderer* renderer() const;
    void uploadMesh();
};

// The quad helpers of sprites and texts.
struct QuadUtil {
    // A new material for the unlit, vertex-coloured, alpha-blended shader (the only one this
    // renderer has, so a default shader named by Game changes nothing). The flag has no effect.
    static std::shared_ptr<engine::Material> UIMaterial(bool isNew);
    // When the registry knows `resource` (exact name): the image's texture rectangle on quad 0,
    // rendered size = trimmed size (swapped for a rotation of 90), RebuildMesh(true, false).
    static void UpdateQuadWithNewResource(UIQuadObject& quad, const std::string& resource);
    static void ScanForTrimValues(CGraphicInfo& graphicInfo);
    // The image step of sprite generation (only the name and the initial angle are consulted).
    static bool BuildQuad(CSprite* sprite, UIQuadObject& quad, const std::string& textureName, float zOverride,
                          engine::Vec3 position, enums::_ORIGIN origin, float initialAngle);
};
