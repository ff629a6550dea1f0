/*
 * Declares the settings, state and entry points by which a character steers an orbit camera, next
 * to a separate component for clicks on 3D colliders. The camera refers to a character through the
 * base type, and the character's three input operations take the camera by non-const reference, so
 * an override can write straight into the camera's public fields. The two classes therefore know
 * each other, which the forward declaration makes possible. The first-person and third-person
 * controllers at the end are separate and only hold data. The enum tables close the file because
 * they name enums nested in the classes above them.
 */
#pragma once
// Components for scenes with a 3D view: a click list that turns touches on 3D colliders into
// message lists, an orbit camera that circles, zooms and pans around a pivot, and character
// settings whose operations (mouse, two fingers, keyboard) drive that camera and a followed object.
#include "core/game_controller.h"
#include "core/messages.h"
#include "core/bases.h"
#include "engine/components.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/registry.h"

#include <array>
#include <string>
#include <vector>

// Used here only inside an engine::Ref, so the name is enough; code that reaches into the list has
// to include its full definition.
class CBaseGraphicList;

class C3DClickList : public engine::Behaviour {
public:
    static constexpr float kRayLength = 250;

    bool m_SwipingAllowed = false;
    int m_3DClickLayer = 0;  // layer mask
    std::vector<engine::Ref<engine::Collider>> m_Colliders;
    MessageList m_OnClickMessages;
    MessageList m_OnReleasedMessages;
    bool m_Collided = false;
    bool m_Clicked = false;

    static void describe(engine::ClassInfo& info);
    void Update() override;

private:
    bool m_ReportedNoCamera = false;
};

namespace Controllers {
// Declared ahead because CBaseCharacter takes the camera by reference while the camera, defined
// further down, holds a Ref to CBaseCharacter.
class CCameraLookAt;
}

// Can stand on its own as well as serve as a base: the input operations have empty bodies, so a
// caller holding a CBaseCharacter may call them without testing for the derived kind, and nothing
// happens.
class CBaseCharacter : public engine::Behaviour {
public:
    enum class _Type { Player = 0, Bot = 1, NPC = 2 };
    // The values run from 0 to 14 and then jump to 98 and 99. The ENGINE_ENUM table at the end of
    // the file repeats each name and number by hand, so a state added or renumbered here has to
    // change there too.
    enum class _State {
        Crouching = 0, Stealth = 1, Walking = 2, Running = 3, Idle = 4, Jumping = 5, Climbing = 6, Hanging = 7,
        Dying = 8, Dead = 9, Aiming = 10, Swimming = 11, Straffing = 12, Landing = 13, Started = 14, None = 98,
        Default = 99
    };
    struct CMovementSpeeds {
        float m_Sneak = 1, m_Crawl = 1, m_Stealth = 1, m_Walk = 1, m_Run = 1;
        static void describe(engine::ClassInfo& info);
    };

    _Type m_Type = _Type::Bot;
    bool m_LockBehindCharacter = true;
    engine::Ref<engine::SceneObject> m_ObjectToFollow;
    CMovementSpeeds m_MovementSpeeds;
    // Two fields of the same enum, so that two states can hold at once, for instance Running in
    // one and Jumping in the other.
    _State m_SpeedState = _State::Idle;
    _State m_MovementState = _State::Default;
    float m_TempSpeed = 0;

    static void describe(engine::ClassInfo& info);

    virtual void CheckMouseTransform(Controllers::CCameraLookAt&) {}
    virtual void CheckMultiTouchTransform(Controllers::CCameraLookAt&) {}
    virtual void CheckKeyboardInput(Controllers::CCameraLookAt&) {}
};

class CCharacterController : public CBaseCharacter {
public:
    // Keys by name ("Up", "Space", ...); empty for none.
    struct CKeys {
        std::string m_Sneak, m_Run, m_Strafe, m_Jump, m_Shoot;
        static void describe(engine::ClassInfo& info);
    };
    struct CJumpSettings {
        _State m_State = _State::None;
        float m_Speed = 1, m_HeightMultiplier = 1, m_DistanceMultiplier = 1;
        engine::AnimationCurve m_JumpCurve;
        static void describe(engine::ClassInfo& info);
    };

    CKeys m_Controls;
    CJumpSettings m_JumpSettings;

    static void describe(engine::ClassInfo& info);

    // The overrides must keep the base's exact signatures; a change to an operation in
    // CBaseCharacter has to be made here in the same step or the build stops.
    void CheckMouseTransform(Controllers::CCameraLookAt& camera) override;
    void CheckMultiTouchTransform(Controllers::CCameraLookAt& camera) override;
    void CheckKeyboardInput(Controllers::CCameraLookAt& camera) override;
};

