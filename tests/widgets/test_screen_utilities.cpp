// Screen utilities: the anchor manager, device margins and transforms, the message timeline, the
// crop, the camera follower and the object switches.
#include "fixtures/anchoring/screen_fixture.h"

#include "graphics/atlas_manager.h"
#include "graphics/sprite.h"
#include "modifiers/anchoring.h"
#include "widgets/screen_utilities.h"

#include "engine/message.h"

#include <nlohmann/json.hpp>

// Records the times at which its targets were reached.
class TimelineProbe : public engine::Behaviour {
public:
    std::vector<std::pair<std::string, double>> calls;
    static void describe(engine::ClassInfo& info) {
        info.target("First", &TimelineProbe::First);
        info.target("Second", &TimelineProbe::Second);
    }
    void First() { calls.emplace_back("first", engine::Runtime::current()->fixedTime()); }
    void Second() { calls.emplace_back("second", engine::Runtime::current()->fixedTime()); }
};
ENGINE_COMPONENT(TimelineProbe, void)

namespace {

ComponentMessenger::MessageData callOn(engine::Component* receiver, const std::string& method) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Methods = {method};
    return record;
}

class ScreenUtilities : public ScreenTest {};

TEST_F(ScreenUtilities, AnchorManagerHandsOnTheTestDeviceAndPlacesEverything) {
    engine::Screen::setSize(1280, 720);
    makeGame(1280, 720, CUIData::_ScaleType::ScaleToFitHeight,
             [](Game& g) { g.m_UIData.m_TestDevice = Game::_Device::Apple; });

    engine::SceneObject* pinned = makeObject("Pinned");
    auto* anchor = pinned->addComponent<CAnchorPosition>();
    anchor->m_Anchor = enums::_ORIGIN::TopRight;
    anchor->m_OffsetPosition = {-40, -30, 0};
    anchor->setEnabled(false);  // only the manager places it

    engine::SceneObject* hidden = makeObject("Hidden");
    hidden->setActive(false);
    auto* device = hidden->addComponent<CDeviceTransform>();
    engine::SceneObject* moved = makeObject("Moved", {9, 9, 9});
    device->m_Object = moved;
    device->m_DefaultTransformPosition = {1, 2, 3};
    device->m_AppleTransformPosition = {7, 7, 7};

    auto* panel = makeObject("Panel")->addComponent<CSprite>();
    auto* margin = makeObject("Margin")->addComponent<CDeviceMargin>();
    margin->m_Sprite = panel;
    margin->m_DefaultMargin = {10, 20, 30, 40};
    margin->m_AppleMargin = {1, 1, 1, 1};
    margin->setEnabled(false);

    engine::SceneObject* managerObject = makeObject("Manager");
    auto* manager = managerObject->addComponent<CAnchorManager>();
    manager->m_GameComp = game;
    engine::sendMessage(*managerObject, "Scan");
    ASSERT_EQ(manager->m_AnchorComps.size(), 1u);
    ASSERT_EQ(manager->m_DeviceTransforms.size(), 1u);  // inactive objects are scanned too
    ASSERT_EQ(manager->m_DeviceMarginComps.size(), 1u);

    EXPECT_EQ(anchor->m_TestDevice, _Device::Apple);
    ExpectNear3(pinned->transform().position(), {600, 330, 0});
    EXPECT_EQ(device->m_TestDevice, CDeviceTransform::_Device::Apple);
    ExpectNear3(moved->transform().localPosition(), {1, 2, 3});  // the default values serve both
    EXPECT_EQ(margin->m_TestDevice, CDeviceMargin::_Device::Apple);
    EXPECT_EQ(panel->m_Misc.m_Margin, engine::Vec4(10, 20, 30, 40));

    // A destroyed entry is skipped; a re-enable refreshes with the current device.
    runtime->destroy(hidden);
    frame();
    game->m_UIData.m_TestDevice = Game::_Device::Android;
    managerObject->setActive(false);
    managerObject->setActive(true);
    EXPECT_EQ(anchor->m_TestDevice, _Device::Android);
}

