/*
 * Positions, scales, shows and hides scene objects from the screen measurements in the Game root's
 * m_UIData and from other objects' transforms. The components work on their own: each reads
 * m_UIData or its linked objects in its frame callbacks and writes transforms or sprite fields,
 * and none of them changes m_UIData. CForceObjectRefresh is the one that drives others, calling
 * the update methods of listed behaviours, graphics and anchors for a while after start. Some
 * components do their work for a few steps or until a first success, others repeat it every step,
 * so those must set absolute values or remember what they wrote last.
 */
#include "modifiers/anchoring.h"

#include "core/game.h"
#include "core/util.h"
#include "graphics/base_graphic.h"
#include "graphics/sprite.h"

#include "engine/random.h"
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Zero without a runtime, so a timer that subtracts this value stands still instead of failing.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// Equal up to the rounding a write and read-back of a world position through parent matrices gives.
bool samePlace(engine::Vec3 a, engine::Vec3 b) {
    // The tolerance grows with the second value but is at least 1e-4: around 2000 a difference of
    // 0.2 still counts as the same place, around 0 only 0.0001.
    auto near = [](float x, float y) { return std::abs(x - y) <= 1e-4f * std::max(1.0f, std::abs(y)); };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// Keeps the vector's length and its z; only x and y turn.
engine::Vec3 turnAboutZ(engine::Vec3 v, float degrees) {
    return engine::Quaternion::euler({0, 0, degrees}) * v;
}

// Changes A to Z only and leaves other bytes alone, so accented letters in a UTF-8 name must match
// in their exact case.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Depth first, each parent before its own children. The starting object is not added, and inactive
// children are not filtered out here. The pointers are raw, so use the list before objects can be
// destroyed.
void collectBelow(engine::SceneObject& object, std::vector<engine::SceneObject*>& out) {
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        engine::SceneObject* child = object.child(i);
        out.push_back(child);
        collectBelow(*child, out);
    }
}

}  // namespace

// ---- CAnchorPosition ----------------------------------------------------------------------------

void CAnchorPosition::CAspectMultiplier::describe(engine::ClassInfo& info) {
    info.field("m_AspectGreaterThan", &CAspectMultiplier::m_AspectGreaterThan);
    info.field("m_Multiplier", &CAspectMultiplier::m_Multiplier);
}

void CAnchorPosition::CPhoneTypeOffset::describe(engine::ClassInfo& info) {
    info.field("m_Offset", &CPhoneTypeOffset::m_Offset);
}

// m_HasPlaced, m_LastPlaced and m_ReportedDesignSize are not registered: they only hold what
// happened in the current run.
void CAnchorPosition::describe(engine::ClassInfo& info) {
    info.field("m_TestDevice", &CAnchorPosition::m_TestDevice);
    info.field("m_PositionAsPercentage", &CAnchorPosition::m_PositionAsPercentage);
    info.field("m_3DScene", &CAnchorPosition::m_3DScene);
    info.field("m_CameraScale", &CAnchorPosition::m_CameraScale);
    info.field("m_DefaultScale", &CAnchorPosition::m_DefaultScale);
    info.field("m_OffsetPosition", &CAnchorPosition::m_OffsetPosition);
    info.field("m_LinkToObject", &CAnchorPosition::m_LinkToObject);
    info.field("m_Anchor", &CAnchorPosition::m_Anchor);
    info.field("m_AspectMultiplier", &CAnchorPosition::m_AspectMultiplier);
    info.field("m_AppleBannerOffset", &CAnchorPosition::m_AppleBannerOffset);
    info.field("m_AnchorPosition", &CAnchorPosition::m_AnchorPosition);
    info.field("m_UpdatePosition", &CAnchorPosition::m_UpdatePosition);
    info.target("UpdatePosition", &CAnchorPosition::UpdatePosition);
    info.target("ForceUpdate", &CAnchorPosition::ForceUpdate);
}