namespace Controllers {

// Passes itself to CSingleton as the template argument, so the single instance is kept per class
// and not shared with other singletons.
class CCameraLookAt : public CSingleton<CCameraLookAt> {
public:
    enum class _ButtonState { None = 0, Pressed = 1 };
    struct CMouseTouchSettings {
        float m_RotationSpeed = 0.1f;
        engine::AnimationCurve m_SpeedViaDistance;
        float m_MouseRotationSpeed = 2.5f;
        float m_MouseZoomSpeed = 5;
        static void describe(engine::ClassInfo& info);
    };

    bool m_isEnabled = true;
    engine::Ref<CBaseCharacter> m_CharacterSettings;
    engine::Ref<CBaseGraphicList> m_BaseGraphicList;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::SceneObject> m_CameraPivot;
    engine::Vec3 m_OffsetPosition;
    float m_RotationLerp = 0.05f;
    float CurrentAngle = 0;
    bool m_FlipXControls = false, m_FlipYControls = false;
    bool m_AllowRotation = true, m_AllowZoom = true;
    float m_DollyHeight = 0.8f;
    float m_DollyDistance = 20;
    float m_DollyZoomMultiplier = 1;
    // Lower limit in x, upper limit in y. With the defaults a radius of 20 is clamped to 30, 64
    // stays as it is and 140 becomes 100.
    engine::Vec2 m_MinMaxZoom{30, 100};
    CMouseTouchSettings m_MouseTouchSettings;
    _ButtonState m_State = _ButtonState::None;
    float m_TempAngle = 0;
    float m_MovementMultiplier = 1;
    float InitialZoomDistance = 0, CalculatedZoomDistance = 0, StoredDollyDistance = 0, StoredRotationAngle = 0;
    engine::Vec3 InitialPosition, InitialDirection, CurrentDirection;
    engine::Vec3 m_StoredCameraPosition;
    // Room for exactly five positions; operator[] does not check its index, so it has to stay
    // below 5.
    std::array<engine::Vec3, 5> CurrentPresses{};
    bool FirstDoublePress = false;
    float OriginalCalcAngle = 0, CalculatedAngle = 0, TempAngleInertia = 0, ObjectRotationAngle = 0;
    engine::Vec3 m_TempDirection;
    // Held by value, so this header needs the whole CGame_Controller definition and could not make
    // do with a forward declaration.
    CGame_Controller::CTouch m_Touch;

    static void describe(engine::ClassInfo& info);

    // Message target: "0" switches camera input off, "1" on; other texts change nothing.
    void Enabled(std::string arguments);
    bool IsWithinUIBlocker() const;
    void CalculateZoomMoveMultiplier();
    void ResetDoubleTapValues();
    // The radius clamped to the zoom limits.
    float ClampZoom(float radius) const;
    // The followed object's position: the character's when it has one, else the pivot's own
    // place before the offset is added.
    engine::Vec3 FollowedPosition() const;

    void Update() override;

private:
    void TransformUpdate();
};

}  // namespace Controllers

// Holds references and a kind but overrides no engine callback, so it does nothing by itself. The
// kind starts as None, which is 99 and not 0.
class CBaseController : public engine::Behaviour {
public:
    enum class _ControllerType { Player = 0, AI = 1, None = 99 };
    engine::Ref<engine::SceneObject> m_PlayerObject;
    engine::Ref<engine::Camera> m_Camera;
    _ControllerType m_ControllerType = _ControllerType::None;
    static void describe(engine::ClassInfo& info);
};

class CFirstPersonController : public CBaseController {
public:
    float m_Speed = 1;
    // Static, so it hides the base's describe instead of overriding it; which one runs depends on
    // the class named in the call.
    static void describe(engine::ClassInfo& info);
};

class CThirdPersonController : public CBaseController {
public:
    static void describe(engine::ClassInfo&) {}
};

// The number beside each name must equal the enumerator's own value, and the spelling is kept as
// in the enum, "Straffing" included.
ENGINE_ENUM(CBaseCharacter::_Type, {"Player", 0}, {"Bot", 1}, {"NPC", 2})
ENGINE_ENUM(CBaseCharacter::_State, {"Crouching", 0}, {"Stealth", 1}, {"Walking", 2}, {"Running", 3}, {"Idle", 4},
            {"Jumping", 5}, {"Climbing", 6}, {"Hanging", 7}, {"Dying", 8}, {"Dead", 9}, {"Aiming", 10},
            {"Swimming", 11}, {"Straffing", 12}, {"Landing", 13}, {"Started", 14}, {"None", 98}, {"Default", 99})
ENGINE_ENUM(Controllers::CCameraLookAt::_ButtonState, {"None", 0}, {"Pressed", 1})
ENGINE_ENUM(CBaseController::_ControllerType, {"Player", 0}, {"AI", 1}, {"None", 99})
