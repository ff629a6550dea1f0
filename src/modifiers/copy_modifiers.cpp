#include "modifiers/copy_modifiers.h"

#include "core/util.h"
#include "engine/random.h"
#include "graphics/atlas_manager.h"
#include "graphics/sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Both placement helpers treat positions closer than this as the same.
bool samePosition(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    constexpr float kEpsilon = 0.00001f;
    return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
}

float distance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Puts the shared generator back as it was on every way out of the seeded run.
class SharedRandomRestore {
public:
    SharedRandomRestore() : state_(engine::Random::shared().state()) {}
    ~SharedRandomRestore() { engine::Random::shared().setState(state_); }
    SharedRandomRestore(const SharedRandomRestore&) = delete;
    SharedRandomRestore& operator=(const SharedRandomRestore&) = delete;

private:
    engine::Random::State state_;
};

}  // namespace

// ---- CArray -------------------------------------------------------------------------------------

void CArray::CQuad::describe(engine::ClassInfo& info) {
    info.field("m_Position", &CQuad::m_Position);
    info.field("m_Rotation", &CQuad::m_Rotation);
    info.field("m_UV", &CQuad::m_UV);
}

void CArray::describe(engine::ClassInfo& info) {
    info.field("m_DuplicatePositionsAllowed", &CArray::m_DuplicatePositionsAllowed);
    info.field("m_Total", &CArray::m_Total);
    info.field("m_Array", &CArray::m_Array);
}

ENGINE_RECORD_NAMED(CArray::CQuad, "CArray.CQuad")
ENGINE_COMPONENT(CArray, CQuadModifiers)

void CArray::Process(CSprite* spriteComp) {
    if (!UpdateCheck()) return;
    m_QuadData.clear();
    Rebuild(spriteComp);
}

void CArray::Rebuild(CSprite* spriteComp) {
    for (const CQuad& entry : m_Array) {
        CQuadData data;
        data.m_Position = entry.m_Position;
        data.m_Rotation = entry.m_Rotation;
        data.m_UV = entry.m_UV;
        data.m_Scale = 1;
        m_QuadData.push_back(data);
    }
    GiveQuads(spriteComp, static_cast<int>(m_QuadData.size()));
    m_Total = Size();
}

int CArray::find(engine::Vec3 position) const {
    for (std::size_t i = 0; i < m_Array.size(); ++i)
        if (samePosition(m_Array[i].m_Position, position)) return static_cast<int>(i);
    return -1;
}

void CArray::AddQuad(engine::Vec3 position, float rotation, engine::Vec4 uv) {
    if (m_DuplicatePositionsAllowed || find(position) < 0) m_Array.push_back({position, rotation, uv});
    m_Total = Size();
}

void CArray::DeleteQuad(engine::Vec3 position) {
    const int at = find(position);
    if (at < 0) return;
    m_Array.erase(m_Array.begin() + at);
    if (static_cast<std::size_t>(at) < m_QuadData.size()) m_QuadData.erase(m_QuadData.begin() + at);
}

bool CArray::IsMouseCloseToCoords(engine::Vec3 point, int radius, engine::Vec3& position) const {
    position = {};
    const std::size_t count = std::min(m_QuadData.size(), static_cast<std::size_t>(std::max(m_Total, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        if (distance(m_QuadData[i].m_Position, point) <= static_cast<float>(radius)) {
            position = m_QuadData[i].m_Position;
            return true;
        }
    }
    return false;
}

// ---- CScatter -----------------------------------------------------------------------------------

void CScatter::describe(engine::ClassInfo& info) {
    info.field("m_Seed", &CScatter::m_Seed);
    info.field("m_Amount", &CScatter::m_Amount);
    info.field("m_Radius", &CScatter::m_Radius);
    info.field("m_MinMaxScale", &CScatter::m_MinMaxScale);
    info.field("m_SizeOfArea", &CScatter::m_SizeOfArea);
    info.field("m_AllowOverlap", &CScatter::m_AllowOverlap);
    info.field("m_RandomRotation", &CScatter::m_RandomRotation);
}

ENGINE_COMPONENT(CScatter, CQuadModifiers)

bool CScatter::CreateItemAllowed(float x, float y, float z, float) const {
    if (m_AllowOverlap) return true;
    const engine::Vec3 candidate{x, y, z};
    for (const CQuadData& placed : m_QuadData)
        if (distance(candidate, placed.m_Position) < m_DefaultMaxRadius * placed.m_Scale) return false;
    return true;
}

void CScatter::Process(CSprite* spriteComp) {
    if (!UpdateCheck()) return;
    m_DefaultMaxRadius = m_Radius;
    m_QuadData.clear();

    std::optional<SharedRandomRestore> restore;
    if (m_Seed != -1) {
        restore.emplace();
        Util::SetRandomSeed(m_Seed);
    }
    const int halfWidth = static_cast<int>(m_SizeOfArea.x * 0.5f);
    const int halfHeight = static_cast<int>(m_SizeOfArea.y * 0.5f);
    const int lowScale = static_cast<int>(m_MinMaxScale.x * 100);
    const int highScale = static_cast<int>(m_MinMaxScale.y * 100);
    for (int attempt = 0; attempt < kMaxAttempts && static_cast<int>(m_QuadData.size()) < m_Amount; ++attempt) {
        const auto x = static_cast<float>(Util::GetNextRandom(-halfWidth, halfWidth));
        const auto y = static_cast<float>(Util::GetNextRandom(-halfHeight, halfHeight));
        if (!CreateItemAllowed(x, y, 0, 1)) continue;
        CQuadData data;
        data.m_Position = {x, y, 0};
        data.m_Rotation = m_RandomRotation ? static_cast<float>(Util::GetNextRandom(0, 360)) : 0.0f;
        data.m_Scale = static_cast<float>(Util::GetNextRandom(lowScale, highScale)) * 0.01f;
        data.m_UV = spriteComp && spriteComp->m_InternalQuadData.m_AtlasData
                        ? spriteComp->m_InternalQuadData.m_AtlasData->m_MetaData.m_UV
                        : engine::Vec4{0, 0, 1, 1};
        m_QuadData.push_back(data);
    }
    GiveQuads(spriteComp, static_cast<int>(m_QuadData.size()));
}
