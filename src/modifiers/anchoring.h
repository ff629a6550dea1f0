#pragma once
// Components that put scene objects where the screen's size and shape want them, so that one
// screen fits a tall phone, a square window and a wide desktop window alike:
// - CAnchorPosition pins an object to a screen corner or edge centre, to another object or to its
//   own place, plus an offset that can follow the screen's height or aspect; it re-places the
//   object in every physics step, so it follows a resize and a moving link;
// - CAspectCameraOffset shifts objects by half the difference between the view width and the
//   designed width, during the 25 steps after each enable;
// - CForceObjectRefresh refreshes behaviours, graphics and anchors during its first 0.25 s;
// - CHideOutsideBounds shows only the objects whose world y lies inside a band;
// - CObjectTracker follows another object in x and y at a fixed z;
// - CPercentageTransform scales an object once by the screen's height against the designed height;
// - CQuadOffsetTransform keeps an object (or a sprite) at an offset turned with a source sprite;
// - CRadiusOffset puts a sprite on a radius around a centre, with a random size;
// - CScaleToFit stretches a sprite between the heights of two marker objects;
// - CSetTransform applies a position, rotation, scale and alpha to a list of objects;
// - CScaleToCoverScreen scales what is laid out for the designed screen (a background, a dimming
//   overlay) so it covers the whole view in a window of any shape.
// The screen metrics come from the root object (Game::m_UIData): W = m_CalcPixelWidth,
// H = m_CalcPixelHeight (the view in world units) and O = m_OrthographicSize (half the view height).
#include "core/bases.h"
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseGraphic;
class CSprite;
class Game;

// The device family a device-specific layout assumes.
enum class _Device { Android = 0, Apple = 1 };
ENGINE_ENUM(_Device, {"Android", 0}, {"Apple", 1})

class CAnchorPosition : public engine::Behaviour {
public:
    // From this screen aspect on, the y offset is multiplied.
    struct CAspectMultiplier {
        float m_AspectGreaterThan = 1.5f;
        float m_Multiplier = 1;
        static void describe(engine::ClassInfo& info);
    };
    // The offset used in percentage mode on the Apple test device (room for its banner).
    struct CPhoneTypeOffset {
        engine::Vec3 m_Offset;
        static void describe(engine::ClassInfo& info);
    };

    _Device m_TestDevice = _Device::Android;
    bool m_PositionAsPercentage = false;  // the y offset is in designed-screen units
    bool m_3DScene = false;               // screen x and y map to world x and z
    float m_CameraScale = 1;              // 3D mode: multiplier of the anchor point
    engine::Vec3 m_DefaultScale{1, 1, 1};
    engine::Vec3 m_OffsetPosition;
    engine::Ref<engine::SceneObject> m_LinkToObject;  // when set, its position is the anchor point
    enums::_ORIGIN m_Anchor = enums::_ORIGIN::WorldSpace;
    CAspectMultiplier m_AspectMultiplier;
    CPhoneTypeOffset m_AppleBannerOffset;
    engine::Vec3 m_AnchorPosition;  // the anchor point, before the default scale
    engine::Vec3 m_UpdatePosition;  // the offset used in percentage mode

    static void describe(engine::ClassInfo& info);

    // Place the object now, exactly as a physics step does.
    void UpdatePosition();
    void ForceUpdate();

    void FixedUpdate() override;

private:
    void place();
    float offsetY(const Game* game);

    // Where this anchor last put the object. For the anchors that use the object's own place, the
    // anchor point is taken again only when something else has moved the object since, so that
    // the offset is applied once instead of piling up step after step.
    engine::Vec3 m_LastPlaced;
    bool m_HasPlaced = false;
    bool m_ReportedDesignSize = false;
};

class CAspectCameraOffset : public engine::Behaviour {
public:
    static constexpr int kSteps = 25;

    std::vector<engine::Ref<engine::SceneObject>> m_Objects;
    int m_ObjectCount = 0;    // list size taken when enabled
    int m_RenderCounter = 0;  // steps done since the enable
    engine::Vec3 m_TempVector;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
};

class CForceObjectRefresh : public engine::Behaviour {
public:
    enum class _Type { UpdateFromInspector = 0, Generate = 1 };

    _Type m_Type = _Type::UpdateFromInspector;
    float m_InitialiseTimer = 0.25f;  // seconds of refreshing left; not restarted by an enable
    std::vector<engine::Ref<CBaseBehaviour>> m_SceneObjects;
    std::vector<engine::Ref<CBaseGraphic>> m_GraphicObjects;
    std::vector<engine::Ref<CAnchorPosition>> m_Anchors;

