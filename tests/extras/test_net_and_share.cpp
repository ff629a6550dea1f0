// The chat column, the player spawner, the action registry, the share component and the
// placeholders' names in the registry.
#include "extras/actions.h"
#include "extras/build_settings.h"
#include "extras/net.h"
#include "extras/placeholders.h"
#include "extras/share_app.h"
#include "extras_fixture.h"

#include "engine/data_folder.h"
#include "engine/registry.h"
#include "engine/render/backend.h"
#include "graphics/bitmap_font.h"
#include "platform/platform.h"

#include <filesystem>

namespace {

// The count is the number of whole lines that fit plus one, so there is always at least one line:
// 1920 / 32 = 60 gives 61, and 10 / 32 rounds down to 0 and gives 1.
TEST(Chat, LineCountForTheScreenHeight) {
    struct Case {
        float pixels, height;
        std::optional<int> lines;
    };
    // 959.7 / 32 is just below 30 and is cut to 29, hence 30 lines where 960 gives 31. A height of
    // zero, below zero or NaN yields no count at all, so callers must check the optional before
    // using it.
    const Case cases[] = {{1920, 32, 61}, {960, 32, 31}, {959.7f, 32, 30}, {10, 32, 1}, {0, 32, 1},
                          {1920, 0, std::nullopt}, {1920, -5, std::nullopt}, {1920, NAN, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(Net::CChat::LineCountFor(c.pixels, c.height), c.lines) << c.pixels << "/" << c.height;
}

// Prepares a chat with its line template and parent but runs no frame, so each test decides when
// the column is built.
class ChatTest : public ExtrasTest {
protected:
    // The chat object stays inactive until its fields are set, since the column is built from
    // them. The screen height comes from the game's UI data and must be set before the first
    // frame.
    Net::CChat* makeChat(float textHeight = 32) {
        engine::SceneObject* lineTemplate = runtime->createObject("Line");
        lineTemplate->setActive(false);
        lineTemplate->addComponent<CBaseBitmapFont>();
        parent = runtime->createObject("Column");
        engine::SceneObject* obj = runtime->createObject("Chat");
        obj->setActive(false);
        chat = obj->addComponent<Net::CChat>();
        chat->m_TextLinePrefab = lineTemplate;
        chat->m_Parent = parent;
        chat->m_TextHeight = textHeight;
        chat->m_StartOffset = 5;
        obj->setActive(true);
        return chat;
    }
    engine::SceneObject* parent = nullptr;
    Net::CChat* chat = nullptr;
};

TEST_F(ChatTest, TheColumnIsBuiltHiddenFromTheScreenHeight) {
    game->m_UIData.m_PixelHeight = 1920;
    makeChat();
    frame();
    // Fatal checks on state and counts come first, because the loop below indexes the lines
    // directly.
    ASSERT_EQ(chat->m_State, Net::CChat::_State::Idle);
    ASSERT_EQ(chat->m_LineCount, 61);
    ASSERT_EQ(chat->m_TextLines.size(), 61u);
    ASSERT_EQ(parent->childCount(), 61u);
    // First, second and last line: line i sits at 32 x i + 5, so 5, 37 and 1925. A player id of -1
    // marks a line that holds no message yet.
    for (int i : {0, 1, 60}) {
        const auto& line = chat->m_TextLines[static_cast<std::size_t>(i)];
        EXPECT_FALSE(line.m_Object->activeSelf()) << i;
        EXPECT_EQ(line.m_PlayerId, -1);
        EXPECT_EQ(line.m_Text->m_Offset, (engine::Vec3{0, 32.0f * static_cast<float>(i) + 5, 0})) << i;
    }
}

TEST_F(ChatTest, MessagesShiftUpAndOnlyFilledLinesBelowTheTopShow) {
    game->m_UIData.m_PixelHeight = 100;  // lines at 5, 37, 69, 101; the top limit is 50 - 20
    makeChat();
    chat->m_EndOffset = 20;
    // No frame has run, so there are no lines to write to; the message is dropped with a log entry
    // and does not turn up later.
    chat->AddChatMessage(7, "too early");
    EXPECT_TRUE(logged("AddChatMessage before the column is built"));
    frame();
    chat->AddChatMessage(7, "first");
    chat->AddChatMessage(9, "second");
    EXPECT_EQ(chat->m_TextLines[0].m_Text->m_Settings.m_UnmodifiedText, "second");
    // A filled line reads 0 here although the messages came with 9 and 7; what counts for showing
    // a line is that it no longer reads -1.
    EXPECT_EQ(chat->m_TextLines[0].m_PlayerId, 0);
    EXPECT_EQ(chat->m_TextLines[1].m_Text->m_Settings.m_UnmodifiedText, "first");
    EXPECT_EQ(chat->m_TextLines[1].m_PlayerId, 0);
    EXPECT_EQ(chat->m_TextLines[2].m_PlayerId, -1);
    // Adding a message only fills the lines; which of them show is settled in the next frame.
    frame();
    EXPECT_EQ(chat->m_MaxVisibleLines, 1) << "line 1 sits at 37, above the limit";
    EXPECT_TRUE(chat->m_TextLines[0].m_Object->activeSelf());
    EXPECT_FALSE(chat->m_TextLines[1].m_Object->activeSelf());
}

// A zero height gives no line count, so the chat never leaves its initialising state. Three frames
// with one log entry show that the refusal is not repeated each frame.
TEST_F(ChatTest, AZeroLineHeightIsRefusedOnce) {
    game->m_UIData.m_PixelHeight = 1920;
    makeChat(0);
    frames(3);
    EXPECT_EQ(count("gives no usable column"), 1);
    EXPECT_EQ(chat->m_State, Net::CChat::_State::Initialising);
    EXPECT_TRUE(chat->m_TextLines.empty());
}

TEST_F(ExtrasTest, SpawnPlayerClonesTheFirstTemplateOrRefuses) {
    logEverything();
    frame();
    engine::SceneObject* obj = runtime->createObject("Players");
    obj->transform().setPosition({3, 4, 0});
    auto* players = obj->addComponent<Net::CPlayers>();
    // First refusal: the list of records is still empty, so there is no first entry to take a
    // template from.
    EXPECT_EQ(players->SpawnPlayer("any"), nullptr);
    EXPECT_TRUE(logged("[ Spawn Player ]"));
    EXPECT_TRUE(logged("there is no player record"));
    // Adds a record that starts as an observer and has no template, which leads to the second
    // refusal below.
    players->CreatePlayer("ignored");
    ASSERT_EQ(players->m_PlayerPrefabs.size(), 1u);
    EXPECT_EQ(players->m_PlayerPrefabs[0].m_State, Net::CPlayers::_State::Observing);
    EXPECT_EQ(players->SpawnPlayer(""), nullptr) << "a record without a template";
    engine::SceneObject* hero = runtime->createObject("Hero");
    // The template is inactive so that it does not appear itself; the copy must be switched on by
    // the spawner.
    hero->setActive(false);
    players->m_PlayerPrefabs[0].m_Prefab = hero;
    players->m_Parent = runtime->createObject("Team");
    engine::SceneObject* copy = players->SpawnPlayer("");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), players->m_Parent.get());
    // The copy stands where the spawner's own object stands, not at the template's place.
    EXPECT_EQ(copy->transform().position(), (engine::Vec3{3, 4, 0}));
}

// Looking up a name matches case exactly, and a method added under a known name goes into that
// action instead of a second one.
TEST(Actions, FindIsExactAndMethodsJoinTheirAction) {
    CActionManager manager;
    manager.AddAction("Jump", "ignored/path", "high");
    EXPECT_EQ(manager.Find("jump"), nullptr);
    ASSERT_NE(manager.Find("Jump"), nullptr);
    EXPECT_EQ(manager.Find("Jump")->m_Arguments, "high");
    manager.AddMethod("Jump", [](const std::string& s) { return static_cast<int>(s.size()); }, nullptr,
                      CActionManager::_ActionType::Enable);
    // A method for a name without an action must not end up in Jump, whose list is checked for one
    // entry below.
    manager.AddMethod("Run", [](const std::string&) { return 0; }, nullptr, CActionManager::_ActionType::Disable);
    const auto* jump = manager.Find("Jump");
    ASSERT_EQ(jump->m_Methods.size(), 1u);
    EXPECT_EQ(jump->m_Methods[0]("four"), 4);
    // Methods and action types run in parallel: the same index in both lists describes one added
    // method.
    EXPECT_EQ(jump->m_ActionTypes[0], CActionManager::_ActionType::Enable);
}

TEST(Registry, ThePlaceholderGameServicesHasThePlainName) {
    const engine::ClassInfo* info = engine::Registry::find("CGameServices");
    ASSERT_NE(info, nullptr);
    // The leading :: picks the class in the global namespace, so the plain name must lead to that
    // type and not to another of the same name.
    EXPECT_EQ(info->type(), std::type_index(typeid(::CGameServices)));
    // Classes inside namespaces are registered without them: Net::CChat is found as "CChat".
    for (const char* name : {"CKongregate", "CTurnBasedMultiplayer", "CChat", "CPlayers", "CShareApp", "CCameraLookAt",
                             "CActionManager", "CPreBuildProcess", "CIconResize", "ScreenShotManager"})
        EXPECT_NE(engine::Registry::find(name), nullptr) << name;
}

// Redirects two process-wide settings, the data folder and the share sheet, for one test. The
// recording sheet keeps each call, so tests can check what would have been shared.
class ShareTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        savedRoot = engine::DataFolder::root();
        // Process id and test name keep runs at the same time out of each other's folders.
        dataRoot = std::filesystem::temp_directory_path() /
                   ("extras-share-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataRoot);
        engine::DataFolder::setRoot(dataRoot);
        engine::Platform::setShare(&sheet);
        engine::SceneObject* obj = runtime->createObject("Share");
        obj->setActive(false);
        share = obj->addComponent<NativeShare::CShareApp>();
        share->m_GameComp = game;
        share->m_DefaultMessage = "msg";
        share->m_DefaultLink = "https://example.org";
        obj->setActive(true);
    }
    void TearDown() override {
        // The platform was given the address of a member of this fixture, so it must be taken back
        // before the fixture goes away.
        engine::Platform::setShare(nullptr);
        engine::DataFolder::setRoot(savedRoot);
        ExtrasTest::TearDown();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot end the test
        // run.
        std::filesystem::remove_all(dataRoot, ignored);
    }
    std::filesystem::path savedRoot, dataRoot;
    engine::RecordingShareSheet sheet;
    NativeShare::CShareApp* share = nullptr;
};