TEST_F(ScreenUtilities, DeviceTransformPinsForThirtyFramesAfterEachEnable) {
    engine::SceneObject* target = makeObject("Target");
    engine::SceneObject* holder = makeObject("Holder");
    holder->setActive(false);
    auto* device = holder->addComponent<CDeviceTransform>();
    device->m_Object = target;
    device->m_DefaultTransformPosition = {4, 5, 6};
    device->m_DefaultTransformScale = {2, 2, 2};
    holder->setActive(true);
    for (int i = 0; i < 30; ++i) {
        target->transform().setLocalPosition({0, 0, 0});
        frame();
        ASSERT_EQ(target->transform().localPosition(), engine::Vec3(4, 5, 6)) << "frame " << i;
    }
    EXPECT_EQ(device->m_UpdateCounter, 0);
    target->transform().setLocalPosition({0, 0, 0});
    frame();
    EXPECT_EQ(target->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(target->transform().localScale(), engine::Vec3(2, 2, 2));
    holder->setActive(false);
    holder->setActive(true);
    frame();
    EXPECT_EQ(target->transform().localPosition(), engine::Vec3(4, 5, 6));
}

TEST_F(ScreenUtilities, DeviceMarginAppliesTheDefaultMarginForThirtyFrames) {
    engine::Screen::setSize(540, 960);
    makeGame(540, 960);
    auto* panel = makeObject("Panel")->addComponent<CSprite>();
    auto* margin = makeObject("Margin")->addComponent<CDeviceMargin>();
    margin->m_Sprite = panel;
    margin->m_DefaultMargin = {10, 0, 30, 0};
    margin->m_TestDevice = CDeviceMargin::_Device::Apple;
    margin->m_AppleMargin = {100, 100, 100, 100};
    frames(30);
    EXPECT_EQ(panel->m_Misc.m_Margin, engine::Vec4(10, 0, 30, 0));
    EXPECT_EQ(margin->m_UpdateCounter, 0);
    // The margin sizes the sprite to the view less the margins, shifted by their difference.
    EXPECT_FLOAT_EQ(panel->transform().localPosition().x, -10);
    panel->m_Misc.m_Margin = {};
    frames(3);
    EXPECT_EQ(panel->m_Misc.m_Margin, engine::Vec4());
}

class Timeline : public ScreenUtilities {
protected:
    CTimerMessages* makeTimeline(bool loop) {
        probe = makeObject("Probe")->addComponent<TimelineProbe>();
        holder = makeObject("Timeline");
        holder->setActive(false);
        auto* timeline = holder->addComponent<CTimerMessages>();
        timeline->m_Speed = 2;
        timeline->m_Loop = loop;
        timeline->m_PlayOnEnable = true;
        CTimerMessages::CTimeMessageData first, second;
        first.m_Time = 0.5f;
        first.m_OnTimedMessages.push_back(callOn(probe, "First"));
        second.m_Time = 2;
        second.m_OnTimedMessages.push_back(callOn(probe, "Second"));
        timeline->m_MessageData = {first, second};
        start = runtime->fixedTime();
        holder->setActive(true);
        return timeline;
    }
    double at(std::size_t i) const { return probe->calls.at(i).second - start; }

    TimelineProbe* probe = nullptr;
    engine::SceneObject* holder = nullptr;
    double start = 0;
};

TEST_F(Timeline, EntriesFireWhenTheScaledTimerPassesThemThenTheObjectSwitchesOff) {
    CTimerMessages* timeline = makeTimeline(false);
    EXPECT_FLOAT_EQ(timeline->m_MaxTime, 2);
    frames(80);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[0].first, "first");
    EXPECT_DOUBLE_EQ(at(0), 0.25);
    EXPECT_EQ(probe->calls[1].first, "second");
    EXPECT_DOUBLE_EQ(at(1), 1.0);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(timeline->m_Playing);
}

TEST_F(Timeline, ALoopingTimelineFiresEveryEntryAgainEachSecond) {
    CTimerMessages* timeline = makeTimeline(true);
    frames(192);  // three seconds
    ASSERT_EQ(probe->calls.size(), 6u);
    const double expected[] = {0.25, 1.0, 1.25, 2.0, 2.25, 3.0};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(at(i), expected[i]) << i;
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(timeline->m_Playing);
}

TEST_F(Timeline, PauseStopsAndResumesByExactText) {
    CTimerMessages* timeline = makeTimeline(false);
    frames(8);
    engine::sendMessage(*holder, "Pause", std::string("1"));
    const float held = timeline->m_Timer;
    frames(40);
    EXPECT_FLOAT_EQ(timeline->m_Timer, held);
    EXPECT_TRUE(probe->calls.empty());
    for (const char* bad : {"true", "0 ", "", "01"}) {
        engine::sendMessage(*holder, "Pause", std::string(bad));
        EXPECT_FALSE(timeline->m_Playing) << '"' << bad << '"';
    }
    engine::sendMessage(*holder, "Pause", std::string("0"));
    frames(8);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(at(0), 0.25 + 40.0 / 64);
}

