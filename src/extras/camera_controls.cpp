/*
 * Turns touches, mouse and keys into clicks on 3D colliders, movement of a followed object and an
 * orbiting camera. C3DClickList works alone, casting a ray for the first touch. CCameraLookAt
 * handles the one-finger drag and places the camera on each update, while the Check methods of
 * CCharacterController write rotation, zoom and heading into the camera passed to them. Both sides
 * share the camera's stored values: a gesture records where it began, and later frames are
 * computed from that start, so the stored values must be rebased whenever a gesture ends.
 */
#include "extras/camera_controls.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/input.h"
#include "extras/extras_log.h"
#include "graphics/sprite.h"
#include "widgets/screen_utilities.h"
#include "widgets/widget_helpers.h"

#include <cmath>

namespace {

using State = CGame_Controller::_STATE;

// Null when there is no game, no 2D camera entry, or an entry without a camera; callers must test
// for it.
engine::Camera* first2DCamera() {
    Game* game = Game::Instance();
    if (!game || game->m_2DCameraArray.empty()) return nullptr;
    return game->m_2DCameraArray.front().m_Camera.get();
}

// A vector too short to have a direction becomes zero instead of being divided by almost nothing,
// as when a press has not yet moved from its start.
engine::Vec3 normalised(engine::Vec3 v) { return v.length() < 0.00001f ? engine::Vec3{} : v.normalized(); }

// Lays a 2D position on the ground plane, so (3, 7) becomes (3, 0, 7) and angles can be measured
// around the vertical axis.
engine::Vec3 flat(engine::Vec3 world) { return {world.x, 0, world.y}; }

// The order of the tests matters: key has no value until keyFromName succeeds. An empty or unknown
// name counts as a control that is not held.
bool held(const std::string& keyName) {
    engine::Key key;
    return !keyName.empty() && engine::keyFromName(keyName, key) && engine::Input::current().key(key);
}

}  // namespace

// ---- the click list ------------------------------------------------------------------------------

void C3DClickList::describe(engine::ClassInfo& info) {
    info.field("m_SwipingAllowed", &C3DClickList::m_SwipingAllowed);
    info.field("m_3DClickLayer", &C3DClickList::m_3DClickLayer);
    info.field("m_Colliders", &C3DClickList::m_Colliders);
    info.field("m_OnClickMessages", &C3DClickList::m_OnClickMessages);
    info.field("m_OnReleasedMessages", &C3DClickList::m_OnReleasedMessages);
    info.field("m_Collided", &C3DClickList::m_Collided);
    info.field("m_Clicked", &C3DClickList::m_Clicked);
}

// Works on the touch's m_PrevState and latches m_Clicked, so one press sends one click message
// and, later, one release message.
void C3DClickList::Update() {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller) return;
    const CGame_Controller::CTouch& touch = controller->TouchData(0);
    const State prev = touch.m_PrevState;
    // With swiping allowed, a finger that slides onto a collider also counts as a click; otherwise
    // only the pressing state is tested.
    const bool test = m_SwipingAllowed ? (prev == State::Pressing || prev == State::Swiping) : prev == State::Pressing;
    if (test) {
        Game* game = Game::Instance();
        engine::Camera* camera = game && !game->m_3DCameraArray.empty() ? game->m_3DCameraArray.front().get() : nullptr;
        if (!camera) {
            // Reported once per component, because this would otherwise be logged on every update
            // of a press.
            if (!m_ReportedNoCamera) extras::refuse("C3DClickList", "the root object has no 3D camera to cast from");
            m_ReportedNoCamera = true;
        } else {
            const engine::Ray ray = engine::screenPointToRay(*camera, touch.m_vPosition);
            // Holds the outcome of the last cast; in frames without a cast it keeps its old value.
            m_Collided = engine::Physics::raycast(ray, kRayLength, m_3DClickLayer).has_value();
            if (m_Collided) {
                if (!m_Clicked) Util::ProcessMessages(m_OnClickMessages, this);
                m_Clicked = true;
            }
        }
    }
    // Kept outside the cast, since a released touch is no longer tested. The release is sent even
    // if the finger has left the collider, because m_Clicked remembers the hit.
    if (m_Clicked && prev == State::Released) {
        Util::ProcessMessages(m_OnReleasedMessages, this);
        m_Clicked = false;
    }
}

