// Rays against colliders, the 3D click list through the touch path, and the orbit camera's
// placement, drag pan, pinch zoom, blocker sprites and switch.
#include "extras/camera_controls.h"
#include "extras_fixture.h"

#include "engine/physics.h"
#include "fixtures/graphics/graphics_fixture.h"
#include "widgets/screen_utilities.h"

#include <cmath>

namespace {

using Controllers::CCameraLookAt;
// A layer index, not a mask: the collider helper passes it to setLayer as it is, while rays and
// the click list need it shifted, 1 << 8 = 256. Mixing the two would select other layers.
constexpr int kClickLayer = 8;

// Compares axis by axis with non-fatal checks, so one failure still reports the other two axes.
// The tolerance absorbs rounding from rotations and normalizing.
void expectNear(engine::Vec3 a, engine::Vec3 b, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Gives ray tests a short way to place colliders; ClickListTest builds on it for its ball.
class PhysicsTest : public ExtrasTest {
protected:
    // Each collider gets an object of its own, because layer and position belong to the object and
    // not to the shape. The component is returned so that the caller can still set its size.
    template <class C>
    C* collider(const char* name, engine::Vec3 position, int layer = kClickLayer) {
        engine::SceneObject* obj = runtime->createObject(name);
        obj->setLayer(layer);
        obj->transform().setPosition(position);
        return obj->addComponent<C>();
    }
};

TEST_F(PhysicsTest, RaysFindTheNearestColliderOnTheirLayersWithinReach) {
    auto* sphere = collider<engine::SphereCollider>("Sphere", {0, 0, 10});
    sphere->radius = 1;
    auto* box = collider<engine::BoxCollider>("Box", {0, 0, 20});
    // Turned 45 degrees and scaled by 2, so a ray test that ignored rotation or scale would report
    // another distance.
    box->transform().setEulerAngles({0, 45, 0});
    box->transform().setLocalScale({2, 2, 2});
    auto* hidden = collider<engine::SphereCollider>("Other layer", {5, 0, 5}, 3);
    hidden->radius = 1;

    struct Case {
        const char* what;
        engine::Vec3 origin, direction;
        float reach;
        int mask;
        const engine::Collider* expected;
        float distance;
    };
    // A box with sides of 2 reaches sqrt(2) = 1.414 from its centre to the turned edge. That edge
    // stands at z = 20 - 1.414 = 18.586, so a ray from z = 12 meets it after 6.586, not after the
    // 7 of an unturned box.
    const float diagonal = std::sqrt(2.0f);  // the turned box's corner faces the ray
    // The sphere's front is at z = 10 - 1 = 9: distance 9 from the origin, 14 from z = -5, and
    // just beyond a reach of 8. A mask of -1 has every bit set and so filters no layer. A ray that
    // starts inside a shape counts as a hit at distance 0. The third ray starts at z = 12, already
    // past the sphere's far side at 11.
    const Case cases[] = {
        {"straight at the sphere", {0, 0, 0}, {0, 0, 1}, 250, 1 << kClickLayer, sphere, 9},
        {"the sphere is nearer than the box", {0, 0, -5}, {0, 0, 1}, 250, -1, sphere, 14},
        {"past the sphere onto the turned box", {0, 0.8f, 12}, {0, 0, 1}, 250, -1, box, 8 - diagonal},
        {"out of reach", {0, 0, 0}, {0, 0, 1}, 8, -1, nullptr, 0},
        {"behind the origin", {0, 0, 30}, {0, 0, 1}, 250, -1, nullptr, 0},
        {"a layer outside the mask", {0, 0, 5}, {1, 0, 0}, 250, 1 << kClickLayer, nullptr, 0},
        {"the same ray with that layer", {0, 0, 5}, {1, 0, 0}, 250, 1 << 3, hidden, 4},
        {"from inside the sphere", {0, 0, 10}, {1, 0, 0}, 250, -1, sphere, 0},
    };
    for (const Case& c : cases) {
        // Normalizing keeps the reported distance in world units even if a row with a longer
        // direction is added.
        auto hit = engine::Physics::raycast({c.origin, c.direction.normalized()}, c.reach, c.mask);
        // A miss is compared as nullptr, so one check covers hits and misses; the distance is read
        // only when there is a hit.
        ASSERT_EQ(hit ? hit->collider : nullptr, c.expected) << c.what;
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        }
    }
    // Done after the table, whose rows need the sphere. The ray would otherwise stop at z = 9 and
    // never show the box behind.
    sphere->setEnabled(false);
    auto past = engine::Physics::raycast({{0, 0, 0}, {0, 0, 1}}, 250, 1 << kClickLayer);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, box) << "a disabled collider answers no ray: the box behind it does";
}