ENGINE_RECORD_NAMED(CAnchorPosition::CAspectMultiplier, "CAnchorPosition.CAspectMultiplier")
ENGINE_RECORD_NAMED(CAnchorPosition::CPhoneTypeOffset, "CAnchorPosition.CPhoneTypeOffset")
ENGINE_COMPONENT(CAnchorPosition, void)

void CAnchorPosition::UpdatePosition() { place(); }
void CAnchorPosition::ForceUpdate() { place(); }
void CAnchorPosition::FixedUpdate() { place(); }

// Gives the y offset for flat scenes in one of two ways: scaled with the screen height, or the
// plain offset with the aspect multiplier. The multiplier plays no part in percentage mode.
float CAnchorPosition::offsetY(const Game* game) {
    if (m_PositionAsPercentage) {
        if (game) {
            const int designed = game->m_UIData.m_DesignedScreenHeight;
            if (designed > 0) {
                const engine::Vec3 source =
                    m_TestDevice == _Device::Apple ? m_AppleBannerOffset.m_Offset : m_OffsetPosition;
                // Only y is scaled: an offset of 100 designed for a height of 1000 becomes 150 on
                // a calculated height of 1500. place() takes just the y from here and reads x and
                // z from m_OffsetPosition.
                m_UpdatePosition = {m_OffsetPosition.x, source.y * game->m_UIData.m_CalcPixelHeight / designed,
                                    m_OffsetPosition.z};
            } else if (!m_ReportedDesignSize) {
                // Without a designed height there is no scale for the offset; the last one is kept.
                m_ReportedDesignSize = true;
                // Runs in every physics step, so the flag set above holds this to one message per
                // component.
                Util::Log(this,
                          "[ CAnchorPosition ] ( " + object().path() +
                              " ) percentage offset needs a designed screen height above 0",
                          &object(), Logging::_LogType::Error);
            }
        }
        // Without the root or a designed height this is the y of the last successful calculation,
        // or the field's starting value if there was none.
        return m_UpdatePosition.y;
    }
    // The threshold itself counts: with a multiplier of 1.5, an offset of 40 becomes 60 as soon as
    // the aspect equals m_AspectGreaterThan. Without the root the offset stays unmultiplied.
    float y = m_OffsetPosition.y;
    if (game && game->m_UIData.m_CalculatedApect >= m_AspectMultiplier.m_AspectGreaterThan)
        y *= m_AspectMultiplier.m_Multiplier;
    return y;
}