TEST_F(ShareTest, TextSharesGoOutHalfASecondLaterWithTheLastAndroidLink) {
    share->m_LocaleShareData = {{enums::_DeviceType::Android, "https://a/1"}, {enums::_DeviceType::iOS, "https://i"},
                                {enums::_DeviceType::Android, "https://a/2"}};
    // The share is delayed by half a second: 30 frames are 30 / 64 = 0.469 s, so nothing has gone
    // out yet, and 34 frames are 0.531 s.
    share->Share("text");
    frames(30);  // 30/64 s
    EXPECT_TRUE(sheet.calls.empty());
    frames(4);
    ASSERT_EQ(sheet.calls.size(), 1u);
    EXPECT_EQ(sheet.calls[0].operation, "ShareText");
    // With two Android entries the later one wins, and the iOS link between them is passed over.
    EXPECT_EQ(sheet.calls[0].text, "msg https://a/2");
    EXPECT_TRUE(sheet.calls[0].flag);
    EXPECT_EQ(sheet.calls[0].chooserTitle, "Select App To Share With");
    // Without any entry for the device the default link is used.
    share->m_LocaleShareData.clear();
    EXPECT_EQ(share->ShareText(), "msg https://example.org");
}

TEST_F(ShareTest, AnImageShareCapturesTheScreenFirst) {
    auto backend = engine::RenderBackend::createHeadless(540, 960);
    ASSERT_TRUE(backend);
    // Declared after the backend it draws with, so it is destroyed first.
    engine::RenderSystem system(backend.get());
    system.makeCurrent();
    // Both hooks are needed for a full picture: one draws the scene, the other the labels on top
    // of it.
    runtime->onRender = [&] { system.render(*runtime); };
    runtime->onLabelsEnd = [&] { system.drawLabels(); };
    system.replay = false;  // as in a headless run nobody screenshots
    // The mode is accepted in capitals here and in small letters in the text test.
    share->Share("IMAGE");
    frames(40);
    ASSERT_EQ(sheet.calls.size(), 1u);
    EXPECT_EQ(sheet.calls[0].operation, "ShareScreenshotAndText");
    EXPECT_EQ(sheet.calls[0].imagePath, (dataRoot / "screenshot.png").string());
    EXPECT_TRUE(std::filesystem::exists(dataRoot / "screenshot.png"));
    // The local render system ends with this test, so the fixture's own is made current again.
    render->makeCurrent();
}