TEST_F(PhysicsTest, APerspectiveCameraCastsThroughTheScreenPoint) {
    engine::SceneObject* camObject = runtime->createObject("Camera3D");
    auto* cam = camObject->addComponent<engine::Camera>();
    cam->orthographic = false;
    // Half of 90 degrees is 45, whose tangent is 1, so the ray through the top edge rises as much
    // as it advances: (0, 1, 1) before normalizing.
    cam->fieldOfView = 90;
    camObject->transform().setPosition({0, 0, -10});
    camObject->transform().lookAt({0, 0, 0});
    engine::Ray centre = engine::screenPointToRay(*cam, {270, 480});
    expectNear(centre.origin, {0, 0, -10}, "from the camera");
    expectNear(centre.direction, {0, 0, 1}, "through the middle");
    // y = 960 is the top edge, so screen points count upwards from the bottom, and (270, 480) is
    // the middle.
    engine::Ray top = engine::screenPointToRay(*cam, {270, 960});
    expectNear(top.direction, engine::Vec3{0, 1, 1}.normalized(), "the top edge is half the field of view up");

    // Looking down from above, +z of the screen's top is still away from the camera.
    camObject->transform().setPosition({0, 10, 0});
    // The view runs along -y here, so an up vector along y would be parallel to it and leave the
    // roll undefined; +z is given instead.
    camObject->transform().lookAt({0, 0, 0}, {0, 0, 1});
    expectNear(engine::screenPointToRay(*cam, {270, 480}).direction, {0, -1, 0}, "straight down");
}

// Places a ball of radius 1 at the world origin, ten units in front of the camera, so a touch at
// the middle of the screen hits it and one near the corner misses.
class ClickListTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        engine::SceneObject* camObject = runtime->createObject("Camera3D");
        camera3D = camObject->addComponent<engine::Camera>();
        camera3D->orthographic = false;
        camObject->transform().setPosition({0, 0, -10});
        // The click list takes its camera from this array of the game; the test without a camera
        // only has to clear it.
        game->m_3DCameraArray.push_back(camera3D);
        collider<engine::SphereCollider>("Ball", {0, 0, 0})->radius = 1;
        engine::SceneObject* obj = runtime->createObject("Clicks");
        clicks = obj->addComponent<C3DClickList>();
        // This field is a mask, unlike the index given to the ball, hence the shift.
        clicks->m_3DClickLayer = 1 << kClickLayer;
        // The messages reach the log with the prefix "[ scene ]", which the tests count to see how
        // often each was sent.
        clicks->m_OnClickMessages.push_back(say("clicked"));
        clicks->m_OnReleasedMessages.push_back(say("released"));
        frame();
    }
    engine::Camera* camera3D = nullptr;
    C3DClickList* clicks = nullptr;
};

// Follows one touch through press, hold and lift. The click belongs to the press and the release
// to the lift, and each is sent once however many frames follow.
TEST_F(ClickListTest, ATapOnAColliderClicksOnceAndReleasesOnTheLiftFrame) {
    down({270, 480});
    frame();
    EXPECT_TRUE(clicks->m_Collided);
    EXPECT_EQ(count("[ scene ] clicked"), 1);
    frames(3);  // the finger stays down: no second click
    EXPECT_EQ(count("[ scene ] clicked"), 1);
    EXPECT_EQ(count("[ scene ] released"), 0);
    up({270, 480});
    frame();
    EXPECT_EQ(count("[ scene ] released"), 1);
    // The clicked state ends with the release, so the two idle frames after it must not send
    // another.
    EXPECT_FALSE(clicks->m_Clicked);
    frames(2);
    EXPECT_EQ(count("[ scene ] released"), 1);
}

TEST_F(ClickListTest, ATapBesideEverythingSendsNothing) {
    down({20, 20});
    frame();
    EXPECT_FALSE(clicks->m_Collided);
    up({20, 20});
    frames(2);
    // Counting the bare prefix covers clicked and released together: a touch that hit nothing must
    // not send a release either.
    EXPECT_EQ(count("[ scene ]"), 0);
}