TEST_F(Timeline, PlayWithoutAResetDoesNotRepeatFiredEntries) {
    CTimerMessages* timeline = makeTimeline(false);
    timeline->m_DisableWhenFinished = false;
    frames(20);
    ASSERT_EQ(probe->calls.size(), 1u);
    engine::sendMessage(*holder, "Play");
    frames(70);
    EXPECT_EQ(probe->calls.size(), 2u);  // only the second
    timeline->m_ResetOnPlay = true;
    engine::sendMessage(*holder, "Play");
    frames(70);
    EXPECT_EQ(probe->calls.size(), 4u);

    timeline->m_MessageData.clear();
    EXPECT_FLOAT_EQ(timeline->GetMaxTime(), 0);
}

class Crop : public ScreenUtilities {
protected:
    void SetUp() override {
        ScreenUtilities::SetUp();
        makeGame(540, 960);
        auto* atlases = makeObject("Atlases")->addComponent<Pellux::CAtlasManager>();
        atlases->AddSheetDataText("test", kAtlas, "");
        frame();
        atlases->LoadAtlasData();
    }
    // One 64 x 128 image on a 256 x 256 sheet at (0, 0): u 0..0.25, v from the top 0..0.5.
    static constexpr const char* kAtlas =
        R"(<Settings><sheets count="1"><sheet id="0" path="atlases/none"><image id="0" size="64,128" )"
        R"(trimSize="64,128" trim="0,0,64,128" rotation="0" pos="0,0" name="bars/fill.png" src="" spare="" )"
        R"(uv="0,0,0.25,0.5"/></sheet></sheets></Settings>)";
};