    static void describe(engine::ClassInfo& info);

    // Refills m_GraphicObjects with the graphic of every object below this one (an editing aid).
    void CheckAutoAddItems();

    void FixedUpdate() override;
};

class CHideOutsideBounds : public engine::Behaviour {
public:
    bool m_IsEnabled = false;
    engine::Ref<engine::SceneObject> m_Parent;
    engine::Vec2 m_MinMaxPosition;  // x lowest, y highest world y that stays visible
    std::string m_IgnoreString;     // objects whose name contains it (any case) are left out
    std::vector<engine::Ref<engine::SceneObject>> m_ObjectsToCheck;
    int m_ObjectCount = 0;  // set by the scan

    static void describe(engine::ClassInfo& info);

    // Message target: collects every object below m_Parent, inactive ones included, whose name
    // does not contain m_IgnoreString. An empty text is contained in every name, so with it
    // nothing is collected.
    void ScanForObjects();
    // Message target: Util::ParseBool of the text.
    void Enable(std::string arguments);

    void LateUpdate() override;
};

class CObjectTracker : public engine::Behaviour {
public:
    float m_ZOffset = 0;
    engine::Ref<engine::SceneObject> m_ObjectToTrack;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    void LateUpdate() override;
};

class CPercentageTransform : public engine::Behaviour {
public:
    bool m_ScalePercentage = false;
    bool m_DisableOnFirstUse = true;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    // Tries the scaling; false while the root's screen metrics are not there yet.
    bool apply();
    bool m_Pending = false;
    bool m_ReportedDesignSize = false;
};

class CQuadOffsetTransform : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_SourceQuad;
    engine::Ref<CSprite> m_DestinationQuad;
    engine::Vec2 m_OffsetDistance;
    bool m_MatchRotation = false;
    bool m_ModifyCurrentTransform = false;
    float m_RotationOffset = 0;  // degrees
    engine::Vec3 m_Angle;        // only z is set
    engine::Vec3 m_Position;     // the turned offset
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;
};

class CRadiusOffset : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Quad;
    engine::Vec3 m_RadiusCenter;
    engine::Vec2 m_Radius;
    engine::Vec2 m_MinMaxSize{1, 1};
    float m_ActualAngle = 0;  // degrees
    bool m_AutoUpdate = true;
    engine::Vec3 m_Position;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);

    // Sets the angle and places the sprite at once.
    void UpdateAngle(float angle);

    void FixedUpdate() override;

private:
    void place();
};

class CScaleToFit : public engine::Behaviour {
public:
    static constexpr int kSteps = 5;
    static constexpr float kWidth = 706;

    engine::Ref<CSprite> m_QuadToScale;
    engine::Ref<engine::SceneObject> m_Point1;
    engine::Ref<engine::SceneObject> m_Point2;
    bool m_Initialised = false;
    int counter = 0;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;
};

class CSetTransform : public engine::Behaviour {
public:
    _ObjectFunction m_MessageType = _ObjectFunction::Enable;  // Awake (6): at creation
    bool m_DisableComponentAfterRun = false;
    bool m_Continuous = false;
    std::vector<engine::Ref<engine::SceneObject>> m_Objects;
    bool m_SetPosition = false;
    engine::Vec3 m_Position;
    bool m_SetRotation = false;
    engine::Vec3 m_Rotation;  // Euler degrees
    bool m_SetScale = false;
    engine::Vec3 m_Scale;  // zero by default: a set scale without a value hides the object
    bool m_SetAlpha = false;
    float m_MaxAlpha = 1;
    engine::Color m_Color{1, 1, 1, 1};  // its alpha is the alpha written

    static void describe(engine::ClassInfo& info);

    // Message target: applies everything now.
    void Process();
    // Stores the flag and the maximum and fades every object's graphic to the alpha.
    void SetAlpha(bool setAlpha, float alpha, float maxAlpha);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
};

// The view shows more than the designed screen in a window of another shape (see
// Game::CUIData::m_FitWholeDesign). This keeps full-screen art covering it: the local x and y scale
// become m_Scale times the larger of view width / designed width and view height / designed height,
// after the root has measured the frame's screen. Without the root the scale is left alone.
class CScaleToCoverScreen : public engine::Behaviour {
public:
    float m_Scale = 1;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void LateUpdate() override;

private:
    void apply();
};

ENGINE_ENUM(CForceObjectRefresh::_Type, {"UpdateFromInspector", 0}, {"Generate", 1})