TEST_F(ShareTest, TheSimulatedSheetKeepsTheShareInTheDataFolder) {
    // Called directly and not through the platform, which still holds the recording sheet. The
    // file keeps the operation and the text on a line each, without the flag or the title.
    engine::SimulatedShareSheet simulated;
    simulated.shareText("hello there", true, "t");
    EXPECT_EQ(engine::DataFolder::read("shared.txt").value_or(""), "ShareText\nhello there\n");
    EXPECT_TRUE(logged("[ share ] ShareText kept in"));
}

TEST_F(ShareTest, StoreLinksAreBuiltFromTheProductWithoutChangingIt) {
    logEverything();
    frame();
    game->m_ProductSettings.m_ProductName = "My Game";
    game->m_ProductSettings.m_PackageName = "com.example.mygame";
    game->m_ProductSettings.m_AppleAppStoreId = "12345678";
    share->m_LocaleShareData = {{enums::_DeviceType::Android, ""}, {enums::_DeviceType::iOS, ""},
                                {enums::_DeviceType::Windows, "kept"}};
    // The name becomes lower case with a hyphen in the Apple link, and the id reported as
    // incomplete appears there as zeros. The Windows entry is left as it is.
    share->BuildAppStoreURL();
    EXPECT_TRUE(logged("Incomplete Apple App Store Id"));
    EXPECT_EQ(share->m_DefaultSubject, "My Game");
    EXPECT_EQ(share->m_DefaultMessage, "Why not share 'My Game' with your friends");
    EXPECT_EQ(share->m_LocaleShareData[0].link, "https://play.google.com/store/apps/details?id=com.example.mygame");
    EXPECT_EQ(share->m_LocaleShareData[1].link, "https://apps.apple.com/app/my-game/id00000000");
    EXPECT_EQ(share->m_LocaleShareData[2].link, "kept");
    EXPECT_EQ(game->m_ProductSettings.m_AppleAppStoreId, "12345678") << "the product's own id stays";
}

TEST_F(ExtrasTest, PreBuildListShowsAndHidesItsObjects) {
    engine::SceneObject* obj = runtime->createObject("Build");
    auto* build = obj->addComponent<CPreBuildProcess>();
    engine::SceneObject* a = runtime->createObject("A");
    a->setActive(false);
    // The second entry is an empty reference: Show and Hide must pass over it and still handle the
    // object in the list.
    build->m_EnableOnPreBuild = {a, engine::Ref<engine::SceneObject>()};
    build->Show();
    EXPECT_TRUE(a->activeSelf());
    build->Hide();
    EXPECT_FALSE(a->activeSelf());
}

}  // namespace