// The press lands beside the ball and only the move brings the finger onto it, so any click here
// comes from the swipe.
TEST_F(ClickListTest, SwipingOntoAColliderCountsOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        clicks->m_SwipingAllowed = allowed;
        // Clearing the captured log makes the count of each pass its own.
        engine::Console::clearCaptured();
        down({20, 20});
        frame();
        move({270, 480});
        frames(2);
        EXPECT_EQ(count("[ scene ] clicked"), allowed ? 1 : 0) << allowed;
        // Lifting the finger ends the gesture, so the second pass starts with a new press instead
        // of continuing the first.
        up({270, 480});
        frames(2);
    }
}

TEST_F(ClickListTest, WithoutA3DCameraTheListSaysSoOnce) {
    game->m_3DCameraArray.clear();
    // Two complete taps: a warning tied to the gesture would appear twice, while the count below
    // allows one.
    for (int i = 0; i < 2; ++i) {
        down({270, 480});
        frame();
        up({270, 480});
        frames(2);
    }
    EXPECT_EQ(count("no 3D camera"), 1);
    EXPECT_EQ(count("[ scene ]"), 0);
}

class OrbitTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        pivot = runtime->createObject("Pivot");
        // The camera is a child of the pivot, so panning the pivot carries the camera along and
        // the orbit placement can be checked in local coordinates.
        engine::SceneObject* camObject = runtime->createObject("Camera3D", pivot);
        engine::Camera* cam = camObject->addComponent<engine::Camera>();
        cam->orthographic = false;
        engine::SceneObject* obj = runtime->createObject("Orbit");
        // Kept inactive while its fields are filled, so the component first runs with camera,
        // pivot and curve in place.
        obj->setActive(false);
        orbit = obj->addComponent<CCameraLookAt>();
        orbit->m_Camera = cam;
        orbit->m_CameraPivot = pivot;
        // A flat curve makes the pan gain 0.5 at every zoom: a drag of 100 units moves the pivot
        // by 50.
        orbit->m_MouseTouchSettings.m_SpeedViaDistance = engine::AnimationCurve::constant(0, 1, 0.5f);
        obj->setActive(true);
        frame();
    }
    engine::Vec3 cameraLocal() const { return orbit->m_Camera->transform().localPosition(); }
    // Frames run after each of press, move and lift, so the orbit camera sees them as separate
    // steps and not as one jump.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        down(from);
        frames(2);
        move(to);
        frames(2);
        up(to);
        frames(2);
    }

    engine::SceneObject* pivot = nullptr;
    CCameraLookAt* orbit = nullptr;
};

TEST_F(OrbitTest, TheCameraCirclesThePivotAndLooksAtIt) {
    struct Case {
        float angle, radius, height;
        engine::Vec3 expected;
    };
    // With the rotation speed 0.1 an angle of 90 turns the camera by 9 degrees: x = -20 sin 9 =
    // -3.129 and z = 20 cos 9 = 19.754. Height is a factor of the radius, not a length: 0.8 x 20 =
    // 16.
    const Case cases[] = {{0, 20, 0.8f, {0, 16, 20}}, {90, 20, 0.8f, {-3.129f, 16, 19.754f}}, {-90, 50, 0, {7.822f, 0, 49.384f}}};
    for (const Case& c : cases) {
        orbit->CurrentAngle = c.angle;
        orbit->m_DollyDistance = c.radius;
        orbit->m_DollyHeight = c.height;
        frame();
        expectNear(cameraLocal(), c.expected, std::to_string(c.angle));
        const engine::Vec3 towardsPivot = (pivot->transform().position() - orbit->m_Camera->transform().position()).normalized();
        expectNear(orbit->m_Camera->transform().forward(), towardsPivot, "looks at the pivot");
    }
}

// The vertical part of a drag moves the pivot in depth, not in height: (100, 50) at gain 0.5 gives
// -50 on x and -25 on z, while y keeps the 5 of the offset.
TEST_F(OrbitTest, AOneFingerDragPansThePivotAndItStaysWhereTheDragLeftIt) {
    orbit->m_OffsetPosition = {0, 5, 0};
    frame();
    expectNear(pivot->transform().position(), {0, 5, 0}, "the offset is added once");
    down({270, 480});
    frames(2);
    move({370, 530});  // 100 right, 50 up in world units
    frames(2);
    expectNear(pivot->transform().position(), {-50, 5, -25}, "half the drag, the other way");
    up({370, 530});
    frames(2);
    expectNear(pivot->transform().position(), {-50, 5, -25}, "kept after the release");
    // Two still gestures after a real one: if a press or lift added the offset again, y would
    // climb to 10 or more.
    drag({100, 100}, {100, 100});
    drag({100, 100}, {100, 100});
    expectNear(pivot->transform().position(), {-50, 5, -25}, "gestures without movement never add the offset again");
}