// Finds the anchor point, scales it, adds the offset and writes the result. It can run any number
// of times per step, because each run starts from the stored unscaled anchor and not from the
// shifted result.
void CAnchorPosition::place() {
    const Game* game = Game::Instance();
    engine::Transform& own = transform();
    // Starting from the stored point means that an unknown screen, or an anchor kind without a
    // case below, leaves the last anchor in force.
    engine::Vec3 anchor = m_AnchorPosition;
    bool ownPlace = false;

    // A linked object wins over m_Anchor, and its world position is read anew each time, so the
    // anchor follows it.
    if (engine::SceneObject* link = m_LinkToObject.get()) {
        anchor = link->transform().position();
    } else {
        using O = enums::_ORIGIN;
        // Corners take their y from the orthographic size, top and bottom centre from half the
        // pixel height. The two agree only while those values are equal.
        const float halfW = game ? game->m_UIData.m_CalcPixelWidth * 0.5f : 0.0f;
        const float halfH = game ? game->m_UIData.m_CalcPixelHeight * 0.5f : 0.0f;
        const float ortho = game ? game->m_UIData.m_OrthographicSize : 0.0f;
        // Writes x and y only; the anchor's z stays as stored.
        auto set = [&](float x, float y) {
            // Without the root the screen is unknown: the stored point stays.
            if (!game) return;
            anchor.x = x;
            anchor.y = y;
        };
        switch (m_Anchor) {
        case O::TopLeft: set(-halfW, ortho); break;
        case O::TopRight: set(halfW, ortho); break;
        case O::BottomLeft: set(-halfW, -ortho); break;
        case O::BottomRight: set(halfW, -ortho); break;
        case O::RightCenter: set(halfW, 0); break;
        case O::LeftCenter: set(-halfW, 0); break;
        case O::BottomCenter: set(m_OffsetPosition.x, -halfH); break;
        case O::TopCenter: set(m_OffsetPosition.x, halfH); break;
        case O::ScreenPosition:
        case O::WorldSpace: {
            ownPlace = true;
            const engine::Vec3 current = own.position();
            // Without this test the offset would be added again in every step. With an x offset of
            // 10 in a flat scene, an object at 100 goes to 110; the next step finds it at 110,
            // where it was put, and keeps 100 as the anchor. If something else has moved it to
            // 200, that becomes the new anchor and it goes to 210.
            if (!m_HasPlaced || !samePlace(current, m_LastPlaced)) anchor = current;
            break;
        }
        default: break;
        }
    }
    // Stored before scaling; otherwise a step that reuses the point would apply m_DefaultScale to
    // it twice.
    m_AnchorPosition = anchor;

    // The object's own place is kept as it is: only the screen and linked points are scaled, so a
    // zero offset leaves the object where it stands with its default scale.
    engine::Vec3 scaled = anchor;
    if (!ownPlace) {
        scaled.x *= m_DefaultScale.x;
        scaled.y *= m_DefaultScale.y;
    }

    engine::Vec3 placed;
    if (!m_3DScene) {
        const float y = offsetY(game);
        placed = {m_OffsetPosition.x + scaled.x, y + scaled.y, m_OffsetPosition.z + scaled.z};
        own.setPosition(placed);
        own.setLocalScale(m_DefaultScale);
    } else {
        // In a 3D scene the screen lies flat: the anchor's y becomes world z, and the offset's y
        // is the height. An anchor of (200, 100) with a camera scale of 0.01 and an offset of (0,
        // 5, 0) gives (2, 5, 1). offsetY() is not used and the object's scale is left alone.
        placed = {scaled.x * m_CameraScale + m_OffsetPosition.x, m_OffsetPosition.y,
                  scaled.y * m_CameraScale + m_OffsetPosition.z};
        own.setPosition(placed);
    }
    // Read back instead of copied from placed, so the next step compares two values that both came
    // out of the transform.
    m_LastPlaced = own.position();
    m_HasPlaced = true;
}

// ---- CAspectCameraOffset ------------------------------------------------------------------------

void CAspectCameraOffset::describe(engine::ClassInfo& info) {
    info.field("m_Objects", &CAspectCameraOffset::m_Objects);
    info.field("m_ObjectCount", &CAspectCameraOffset::m_ObjectCount);
    info.field("m_RenderCounter", &CAspectCameraOffset::m_RenderCounter);
    info.field("m_TempVector", &CAspectCameraOffset::m_TempVector);
}

ENGINE_COMPONENT(CAspectCameraOffset, void)

void CAspectCameraOffset::OnEnable() {
    // The count is taken on enabling, so objects appended later are left out until the component
    // is enabled again. Resetting the counter starts a new run of kSteps steps.
    m_ObjectCount = static_cast<int>(m_Objects.size());
    m_RenderCounter = 0;
}

void CAspectCameraOffset::FixedUpdate() {
    if (m_RenderCounter >= kSteps) return;
    const Game* game = Game::Instance();
    // Steps without the root are not counted, so the full run still takes place once it exists.
    if (!game) return;
    // Half of the width gained over the design: 1200 against 1000 gives 100, and a narrower screen
    // gives a negative shift. Working it out in each step lets a late change of the measured width
    // still get through.
    m_TempVector = {game->m_UIData.m_CalcPixelWidth * 0.5f -
                        static_cast<float>(game->m_UIData.m_DesignedScreenWidth) * 0.5f,
                    0, 0};
    // The list may have become shorter since OnEnable, so the stored count alone is no safe limit
    // for the index.
    const int count = std::min(m_ObjectCount, static_cast<int>(m_Objects.size()));
    for (int i = 0; i < count; ++i)
        if (engine::SceneObject* obj = m_Objects[static_cast<std::size_t>(i)].get())
            obj->transform().setLocalPosition(m_TempVector);
    ++m_RenderCounter;
}