// ---- characters ----------------------------------------------------------------------------------

void CBaseCharacter::CMovementSpeeds::describe(engine::ClassInfo& info) {
    info.field("m_Sneak", &CMovementSpeeds::m_Sneak);
    info.field("m_Crawl", &CMovementSpeeds::m_Crawl);
    info.field("m_Stealth", &CMovementSpeeds::m_Stealth);
    info.field("m_Walk", &CMovementSpeeds::m_Walk);
    info.field("m_Run", &CMovementSpeeds::m_Run);
}

void CBaseCharacter::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CBaseCharacter::m_Type);
    info.field("m_LockBehindCharacter", &CBaseCharacter::m_LockBehindCharacter);
    info.field("m_ObjectToFollow", &CBaseCharacter::m_ObjectToFollow);
    info.field("m_MovementSpeeds", &CBaseCharacter::m_MovementSpeeds);
    info.field("m_SpeedState", &CBaseCharacter::m_SpeedState);
    info.field("m_MovementState", &CBaseCharacter::m_MovementState);
    info.field("m_TempSpeed", &CBaseCharacter::m_TempSpeed);
}

void CCharacterController::CKeys::describe(engine::ClassInfo& info) {
    info.field("m_Sneak", &CKeys::m_Sneak);
    info.field("m_Run", &CKeys::m_Run);
    info.field("m_Strafe", &CKeys::m_Strafe);
    info.field("m_Jump", &CKeys::m_Jump);
    info.field("m_Shoot", &CKeys::m_Shoot);
}

void CCharacterController::CJumpSettings::describe(engine::ClassInfo& info) {
    info.field("m_State", &CJumpSettings::m_State);
    info.field("m_Speed", &CJumpSettings::m_Speed);
    info.field("m_HeightMultiplier", &CJumpSettings::m_HeightMultiplier);
    info.field("m_DistanceMultiplier", &CJumpSettings::m_DistanceMultiplier);
    info.field("m_JumpCurve", &CJumpSettings::m_JumpCurve);
}

// Registers only what this class adds. The inherited fields are registered by CBaseCharacter,
// which ENGINE_COMPONENT names as the base at the end.
void CCharacterController::describe(engine::ClassInfo& info) {
    info.field("m_Controls", &CCharacterController::m_Controls);
    info.field("m_JumpSettings", &CCharacterController::m_JumpSettings);
}

// Rotates the camera while mouse button 1 is held and zooms with the wheel. The rotation is the
// angle swept around InitialPosition since the first frame of the drag.
void CCharacterController::CheckMouseTransform(Controllers::CCameraLookAt& cam) {
    const engine::Input& input = engine::Input::current();
    const engine::Vec3 up{0, 1, 0};
    if (input.mouseButton(1)) {
        const engine::Vec2 mouse = input.mousePosition();
        cam.CurrentPresses[1] = {std::floor(mouse.x), 0, std::floor(mouse.y)};
        cam.CurrentDirection = normalised(cam.CurrentPresses[1] - cam.InitialPosition);
        // The first frame fixes the reference direction. The angle of that direction to itself is
        // the zero from which the drag is measured.
        if (cam.FirstDoublePress) {
            cam.InitialDirection = cam.CurrentDirection;
            cam.OriginalCalcAngle = Util::AngleSigned(cam.InitialDirection, cam.InitialDirection, up);
            cam.FirstDoublePress = false;
        }
        if (cam.m_AllowRotation) {
            cam.CalculatedAngle = Util::AngleSigned(cam.InitialDirection, cam.CurrentDirection, up);
            // Built from the stored angle, not the current one, so a frame's result does not pile
            // up on the last. Stored 30, swept 20 and speed 1 give 30 + (0 - 20) = 10.
            cam.CurrentAngle = cam.StoredRotationAngle +
                               (cam.OriginalCalcAngle - cam.CalculatedAngle) * cam.m_MouseTouchSettings.m_MouseRotationSpeed;
        }
    } else {
        // While the button is up, the stored angle and distance follow the current ones in every
        // call. The next drag therefore starts without a jump, and successive wheel steps add up.
        cam.ResetDoubleTapValues();
    }
    if (cam.m_AllowZoom) {
        // With an initial zoom distance of 0, a wheel delta of 1, a zoom speed of 2 and a
        // multiplier of 0.5, the offset is -2 and a stored distance of 10 becomes 9.
        cam.CalculatedZoomDistance = cam.InitialZoomDistance - input.mouseScrollDelta().y * cam.m_MouseTouchSettings.m_MouseZoomSpeed;
        cam.m_DollyDistance = cam.ClampZoom(cam.StoredDollyDistance + cam.CalculatedZoomDistance * cam.m_DollyZoomMultiplier);
    }
}