TEST_F(OrbitTest, PanFollowsTheOrbitAngleAndTheFlips) {
    orbit->CurrentAngle = 900;  // turned 90 degrees about the up axis with the rotation speed 0.1
    // The drag below is purely horizontal, so only a flip applied after the turn by the orbit
    // angle can show up.
    orbit->m_FlipYControls = true;
    drag({270, 480}, {370, 480});
    const engine::Vec3 p = pivot->transform().position();
    // Turning (-50, 0, 0) by -90 degrees about y gives (0, 0, -50); the flip negates the depth, so
    // the pivot ends at z = 50.
    const engine::Vec3 expected = engine::Quaternion::angleAxis(-90, {0, 1, 0}) * engine::Vec3{-50, 0, 0};
    expectNear(p, {expected.x, 0, -expected.z}, "turned, depth flipped");
}

TEST_F(OrbitTest, SwitchedOffOrOverABlockerTheDragDoesNotPan) {
    struct Case {
        const char* text;
        bool enabled;
    };
    // The switch takes text: "1" and "true" turn it on, "0" and "yes" turn it off, so an
    // affirmative word is not enough.
    const Case cases[] = {{"0", false}, {"yes", false}, {"1", true}, {"", true}, {"true", true}};
    for (const Case& c : cases) {
        orbit->Enabled(c.text);
        EXPECT_EQ(orbit->m_isEnabled, c.enabled) << c.text;
    }
    // Pans add up from gesture to gesture. If the switched-off drag had moved the pivot, the
    // second one would not end at exactly -50.
    orbit->Enabled("0");
    drag({270, 480}, {370, 480});
    expectNear(pivot->transform().position(), {0, 0, 0}, "switched off");
    orbit->Enabled("1");
    drag({270, 480}, {370, 480});
    expectNear(pivot->transform().position(), {-50, 0, 0}, "switched on again");
}

TEST_F(OrbitTest, PanGainFollowsTheZoomThroughTheCurve) {
    orbit->m_MouseTouchSettings.m_SpeedViaDistance = engine::AnimationCurve::linear(0, 0, 1, 2);
    struct Case {
        float radius, gain;
    };
    // The radius is mapped from 30..100 to 0..1 before the curve is read: 65 gives (65 - 30) / 70
    // = 0.5, and the line from 0 to 2 makes that a gain of 1.
    for (const Case& c : {Case{65, 1}, Case{30, 0}, Case{100, 2}}) {
        orbit->m_DollyDistance = c.radius;
        orbit->CalculateZoomMoveMultiplier();
        EXPECT_NEAR(orbit->m_MovementMultiplier, c.gain, 1e-4f) << c.radius;
    }
}

TEST_F(OrbitTest, PinchingTwoFingersZoomsWithinTheLimits) {
    engine::SceneObject* obj = runtime->createObject("Character");
    auto* character = obj->addComponent<CCharacterController>();
    struct Case {
        float start, multiplier, expected;
    };
    // The fingers close from 200 to 190 units, so the distance grows by 10 x multiplier: 50 + 10 =
    // 60, while 95 + 30 is held at 100 and 40 - 20 at 30. A negative multiplier reverses the zoom.
    const Case cases[] = {{50, 1, 60}, {95, 3, 100}, {40, -2, 30}};
    for (const Case& c : cases) {
        orbit->m_DollyDistance = c.start;
        orbit->m_DollyZoomMultiplier = c.multiplier;
        down({170, 480}, 0);
        down({370, 480}, 1);
        frame();
        frame();
        // This call meets the fingers at their starting spread; the one after the move has the
        // change to apply.
        character->CheckMultiTouchTransform(*orbit);
        move({360, 480}, 1);  // 10 units closer
        frame();
        character->CheckMultiTouchTransform(*orbit);
        EXPECT_FLOAT_EQ(orbit->m_DollyDistance, c.expected) << c.start << " x" << c.multiplier;
        // Both fingers are lifted and the check is called once more, so the next case begins a new
        // pinch instead of measuring its 200 units against the last 190.
        up({170, 480}, 0);
        up({360, 480}, 1);
        frame();
        character->CheckMultiTouchTransform(*orbit);
        frame();
    }
}