// ---- CForceObjectRefresh ------------------------------------------------------------------------

void CForceObjectRefresh::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CForceObjectRefresh::m_Type);
    info.field("m_InitialiseTimer", &CForceObjectRefresh::m_InitialiseTimer);
    info.field("m_SceneObjects", &CForceObjectRefresh::m_SceneObjects);
    info.field("m_GraphicObjects", &CForceObjectRefresh::m_GraphicObjects);
    info.field("m_Anchors", &CForceObjectRefresh::m_Anchors);
}

ENGINE_COMPONENT(CForceObjectRefresh, void)

void CForceObjectRefresh::CheckAutoAddItems() {
    // Replaces the list with one graphic per object below this one. A graphic on this object
    // itself is not included, and the other two lists stay as they are.
    m_GraphicObjects.clear();
    std::vector<engine::SceneObject*> below;
    collectBelow(object(), below);
    for (engine::SceneObject* obj : below)
        if (CBaseGraphic* graphic = obj->getComponent<CBaseGraphic>()) m_GraphicObjects.emplace_back(graphic);
}

void CForceObjectRefresh::FixedUpdate() {
    if (m_InitialiseTimer <= 0) return;
    // Behaviours come first, then graphics, then anchors, so anchors have the last word on
    // positions. Sizes are read again on each pass, because a called update may change a list.
    for (std::size_t i = 0; i < m_SceneObjects.size(); ++i)
        if (CBaseBehaviour* behaviour = m_SceneObjects[i].get()) behaviour->ForceUpdate();
    for (std::size_t i = 0; i < m_GraphicObjects.size(); ++i) {
        CBaseGraphic* graphic = m_GraphicObjects[i].get();
        if (!graphic) continue;
        if (m_Type == _Type::Generate) graphic->Generate(false, true, true);
        else graphic->UpdateObjectFromInspector(false);
    }
    for (std::size_t i = 0; i < m_Anchors.size(); ++i)
        if (CAnchorPosition* anchor = m_Anchors[i].get()) anchor->ForceUpdate();
    // The refresh repeats until the timer reaches 0: with 0.05 s and steps of 0.02 s it runs three
    // times. Without a runtime the step is 0 and the timer does not count down.
    m_InitialiseTimer = std::max(0.0f, m_InitialiseTimer - stepTime());
}

// ---- CHideOutsideBounds -------------------------------------------------------------------------

void CHideOutsideBounds::describe(engine::ClassInfo& info) {
    info.field("m_IsEnabled", &CHideOutsideBounds::m_IsEnabled);
    info.field("m_Parent", &CHideOutsideBounds::m_Parent);
    info.field("m_MinMaxPosition", &CHideOutsideBounds::m_MinMaxPosition);
    info.field("m_IgnoreString", &CHideOutsideBounds::m_IgnoreString);
    info.field("m_ObjectsToCheck", &CHideOutsideBounds::m_ObjectsToCheck);
    info.field("m_ObjectCount", &CHideOutsideBounds::m_ObjectCount);
    info.target("ScanForObjects", &CHideOutsideBounds::ScanForObjects);
    info.target("Enable", &CHideOutsideBounds::Enable);
}

ENGINE_COMPONENT(CHideOutsideBounds, void)

void CHideOutsideBounds::ScanForObjects() {
    m_ObjectsToCheck.clear();
    // Without a parent the list ends up empty and LateUpdate has nothing to do. The parent itself
    // is never listed, only what is below it.
    if (engine::SceneObject* parent = m_Parent.get()) {
        std::vector<engine::SceneObject*> below;
        collectBelow(*parent, below);
        // Both sides are lowered, so the search ignores ASCII case. Each object is tested by its
        // own name alone: children of an ignored object can still be listed.
        const std::string wanted = asciiLower(m_IgnoreString);
        for (engine::SceneObject* obj : below)
            if (asciiLower(obj->name()).find(wanted) == std::string::npos) m_ObjectsToCheck.emplace_back(obj);
    }
    m_ObjectCount = static_cast<int>(m_ObjectsToCheck.size());
}