// Two-finger rotation and zoom, driven by the second touch. The first finger's position is read
// from CurrentPresses[0], which TransformUpdate fills in while that finger swipes.
void CCharacterController::CheckMultiTouchTransform(Controllers::CCameraLookAt& cam) {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller) return;
    const engine::Vec3 up{0, 1, 0};
    const State prev = controller->TouchData(1).m_PrevState;
    if (prev == State::Swiping) {
        cam.CurrentPresses[1] = flat(controller->m_ConvertedPos[1]);
        cam.CurrentDirection = normalised(cam.CurrentPresses[1] - cam.CurrentPresses[0]);
        const float distance = engine::Vec3::distance(cam.CurrentPresses[0], cam.CurrentPresses[1]);
        // The first frame with both fingers records direction, dolly distance and finger spacing;
        // later frames are compared with these three.
        if (cam.FirstDoublePress) {
            cam.InitialDirection = cam.CurrentDirection;
            cam.OriginalCalcAngle = Util::AngleSigned(cam.InitialDirection, cam.InitialDirection, up);
            if (cam.m_AllowZoom) {
                cam.StoredDollyDistance = cam.m_DollyDistance;
                cam.InitialZoomDistance = distance;
            }
            cam.FirstDoublePress = false;
        }
        if (cam.m_AllowRotation) {
            cam.CalculatedAngle = Util::AngleSigned(cam.InitialDirection, cam.CurrentDirection, up);
            // The swept angle is added here, where the mouse version subtracts it: stored 30 and
            // swept 20 give 50. No mouse speed is applied.
            cam.CurrentAngle = cam.StoredRotationAngle - (cam.OriginalCalcAngle - cam.CalculatedAngle);
        }
        if (cam.m_AllowZoom) {
            // Spreading the fingers brings the camera closer. From a spacing of 100 to 140 the
            // offset is -40; with a multiplier of 0.1, a stored distance of 20 becomes 16.
            cam.CalculatedZoomDistance = cam.InitialZoomDistance - distance;
            cam.m_DollyDistance = cam.ClampZoom(cam.StoredDollyDistance + cam.CalculatedZoomDistance * cam.m_DollyZoomMultiplier);
        }
    } else if (prev == State::Released) {
        // Lifting the second finger makes the reached angle and distance the base for the next
        // gesture.
        cam.ResetDoubleTapValues();
    }
}