TEST_F(Crop, CropsTheSpriteAtTheMarkerHeight) {
    engine::SceneObject* cropObject = makeObject("Crop", {0, 50, 0});
    cropObject->setActive(false);
    auto* bar = makeObject("Bar")->addComponent<CSprite>();
    bar->m_Misc.m_Filename = "bars/fill.png";
    bar->m_Misc.m_AddToSize = {0, 400};
    engine::SceneObject* marker = makeObject("Marker", {0, -50, 0});
    auto* crop = cropObject->addComponent<CUVCrop>();
    crop->m_Sprite = bar;
    crop->m_CropPoint = marker;
    cropObject->setActive(true);

    auto image = Pellux::CAtlasManager::Instance()->Get("bars/fill.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(crop->m_OriginalUV, image->m_MetaData.m_UV);
    EXPECT_EQ(crop->m_InitialSize, engine::Vec2(0, 400));
    EXPECT_EQ(crop->m_UpdateCounter, 32);

    frame();
    const engine::Vec4 uv = image->m_MetaData.m_UV;
    const float f = 0.25f;
    EXPECT_TRUE(bar->m_Misc.m_SetAsActualSize);
    EXPECT_EQ(bar->m_Misc.m_AddToSize, engine::Vec2(2050, 100));
    EXPECT_EQ(crop->m_CalculatedUV, engine::Vec4(uv.x, uv.w, uv.z, -(uv.w - f * (uv.w - uv.y))));
    EXPECT_EQ(bar->m_UVSettings.m_Override, crop->m_CalculatedUV);
    frames(31);
    EXPECT_FALSE(crop->enabled());
    EXPECT_EQ(crop->m_UpdateCounter, 0);
}

TEST_F(Crop, AnImageInNoAtlasOrNoHeightSwitchesTheCropOff) {
    engine::SceneObject* holder = makeObject("Crop");
    holder->setActive(false);
    auto* unknown = makeObject("Unknown")->addComponent<CSprite>();
    unknown->m_Misc.m_Filename = "nowhere.png";
    auto* crop = holder->addComponent<CUVCrop>();
    crop->m_Sprite = unknown;
    crop->m_CropPoint = makeObject("Marker");
    holder->setActive(true);
    EXPECT_FALSE(crop->enabled());

    engine::SceneObject* flatHolder = makeObject("Flat");
    flatHolder->setActive(false);
    auto* flat = makeObject("FlatBar")->addComponent<CSprite>();
    flat->m_Misc.m_Filename = "bars/fill.png";
    auto* flatCrop = flatHolder->addComponent<CUVCrop>();
    flatCrop->m_Sprite = flat;
    flatCrop->m_CropPoint = makeObject("Marker2", {0, -10, 0});
    flatHolder->setActive(true);
    ASSERT_TRUE(flatCrop->enabled());
    frame();
    EXPECT_FALSE(flatCrop->enabled());  // no height to take a share of
    EXPECT_EQ(flat->m_Misc.m_AddToSize, engine::Vec2(0, 0));
}

TEST_F(ScreenUtilities, CameraTrackerClosesTheGapByTheLerpValue) {
    engine::SceneObject* target = makeObject("Player", {64, -32, 16});
    auto* tracker = makeObject("Camera2")->addComponent<CCameraTracker>();
    tracker->m_LerpValue = 0.5f;
    frame();
    EXPECT_EQ(tracker->transform().position(), engine::Vec3(0, 0, 0));  // not following yet
    engine::sendMessage(tracker->object(), "SetPlayerObject", target);
    EXPECT_TRUE(tracker->m_TrackObject);
    for (const engine::Vec3 expected : {engine::Vec3(32, -16, 8), engine::Vec3(48, -24, 12), engine::Vec3(56, -28, 14)}) {
        frame();
        EXPECT_EQ(tracker->transform().position(), expected);
    }
    tracker->m_LerpValue = 3;
    frame();
    EXPECT_EQ(tracker->transform().position(), engine::Vec3(64, -32, 16));
    tracker->SetPlayerObject(nullptr);
    EXPECT_TRUE(tracker->m_TrackObject);  // an empty object leaves following as it was
}

TEST_F(ScreenUtilities, EnableDisableObjectsFollowsItsOwnState) {
    engine::SceneObject* shown = makeObject("Shown");
    shown->setActive(false);
    engine::SceneObject* hidden = makeObject("Hidden");
    engine::SceneObject* holder = makeObject("Switch");
    holder->setActive(false);
    auto* sw = holder->addComponent<CEnableDisableObjects>();
    sw->m_OnEnableObjects = {shown, nullptr};
    sw->m_OnDisableObjects = {hidden};
    holder->setActive(true);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    sw->setEnabled(false);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(shown->activeSelf());
}

TEST_F(ScreenUtilities, SceneDataNamesTheFields) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Target"},
        {"name": "Manager", "components": [{"type": "CAnchorManager", "m_GameComp": null, "m_AnchorComps": [],
            "m_DeviceMarginComps": [], "m_DeviceTransforms": []}]},
        {"name": "Device", "components": [{"type": "CDeviceTransform", "m_TestDevice": "Apple", "m_Object": "Target",
            "m_DefaultTransformPosition": [1, 2, 3], "m_DefaultTransformScale": [1, 1, 1],
            "m_AppleTransformPosition": [0, 0, 0], "m_AppleTransformScale": [1, 1, 1], "m_UpdateCounter": 30}]},
        {"name": "Margin", "components": [{"type": "CDeviceMargin", "m_Sprite": null, "m_DefaultMargin": [0, 0, 0, 0],
            "m_AppleMargin": [0, 0, 0, 0]}]},
        {"name": "Timeline", "components": [{"type": "CTimerMessages", "m_PlayOnEnable": true, "m_Loop": false,
            "m_DisableWhenFinished": false, "m_ResetOnEnable": true, "m_ResetOnPlay": false, "m_Speed": 1,
            "m_MessageData": [{"m_Triggered": false, "m_Time": 1.5, "m_OnTimedMessages": []}]}]},
        {"name": "Crop", "active": false, "components": [{"type": "CUVCrop", "m_CropDirection": "Bottom",
            "m_DisableWhenProcessed": true}]},
        {"name": "Follow", "components": [{"type": "CCameraTracker", "m_LerpValue": 1, "m_PlayerObject": "Target",
            "m_TrackObject": true}]},
        {"name": "List", "components": [{"type": "CBaseGraphicList", "m_Graphics": []},
            {"type": "CEnableDisableObjects", "m_OnEnableObjects": ["Target"], "m_OnDisableObjects": []},
            {"type": "CNetworkSendMessage"}]}
    ]})");
    runtime->loadSceneFromJson(doc, "utilities.json", "utilities");
    frame();
    EXPECT_EQ(runtime->find("Target")->transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(runtime->find("Timeline")->getComponent<CTimerMessages>()->m_MaxTime, 1.5f);
    EXPECT_EQ(runtime->find("Crop")->getComponent<CUVCrop>()->m_CropDirection, CUVCrop::_CropDirection::Bottom);
}

}  // namespace