// Switching off does not release the objects: LateUpdate goes on and hides every listed one until
// this is switched on again.
void CHideOutsideBounds::Enable(std::string arguments) { m_IsEnabled = Util::ParseBool(arguments); }

void CHideOutsideBounds::LateUpdate() {
    const int count = std::min(m_ObjectCount, static_cast<int>(m_ObjectsToCheck.size()));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* obj = m_ObjectsToCheck[static_cast<std::size_t>(i)].get();
        if (!obj) continue;
        const float y = obj->transform().position().y;
        // x is the lower and y the upper limit of the world height, both included: with (-300,
        // 300) an object at 300 shows and one at 301 is hidden.
        const bool inside = y >= m_MinMaxPosition.x && y <= m_MinMaxPosition.y;
        // Hidden objects stay in the list and are still checked, which is how they come back when
        // they return to the range.
        obj->setActive(m_IsEnabled && inside);
    }
}

// ---- CObjectTracker -----------------------------------------------------------------------------

void CObjectTracker::describe(engine::ClassInfo& info) {
    info.field("m_ZOffset", &CObjectTracker::m_ZOffset);
    info.field("m_ObjectToTrack", &CObjectTracker::m_ObjectToTrack);
    info.field("m_TempPosition", &CObjectTracker::m_TempPosition);
}

ENGINE_COMPONENT(CObjectTracker, void)

void CObjectTracker::LateUpdate() {
    engine::SceneObject* target = m_ObjectToTrack.get();
    // Without a target the object stays where it was last put.
    if (!target) return;
    const engine::Vec3 p = target->transform().position();
    // Only x and y follow the target; the depth is fixed, so the target's own z has no effect.
    m_TempPosition = {p.x, p.y, m_ZOffset};
    transform().setPosition(m_TempPosition);
}

// ---- CPercentageTransform -----------------------------------------------------------------------

void CPercentageTransform::describe(engine::ClassInfo& info) {
    info.field("m_ScalePercentage", &CPercentageTransform::m_ScalePercentage);
    info.field("m_DisableOnFirstUse", &CPercentageTransform::m_DisableOnFirstUse);
}

ENGINE_COMPONENT(CPercentageTransform, void)

bool CPercentageTransform::apply() {
    // Returns true when the work is done and false when it has to be tried again in a later step.
    // With scaling off there is nothing to wait for.
    if (m_ScalePercentage) {
        const Game* game = Game::Instance();
        // The root measures the screen in its first frame; until then there is nothing to scale by.
        if (!game || game->m_UIData.m_PixelHeight <= 0) return false;
        const int designed = game->m_UIData.m_DesignedScreenHeight;
        if (designed <= 0) {
            if (!m_ReportedDesignSize) {
                m_ReportedDesignSize = true;
                Util::Log(this,
                          "[ CPercentageTransform ] ( " + object().path() +
                              " ) scaling needs a designed screen height above 0",
                          &object(), Logging::_LogType::Error);
            }
            return false;
        }
        // The cast keeps the fraction: a height of 1200 against a designed 800 gives 1.5, and a
        // local scale of 2 becomes 3.
        const float f = game->m_UIData.m_PixelHeight / static_cast<float>(designed);
        // Multiplies the current scale and not a stored original, so a second run would scale
        // twice. m_Pending keeps later steps from repeating a success.
        transform().setLocalScale(transform().localScale() * f);
    }
    // Reached only after success; switching off earlier would also stop the physics steps that
    // make the next try.
    if (m_DisableOnFirstUse) setEnabled(false);
    return true;
}

void CPercentageTransform::OnEnable() { m_Pending = !apply(); }

void CPercentageTransform::FixedUpdate() {
    if (m_Pending) m_Pending = !apply();
}