// Moves and turns the followed object from the keys held in this frame, then sets the pivot's
// rotation. Positions and turning are scaled by the frame time, so speeds are per second.
void CCharacterController::CheckKeyboardInput(Controllers::CCameraLookAt& cam) {
    engine::SceneObject* followed = m_ObjectToFollow.get();
    if (!followed) {
        extras::refuse("CCharacterController", "no object to follow for the keyboard to move");
        return;
    }
    const engine::Input& input = engine::Input::current();
    const float time = widgets::frameTime();
    // Both states are rebuilt from scratch on each call, so nothing lingers once a key is let go.
    // Holding the run key gives Running even without movement.
    m_SpeedState = _State::Idle;
    m_MovementState = _State::Default;
    float speed = m_MovementSpeeds.m_Walk;
    if (held(m_Controls.m_Run)) {
        m_SpeedState = _State::Running;
        speed = m_MovementSpeeds.m_Run;
    }
    if (held(m_Controls.m_Strafe)) m_MovementState = _State::Straffing;
    m_TempSpeed = speed;

    engine::Transform& t = followed->transform();
    bool moved = false;
    // The object is pitched by 90 degrees below, which lays its up axis in the ground plane; that
    // is why walking uses up(). When both arrows are held, Up wins.
    if (input.key(engine::Key::Up)) {
        t.setPosition(t.position() - t.up() * speed * time);
        moved = true;
    } else if (input.key(engine::Key::Down)) {
        // Walking backwards runs at half speed: 4 units per second become 2.
        t.setPosition(t.position() + t.up() * (speed * 0.5f) * time);
        moved = true;
    }
    // Only Up and Down set moved, so a purely sideways step leaves the speed state as it was.
    if (moved && m_SpeedState != _State::Running) m_SpeedState = _State::Walking;
    if (m_MovementState == _State::Straffing) {
        if (input.key(engine::Key::Right)) t.setPosition(t.position() - t.right() * speed * time);
        else if (input.key(engine::Key::Left)) t.setPosition(t.position() + t.right() * speed * time);
    } else if (m_MovementState == _State::Default) {
        // Without the strafe key the side arrows turn at 90 degrees per second, or 1.8 degrees in
        // a frame of 0.02 seconds. The angle is kept in the camera object, not in the character.
        if (input.key(engine::Key::Left)) cam.ObjectRotationAngle -= 90 * time;
        else if (input.key(engine::Key::Right)) cam.ObjectRotationAngle += 90 * time;
    }
    // Written on every call, so a rotation given to the object elsewhere is overwritten by the
    // pitch of 90 and the stored heading.
    t.setEulerAngles({90, cam.ObjectRotationAngle, 0});
    engine::SceneObject* pivot = cam.m_CameraPivot.get();
    if (m_LockBehindCharacter) {
        // Closes a fixed share of the remaining gap per call: with a lerp of 0.1 and a gap of 40
        // degrees it turns 4, then 3.6. Clamping the share to 1 prevents overshooting.
        cam.TempAngleInertia += (cam.ObjectRotationAngle - cam.TempAngleInertia) * std::clamp(cam.m_RotationLerp, 0.0f, 1.0f);
        if (pivot) pivot->transform().setEulerAngles({0, cam.TempAngleInertia, 0});
    } else if (pivot) {
        pivot->transform().setRotation(engine::Quaternion::identity());
    }
}

// ---- the orbit camera ----------------------------------------------------------------------------

