#pragma once
// MetaballRenderer: the animated background of the "Metaballs" theme. A few round blobs drift
// inside a rectangle and bounce off its sides; each frame their combined field (the sum of
// radius^2 / distance^2) is sampled on a regular grid, and marching squares with linear edge
// interpolation turn the region where it reaches 1 into triangles, so blobs merge smoothly as they
// meet. The triangles go into the mesh of the object's renderer, drawn in its material's colour.
//
// Every buffer is allocated once at set-up; a frame overwrites them and hands the used part to the
// mesh, whose storage keeps its size from then on.
//
// MetaballDefs holds the sixteen marching-squares cases: per case, points in the cell's local
// square [-1, 1] x [-1, 1] with the edge each lies on in z, and triangles as point indices.
#include "core/game.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"

#include <array>
#include <memory>
#include <vector>

struct MetaballDefs {
    // Edge codes: 0 top edge C-D (x interpolated), 1 right edge B-D (y), 2 bottom edge A-B (x),
    // 3 left edge A-C (y); corners carry -1. Corners: A (-1, -1) the sample, B (1, -1) its right
    // neighbour, C (-1, 1) the one above, D (1, 1) above right.
    static const std::array<std::vector<engine::Vec3>, 16> pointLookupTable;
    static const std::array<std::vector<int>, 16> triangleLookupTable;
    static constexpr int kMaxVerticesPerCell = 9;  // three triangles of their own vertices
};

class MetaballRenderer : public engine::Behaviour {
public:
    struct Metaball {
        engine::Vec3 m_Position;
        engine::Vec3 m_Velocity;  // z 0
        float radius = 0;
    };
    struct GridSample {
        engine::Vec3 m_Position;  // z 0
        float sample = 0;         // the field value
        int iB = 0, iC = 0, iD = 0;  // right, above, above-right; a border sample uses its own index
    };

    int m_NumberOfBlobs = 6;  // taken from m_BlobRadius on the first frame
    float m_GridResolution = 27;  // columns across the rectangle (whole part used)
    std::vector<float> m_BlobRadius;
    engine::Ref<Game> m_GameComp;  // screen size; the running Game when not set
    engine::Vec4 m_Bounds{-1.4f, 0, 0, 0};  // x the left edge; y, z, w recomputed at set-up
    std::shared_ptr<engine::Material> m_Material;  // what the renderer draws with (its colour tints)

    static void describe(engine::ClassInfo& info);

    void Update() override;

    void Setup();
    // The field at the sample's position.
    float SampleFunction(const GridSample& sample) const;
    // Moves an edge point of a cell to where the field crosses 1 along its edge.
    static void SmoothFunction(engine::Vec3& point, float sA, float sB, float sC, float sD);
    // The marching-squares case of four field values in the order A, B, D, C.
    static int IndexFunction(float b0, float b1, float b2, float b3);
    // One frame: move the blobs by `dt` seconds, sample the field, rebuild the mesh.
    void Step(float dt);

    // ---- read by tests and the benchmark
    bool Initialised() const { return m_Initialised; }
    int Columns() const { return m_Columns; }
    int Rows() const { return m_Rows; }
    float Spacing() const { return 2 * _gridSize; }
    const std::vector<Metaball>& Blobs() const { return _metaballs; }
    std::vector<Metaball>& Blobs() { return _metaballs; }
    const std::vector<GridSample>& Grid() const { return _grid; }
    std::size_t VertexCapacity() const { return _vertices.size(); }
    int VertexCount() const { return m_VertexCount; }

private:
    engine::MeshRenderer* renderer();

    std::vector<Metaball> _metaballs;
    std::vector<GridSample> _grid;
    float _gridSize = 0;
    std::vector<engine::Vec3> _vertices;
    std::vector<std::uint32_t> _triangles;
    bool m_Initialised = false;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_VertexCount = 0;
    bool m_ReportedOverflow = false;
};