// ---- CQuadOffsetTransform -----------------------------------------------------------------------

void CQuadOffsetTransform::describe(engine::ClassInfo& info) {
    info.field("m_SourceQuad", &CQuadOffsetTransform::m_SourceQuad);
    info.field("m_DestinationQuad", &CQuadOffsetTransform::m_DestinationQuad);
    info.field("m_OffsetDistance", &CQuadOffsetTransform::m_OffsetDistance);
    info.field("m_MatchRotation", &CQuadOffsetTransform::m_MatchRotation);
    info.field("m_ModifyCurrentTransform", &CQuadOffsetTransform::m_ModifyCurrentTransform);
    info.field("m_RotationOffset", &CQuadOffsetTransform::m_RotationOffset);
    info.field("m_Angle", &CQuadOffsetTransform::m_Angle);
    info.field("m_Position", &CQuadOffsetTransform::m_Position);
    info.field("m_Initialised", &CQuadOffsetTransform::m_Initialised);
}

ENGINE_COMPONENT(CQuadOffsetTransform, void)

void CQuadOffsetTransform::FixedUpdate() {
    CSprite* source = m_SourceQuad.get();
    engine::SceneObject* sourceObject = source ? source->InternalQuadData()->m_SceneObject.get() : nullptr;
    // The step that first finds the source's quad object only sets the flag; placing begins one
    // step later.
    if (!m_Initialised) {
        if (sourceObject) m_Initialised = true;
        return;
    }
    if (!sourceObject) return;

    const float s = engine::wrapDegrees(sourceObject->transform().eulerAngles().z);
    const float angle = s + m_RotationOffset;
    m_Angle = {0, 0, angle};
    // The offset turns with the source: with the source at 60 degrees and a rotation offset of 30,
    // (10, 0) becomes (0, 10).
    m_Position = turnAboutZ({m_OffsetDistance.x, m_OffsetDistance.y, 0}, angle);

    CSprite* destination = m_DestinationQuad.get();
    // A destination sprite is required even when this component moves its own transform and leaves
    // the sprite alone.
    if (!destination) return;
    const engine::Vec3 target = sourceObject->transform().position() + m_Position;
    if (m_ModifyCurrentTransform) {
        transform().setPosition(target);
        if (m_MatchRotation) transform().setEulerAngles(m_Angle);
        return;
    }
    engine::SceneObject* destinationObject = destination->InternalQuadData()->m_SceneObject.get();
    if (!destinationObject) return;
    destinationObject->transform().setPosition(target);
    // With matching on, the quad object takes the source's angle plus the offset; otherwise the
    // sprite gets the offset alone as its rotation.
    if (m_MatchRotation) destinationObject->transform().setEulerAngles(m_Angle);
    else destination->m_Rotation = m_RotationOffset;
}

// ---- CRadiusOffset ------------------------------------------------------------------------------

void CRadiusOffset::describe(engine::ClassInfo& info) {
    info.field("m_Quad", &CRadiusOffset::m_Quad);
    info.field("m_RadiusCenter", &CRadiusOffset::m_RadiusCenter);
    info.field("m_Radius", &CRadiusOffset::m_Radius);
    info.field("m_MinMaxSize", &CRadiusOffset::m_MinMaxSize);
    info.field("m_ActualAngle", &CRadiusOffset::m_ActualAngle);
    info.field("m_AutoUpdate", &CRadiusOffset::m_AutoUpdate);
    info.field("m_Position", &CRadiusOffset::m_Position);
    info.field("m_Initialised", &CRadiusOffset::m_Initialised);
}

ENGINE_COMPONENT(CRadiusOffset, void)

void CRadiusOffset::place() {
    CSprite* sprite = m_Quad.get();
    if (!sprite) return;
    // The radius is a vector turned around zero before the centre is added: (100, 0) at 90 degrees
    // with a centre of (5, 5) gives (5, 105).
    m_Position = turnAboutZ({m_Radius.x, m_Radius.y, 0}, m_ActualAngle);
    sprite->m_Offset = m_Position + m_RadiusCenter;
    sprite->UpdateObjectFromInspector(true);
}