namespace Controllers {

void CCameraLookAt::CMouseTouchSettings::describe(engine::ClassInfo& info) {
    info.field("m_RotationSpeed", &CMouseTouchSettings::m_RotationSpeed);
    info.field("m_SpeedViaDistance", &CMouseTouchSettings::m_SpeedViaDistance);
    info.field("m_MouseRotationSpeed", &CMouseTouchSettings::m_MouseRotationSpeed);
    info.field("m_MouseZoomSpeed", &CMouseTouchSettings::m_MouseZoomSpeed);
}

void CCameraLookAt::describe(engine::ClassInfo& info) {
    info.field("m_isEnabled", &CCameraLookAt::m_isEnabled);
    info.field("m_CharacterSettings", &CCameraLookAt::m_CharacterSettings);
    info.field("m_BaseGraphicList", &CCameraLookAt::m_BaseGraphicList);
    info.field("m_Camera", &CCameraLookAt::m_Camera);
    info.field("m_CameraPivot", &CCameraLookAt::m_CameraPivot);
    info.field("m_OffsetPosition", &CCameraLookAt::m_OffsetPosition);
    info.field("m_RotationLerp", &CCameraLookAt::m_RotationLerp);
    info.field("CurrentAngle", &CCameraLookAt::CurrentAngle);
    info.field("m_FlipXControls", &CCameraLookAt::m_FlipXControls);
    info.field("m_FlipYControls", &CCameraLookAt::m_FlipYControls);
    info.field("m_AllowRotation", &CCameraLookAt::m_AllowRotation);
    info.field("m_AllowZoom", &CCameraLookAt::m_AllowZoom);
    info.field("m_DollyHeight", &CCameraLookAt::m_DollyHeight);
    info.field("m_DollyDistance", &CCameraLookAt::m_DollyDistance);
    info.field("m_DollyZoomMultiplier", &CCameraLookAt::m_DollyZoomMultiplier);
    info.field("m_MinMaxZoom", &CCameraLookAt::m_MinMaxZoom);
    info.field("m_MouseTouchSettings", &CCameraLookAt::m_MouseTouchSettings);
    info.field("m_State", &CCameraLookAt::m_State);
    info.field("m_TempAngle", &CCameraLookAt::m_TempAngle);
    info.field("m_MovementMultiplier", &CCameraLookAt::m_MovementMultiplier);
    info.field("m_StoredCameraPosition", &CCameraLookAt::m_StoredCameraPosition);
    info.field("m_TempDirection", &CCameraLookAt::m_TempDirection);
    info.target("Enabled", &CCameraLookAt::Enabled);
}

// Text other than "0" or "1" leaves the setting as it is.
void CCameraLookAt::Enabled(std::string arguments) {
    if (arguments == "0") m_isEnabled = false;
    else if (arguments == "1") m_isEnabled = true;
}

// Tells whether the mouse position lies on one of the listed sprites, in which case the camera
// leaves the gesture alone. Without a 2D camera or a list nothing blocks.
bool CCameraLookAt::IsWithinUIBlocker() const {
    engine::Camera* camera = first2DCamera();
    CBaseGraphicList* list = m_BaseGraphicList.get();
    if (!camera || !list) return false;
    const engine::Vec3 point = camera->screenToWorldPoint(engine::Vec3(engine::Input::current().mousePosition(), 0));
    for (const auto& graphic : list->m_Graphics)
        if (const CSprite* sprite = graphic.get(); sprite && sprite->m_InternalQuadData.IsClickWithinArea(point))
            return true;
    return false;
}

// The limits are sorted first because std::clamp is undefined when the lower one exceeds the
// upper. Limits of 20 and 5 therefore work, and a radius of 30 becomes 20.
float CCameraLookAt::ClampZoom(float radius) const {
    return std::clamp(radius, std::min(m_MinMaxZoom.x, m_MinMaxZoom.y), std::max(m_MinMaxZoom.x, m_MinMaxZoom.y));
}

// Converts the distance to its place in the zoom range and looks up the panning speed there. With
// limits 5 and 25, a distance of 10 gives 0.25. Equal limits give 0 rather than a division by
// zero.
void CCameraLookAt::CalculateZoomMoveMultiplier() {
    const float span = m_MinMaxZoom.y - m_MinMaxZoom.x;
    const float t = span != 0 ? (m_DollyDistance - m_MinMaxZoom.x) / span : 0.0f;
    m_MovementMultiplier = m_MouseTouchSettings.m_SpeedViaDistance.evaluate(t);
}

// Ends a rotation or zoom gesture by making the current angle and distance the new base. Skipping
// this would make the next gesture start from the old base and jump.
void CCameraLookAt::ResetDoubleTapValues() {
    CurrentPresses[1] = {};
    OriginalCalcAngle = 0;
    CalculatedAngle = 0;
    CalculatedZoomDistance = 0;
    StoredDollyDistance = m_DollyDistance;
    StoredRotationAngle = CurrentAngle;
    FirstDoublePress = true;
}

// The place from which panning starts: the followed object if there is one, otherwise the pivot,
// otherwise the last stored place.
engine::Vec3 CCameraLookAt::FollowedPosition() const {
    if (CBaseCharacter* character = m_CharacterSettings.get())
        if (engine::SceneObject* followed = character->m_ObjectToFollow.get()) return followed->transform().position();
    // The pivot stands at the stored place plus the offset; storing its place with the offset in
    // would move it by the offset again at every gesture.
    if (engine::SceneObject* pivot = m_CameraPivot.get()) return pivot->transform().position() - m_OffsetPosition;
    return m_StoredCameraPosition;
}

void CCameraLookAt::Update() { TransformUpdate(); }

// First updates the gesture state from the first touch, then places pivot and camera from it. The
// placement also runs when the camera is disabled or the pointer is over a blocker, so a followed
// object stays in view.
void CCameraLookAt::TransformUpdate() {
    CGame_Controller* controller = CGame_Controller::Instance();
    engine::Camera* camera = m_Camera.get();
    if (!camera || !controller) return;
    // Zero stands for "not stored yet"; this gives zooming a base before the first gesture.
    if (StoredDollyDistance == 0) StoredDollyDistance = m_DollyDistance;

    m_Touch = controller->TouchData(0);
    if (m_isEnabled && !IsWithinUIBlocker()) {
        // The pivot still stands where the last panned frame put it, so its place is stored as the
        // new base. Clearing both press positions then makes the pan zero, and the view stays
        // where the drag left it.
        if (m_Touch.m_PrevState == State::Released && m_State == _ButtonState::Pressed) {
            CurrentPresses[0] = {};
            m_StoredCameraPosition = FollowedPosition();
            InitialPosition = {};
            ResetDoubleTapValues();
            m_State = _ButtonState::None;
            FirstDoublePress = true;
        } else if (m_Touch.m_PrevState == State::Swiping) {
            CalculateZoomMoveMultiplier();
            CurrentPresses[0] = flat(controller->m_ConvertedPos[0]);
            // On the first swiping frame the start equals the current position, so the pan begins
            // at zero and grows only as the finger moves on.
            if (m_State == _ButtonState::None) {
                m_State = _ButtonState::Pressed;
                CalculatedZoomDistance = 0;
                StoredDollyDistance = m_DollyDistance;
                StoredRotationAngle = CurrentAngle;
                m_StoredCameraPosition = FollowedPosition();
                InitialPosition = CurrentPresses[0];
                FirstDoublePress = true;
            }
        }
    }

    engine::SceneObject* pivot = m_CameraPivot.get();
    if (!pivot) return;
    // CurrentAngle is in degrees and sin and cos need radians. The pan below is turned by the same
    // negated, scaled angle, and the two must stay in step.
    const float a = -CurrentAngle * engine::kDegToRad * m_MouseTouchSettings.m_RotationSpeed;
    m_TempAngle = a;
    // The distance scales the whole vector, height included: at angle 0 with a height of 0.5 and a
    // distance of 10 the camera sits at (0, 5, 10). Zooming therefore keeps the viewing slope.
    camera->transform().setLocalPosition(engine::Vec3{std::sin(a), m_DollyHeight, std::cos(a)} * m_DollyDistance);

    // Start minus current moves the pivot against the drag, as if the finger were pulling the
    // ground along.
    engine::Vec3 pan = (InitialPosition - CurrentPresses[0]) * m_MovementMultiplier;
    // Turns the drag with the orbit so that it follows the view and not the world axes. The flips
    // come afterwards and so act on world x and z.
    pan = engine::Quaternion::angleAxis(-CurrentAngle * m_MouseTouchSettings.m_RotationSpeed, {0, 1, 0}) * pan;
    if (m_FlipXControls) pan.x = -pan.x;
    if (m_FlipYControls) pan.z = -pan.z;
    engine::SceneObject* followed = m_CharacterSettings ? m_CharacterSettings->m_ObjectToFollow.get() : nullptr;
    // A followed object takes precedence and the pan is dropped; dragging moves the view only when
    // nothing is followed.
    pivot->transform().setPosition((followed ? followed->transform().position() : m_StoredCameraPosition + pan) +
                                   m_OffsetPosition);
    // Must come after the pivot has moved, or the camera would aim at its place from the previous
    // update.
    camera->transform().lookAt(pivot->transform().position());
}

}  // namespace Controllers