TEST_F(OrbitTest, KeyboardMovesTheFollowedObjectAndRefusesWithoutOne) {
    engine::SceneObject* obj = runtime->createObject("Character");
    auto* character = obj->addComponent<CCharacterController>();
    // Called before any object is assigned: the controller must log the refusal and return instead
    // of using the empty reference.
    character->CheckKeyboardInput(*orbit);
    EXPECT_TRUE(logged("no object to follow"));
    engine::SceneObject* hero = runtime->createObject("Hero");
    character->m_ObjectToFollow = hero;
    character->m_MovementSpeeds.m_Walk = 64;
    // The key is pressed before the frame, so the input state already holds it when the controller
    // is called by hand.
    engine::Input::current().keyEvent(engine::Key::Up, true);
    frame();
    character->CheckKeyboardInput(*orbit);
    EXPECT_EQ(character->m_SpeedState, CBaseCharacter::_State::Walking);
    // Up moves the object against its own up axis by speed x frame time.
    const engine::Vec3 moved = hero->transform().position();
    // One call moves by one frame's share of the speed; only the length is checked, not the
    // direction.
    EXPECT_NEAR(moved.length(), 64 * runtime->deltaTime(), 1e-3f);
    // Released so that the key is not left held in the current input when the test ends.
    engine::Input::current().keyEvent(engine::Key::Up, false);
}

// Built on the graphics fixture because a blocker has to be a real sprite with a size on the
// screen.
class OrbitBlockerTest : public GraphicsTest {};

TEST_F(OrbitBlockerTest, ADragStartingOverABlockerSpriteDoesNotPan) {
    makeScene();
    // Scaled by 4, the sprite covers the middle of the screen at (100, 100) but leaves the corner
    // at (10, 10) free.
    CSprite* blocker = makeSprite("Blocker", "test/white.png", [](CSprite& s) { s.m_Scale = 4; });
    frame();
    engine::SceneObject* pivot = runtime->createObject("Pivot");
    engine::SceneObject* camObject = runtime->createObject("Camera3D", pivot);
    auto* cam = camObject->addComponent<engine::Camera>();
    cam->orthographic = false;
    engine::SceneObject* listObject = runtime->createObject("Blockers");
    auto* list = listObject->addComponent<CBaseGraphicList>();
    list->m_Graphics.push_back(blocker);
    engine::SceneObject* obj = runtime->createObject("Orbit");
    obj->setActive(false);
    auto* orbit = obj->addComponent<CCameraLookAt>();
    orbit->m_Camera = cam;
    orbit->m_CameraPivot = pivot;
    orbit->m_BaseGraphicList = list;
    // A gain of 1, so the drag of 50 units moves the pivot by a full -50.
    orbit->m_MouseTouchSettings.m_SpeedViaDistance = engine::AnimationCurve::constant(0, 1, 1);
    obj->setActive(true);
    frame();

    // Sends finger and mouse events side by side, so both input paths tell the same gesture, with
    // frames between the steps.
    auto dragFrom = [&](engine::Vec2 from) {
        auto& input = engine::Input::current();
        input.fingerDown(0, from);
        input.mouseDown(0, from);
        frames(2);
        input.fingerMove(0, from + engine::Vec2{50, 0});
        input.mouseMove(from + engine::Vec2{50, 0});
        frames(2);
        input.fingerUp(0, from + engine::Vec2{50, 0});
        input.mouseUp(0, from + engine::Vec2{50, 0});
        frames(2);
    };
    // Nothing is pressed yet, so the blocker must not be reported although its sprite is already
    // shown.
    EXPECT_FALSE(orbit->IsWithinUIBlocker());
    dragFrom({100, 100});  // the middle of the screen: on the sprite
    EXPECT_NEAR(pivot->transform().position().x, 0, 1e-3f) << "a drag over the blocker does not pan";
    // The first drag left the pivot at 0, so the -50 comes from this gesture alone.
    dragFrom({10, 10});
    EXPECT_NEAR(pivot->transform().position().x, -50, 1e-3f) << "a drag beside it does";
}

}  // namespace