// Takes effect at once, without waiting for a physics step, and works with m_AutoUpdate off.
void CRadiusOffset::UpdateAngle(float angle) {
    m_ActualAngle = angle;
    place();
}

void CRadiusOffset::FixedUpdate() {
    CSprite* sprite = m_Quad.get();
    if (!sprite) return;
    // The random scale is drawn once, in the first step that has a sprite. Later steps touch only
    // the position, so the size does not flicker.
    if (!m_Initialised) {
        place();
        sprite->m_Scale = engine::Random::shared().range(m_MinMaxSize.x, m_MinMaxSize.y);
        sprite->UpdateObjectFromInspector(true);
        m_Initialised = true;
        return;
    }
    if (m_AutoUpdate) place();
}

// ---- CScaleToFit --------------------------------------------------------------------------------

void CScaleToFit::describe(engine::ClassInfo& info) {
    info.field("m_QuadToScale", &CScaleToFit::m_QuadToScale);
    info.field("m_Point1", &CScaleToFit::m_Point1);
    info.field("m_Point2", &CScaleToFit::m_Point2);
    info.field("m_Initialised", &CScaleToFit::m_Initialised);
    info.field("counter", &CScaleToFit::counter);
}

ENGINE_COMPONENT(CScaleToFit, void)

void CScaleToFit::FixedUpdate() {
    if (m_Initialised) return;
    CSprite* sprite = m_QuadToScale.get();
    engine::SceneObject* p1 = m_Point1.get();
    engine::SceneObject* p2 = m_Point2.get();
    if (sprite && p1 && p2) {
        // Point 1 is expected above point 2: heights of 300 and 100 give 210, the distance plus a
        // margin of 10.
        const float height = p1->transform().position().y - p2->transform().position().y + 10;
        sprite->m_Misc.m_AddToSize = {kWidth, height};
        sprite->Generate(false, true, true);
    }
    // Steps with a missing sprite or point count too, so the component gives up after kSteps.
    // Until then the fit is repeated and follows points that are still moving.
    if (++counter >= kSteps) m_Initialised = true;
}

// ---- CSetTransform ------------------------------------------------------------------------------

void CSetTransform::describe(engine::ClassInfo& info) {
    info.field("m_MessageType", &CSetTransform::m_MessageType);
    info.field("m_DisableComponentAfterRun", &CSetTransform::m_DisableComponentAfterRun);
    info.field("m_Continuous", &CSetTransform::m_Continuous);
    info.field("m_Objects", &CSetTransform::m_Objects);
    info.field("m_SetPosition", &CSetTransform::m_SetPosition);
    info.field("m_Position", &CSetTransform::m_Position);
    info.field("m_SetRotation", &CSetTransform::m_SetRotation);
    info.field("m_Rotation", &CSetTransform::m_Rotation);
    info.field("m_SetScale", &CSetTransform::m_SetScale);
    info.field("m_Scale", &CSetTransform::m_Scale);
    info.field("m_SetAlpha", &CSetTransform::m_SetAlpha);
    info.field("m_MaxAlpha", &CSetTransform::m_MaxAlpha);
    info.field("m_Color", &CSetTransform::m_Color);
    info.target("Process", &CSetTransform::Process);
}

ENGINE_COMPONENT(CSetTransform, void)

namespace {

// A sprite first, else the object's other graphic (its text).
CBaseGraphic* fadeableGraphic(engine::SceneObject& obj) {
    if (CSprite* sprite = obj.getComponent<CSprite>()) return sprite;
    return obj.getComponent<CBaseGraphic>();
}

}  // namespace