void CBaseController::describe(engine::ClassInfo& info) {
    info.field("m_PlayerObject", &CBaseController::m_PlayerObject);
    info.field("m_Camera", &CBaseController::m_Camera);
    info.field("m_ControllerType", &CBaseController::m_ControllerType);
}

// Adds the speed only; the player object, camera and controller type are registered by
// CBaseController, named as its base below.
void CFirstPersonController::describe(engine::ClassInfo& info) { info.field("m_Speed", &CFirstPersonController::m_Speed); }

ENGINE_COMPONENT(C3DClickList, void)
ENGINE_RECORD_NAMED(CBaseCharacter::CMovementSpeeds, "CBaseCharacter.CMovementSpeeds")
ENGINE_COMPONENT(CBaseCharacter, void)
ENGINE_RECORD_NAMED(CCharacterController::CKeys, "CCharacterController.CKeys")
ENGINE_RECORD_NAMED(CCharacterController::CJumpSettings, "CCharacterController.CJumpSettings")
ENGINE_COMPONENT(CCharacterController, CBaseCharacter)
ENGINE_RECORD_NAMED(Controllers::CCameraLookAt::CMouseTouchSettings, "CCameraLookAt.CMouseTouchSettings")
ENGINE_COMPONENT_NAMED(Controllers::CCameraLookAt, void, "CCameraLookAt")
ENGINE_COMPONENT(CBaseController, void)
ENGINE_COMPONENT(CFirstPersonController, CBaseController)
ENGINE_COMPONENT(CThirdPersonController, CBaseController)