// Applies the switched-on settings to each listed object. Position and rotation are set in world
// space, scale relative to the parent.
void CSetTransform::Process() {
    for (std::size_t i = 0; i < m_Objects.size(); ++i) {
        engine::SceneObject* obj = m_Objects[i].get();
        if (!obj) continue;
        engine::Transform& t = obj->transform();
        if (m_SetPosition) t.setPosition(m_Position);
        if (m_SetRotation) t.setEulerAngles(m_Rotation);
        if (m_SetScale) t.setLocalScale(m_Scale);
        if (!m_SetAlpha) continue;
        // An exception from one object's graphic is logged and the loop goes on, so the remaining
        // objects are still processed.
        try {
            if (CBaseGraphic* graphic = fadeableGraphic(*obj)) {
                // Only the alpha of m_Color is used; its red, green and blue have no effect here.
                graphic->ModifyColourAndAlpha(m_Color.a, m_MaxAlpha);
                graphic->Generate(false, true, true);
                graphic->ForceUpdate();
            }
        } catch (const std::exception&) {
            Util::Log(this,
                      "ERROR: Trying to fade object (  " + name() + " ) ( '" + obj->name() + "' " +
                          std::to_string(i) + " ) " + obj->name() + " (SceneObject)",
                      obj, Logging::_LogType::General);
        }
    }
    // This also limits m_Continuous to a single run, since a disabled component gets no further
    // physics steps.
    if (m_DisableComponentAfterRun) setEnabled(false);
}

// Changes the graphics at once, without a rebuild. The switch and the maximum are stored for later
// Process() calls, but alpha is not: those still use m_Color.a.
void CSetTransform::SetAlpha(bool setAlpha, float alpha, float maxAlpha) {
    m_SetAlpha = setAlpha;
    m_MaxAlpha = maxAlpha;
    for (std::size_t i = 0; i < m_Objects.size(); ++i) {
        engine::SceneObject* obj = m_Objects[i].get();
        if (!obj) continue;
        if (CBaseGraphic* graphic = obj->getComponent<CBaseGraphic>()) graphic->ModifyColourAndAlpha(alpha, maxAlpha);
    }
}

void CSetTransform::Awake() {
    if (m_MessageType == _ObjectFunction::Awake) Process();
}

void CSetTransform::OnEnable() {
    if (m_MessageType == _ObjectFunction::Enable) Process();
}

void CSetTransform::OnDisable() {
    if (m_MessageType == _ObjectFunction::Disable) Process();
}

void CSetTransform::FixedUpdate() {
    // Independent of m_MessageType, which only selects the callback for the single run.
    if (m_Continuous) Process();
}

// ---- CScaleToCoverScreen -------------------------------------------------------------------------

void CScaleToCoverScreen::describe(engine::ClassInfo& info) { info.field("m_Scale", &CScaleToCoverScreen::m_Scale); }

ENGINE_COMPONENT(CScaleToCoverScreen, void)

void CScaleToCoverScreen::OnEnable() { apply(); }
void CScaleToCoverScreen::LateUpdate() { apply(); }

void CScaleToCoverScreen::apply() {
    const Game* game = Game::Instance();
    if (!game) return;
    const Game::CUIData& ui = game->m_UIData;
    // A designed size of 0 would divide by zero, and an unmeasured screen would shrink the object
    // to nothing, so the old scale stays until all four are known.
    if (ui.m_DesignedScreenWidth <= 0 || ui.m_DesignedScreenHeight <= 0 || ui.m_CalcPixelWidth <= 0 ||
        ui.m_CalcPixelHeight <= 0)
        return;
    // The larger ratio fills both directions: for a design of 1000 x 500 on 1200 x 800 the ratios
    // are 1.2 and 1.6. Taking 1.6 gives 1600 x 800, which runs over at the sides but leaves no
    // gap.
    const float cover = std::max(ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth),
                                 ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight));
    // Built from m_Scale and not from the current scale, so running it every frame does not add
    // up.
    const float s = m_Scale * cover;
    engine::Transform& t = transform();
    const engine::Vec3 current = t.localScale();
    // Exact comparison is enough, because unchanged inputs give the same s again; the transform is
    // then not written. The object's z scale is kept.
    if (current.x != s || current.y != s) t.setLocalScale({s, s, current.z});
}
