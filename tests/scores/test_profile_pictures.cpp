// Profile pictures: the user look-ups, the picture address, and the downloads from a loopback
// server (a PNG, a 404, pictures too large in bytes or in pixels, ids that try to leave their
// path segment), whose failures keep the old picture.
#include "core/root_fixture.h"
#include "engine/http.h"
#include "engine/image.h"
#include "graphics/sprite.h"
#include "platform/platform_settings.h"
#include "scores/facebook_initialise.h"
#include "scores_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

using User = CFacebookInitialise::CUserData;
using State = CFacebookInitialise::_DataState;

// savePng takes a path, so the picture goes through a temporary file and is read back as bytes.
// The process id in the name keeps test processes that run side by side from overwriting each
// other's file.
std::string pngBytes(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // Four channels to a pixel, all filled with 200. The cast comes first so that the whole
    // product is computed as size_t: 2000 by 2 gives 16000 bytes.
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 200);
    const auto file = std::filesystem::temp_directory_path() / ("cardgames-picture-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(image.savePng(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}

// A plain-HTTP graph endpoint on 127.0.0.1 that remembers every target asked for.
class GraphServer {
public:
    GraphServer() {
        // One request to a connection, so no idle kept-alive connection holds a worker when the
        // destructor stops the server and joins.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/graph/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The handler runs on the server's threads while the test reads the list from its
                // own. The lock has its own block so that it is released before a picture is
                // encoded.
                std::lock_guard lock(mutex_);
                targets_.push_back(req.target);
            }
            // The raw target is compared, query and percent-encoding included, so a request with
            // another size or an unlisted id falls through to the 404. The widths 64 and 32 tell
            // the two good pictures apart. The wide one is small in bytes but 2000 pixels across,
            // and the heavy one is a single byte over the limit and no PNG at all.
            if (req.target == "/graph/1001/picture?width=128&height=128") res.set_content(pngBytes(64, 48), "image/png");
            else if (req.target == "/graph/1002/picture?width=128&height=128") res.set_content(pngBytes(32, 32), "image/png");
            else if (req.target == "/graph/wide/picture?width=128&height=128") res.set_content(pngBytes(2000, 2), "image/png");
            else if (req.target == "/graph/heavy/picture?width=128&height=128")
                res.set_content(std::string(CFacebookInitialise::kMaxPictureBytes + 1, 'x'), "image/png");
            else if (req.target == "/graph/text/picture?width=128&height=128") res.set_content("<html>", "text/html");
            else res.status = 404;
        });
        // Binding happens here and not on the thread, so the port is known before endpoint() can
        // be called. The system picks a free one, which lets several test runs share the machine.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the server listens would be lost, and the join would wait for ever.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~GraphServer() {
        // Stopping makes listen_after_bind return, and only then can the join finish. Without the
        // join, destroying a running std::thread would end the process.
        server_.stop();
        thread_.join();
    }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/graph/"; }
    // Gives a copy made under the lock, so the caller can go through it while the server still
    // adds targets.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    // Started in the constructor's body, when every member exists, so the handler may use the
    // mutex and the list declared below it.
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

class ProfilePicturesTest : public ScoresTest {
protected:
    // The loopback endpoint is in place before the component is created, and the sprites and users
    // are filled in before the first frame runs. Each test then starts with three picture sprites,
    // five users and no picture on any of them.
    void SetUp() override {
        ScoresTest::SetUp();
        saved = engine::PlatformSettings::current();
        engine::PlatformSettings settings = saved;
        settings.socialGraphUrl = server.endpoint();  // plain http: the loopback test server only
        engine::PlatformSettings::setCurrent(settings);
        engine::SceneObject* obj = runtime->createObject("Facebook");
        pictures = obj->addComponent<CFacebookInitialise>();
        for (int i = 0; i < 3; ++i) {
            CFacebookInitialise::CProfilePictureQuads::CQuadData quad;
            quad.m_Quad = runtime->createObject("Picture" + std::to_string(i))->addComponent<CSprite>();
            pictures->m_ProfilePictureQuads.m_Quads.push_back(quad);
        }
        // The order matters: the first user is the player, the others are friends, and the tests
        // reach them by index. The fifth is the one whose id the failure tests replace.
        pictures->m_PlayerData = {user("1001"), user("1002"), user("wide"), user("heavy"), user("404")};
        frame();
    }
    void TearDown() override {
        // Requests still under way are cancelled and polled once while the runtime and the
        // component still exist, before the base class takes its part down. The settings are
        // shared by the whole process, so the saved ones go back for the next test.
        engine::Http::shared().cancelAll();
        engine::Http::shared().poll();
        engine::PlatformSettings::setCurrent(saved);
        ScoresTest::TearDown();
    }

    // The gamer id is the Facebook id with a "g" in front, so "wide" becomes "gwide" and a look-up
    // by the wrong kind of id finds nobody.
    static User user(const std::string& id) {
        User u;
        u.m_FacebookId = id;
        u.m_GamerId = "g" + id;
        return u;
    }
    // Frames with the network polled until nothing is pending (or a few seconds of real time).
    void settle() {
        // The cap of 250 rounds turns a request that never ends into failed expectations instead
        // of a hanging test.
        for (int i = 0; i < 250 && !engine::Http::shared().idle(); ++i) {
            engine::Http::shared().poll(20);
            frame();
        }
        // One more frame after the last poll gives routines that waited for the answer a chance to
        // go on. It also runs when nothing was pending at all.
        frame();
    }
    CSprite* quad(std::size_t i) { return pictures->m_ProfilePictureQuads.m_Quads[i].m_Quad.get(); }
    // Null stands both for a sprite without a material override and for an override without a
    // texture, so an untouched sprite can simply be compared with nullptr.
    static std::shared_ptr<engine::Texture> shownOn(CSprite* sprite) {
        const auto& material = sprite->m_ColourAndMaterial.m_MaterialOverride;
        return material ? material->mainTexture : nullptr;
    }

    // Built before SetUp asks for its endpoint and destroyed after TearDown has cancelled the
    // requests, so it is there for as long as a request can be.
    GraphServer server;
    engine::PlatformSettings saved;
    CFacebookInitialise* pictures = nullptr;
};

TEST_F(ProfilePicturesTest, LookUpsAndState) {
    EXPECT_FALSE(pictures->IsLoggedIn());
    EXPECT_EQ(pictures->GetUserId(), "1001");
    EXPECT_EQ(CFacebookInitialise::Instance(), pictures);
    EXPECT_TRUE(CFacebookInitialise::m_FacebookInitialised);
    // The look-ups return the address of the element inside m_PlayerData, not a copy, so a result
    // does not survive a change of the vector's size.
    EXPECT_EQ(pictures->FindPlayerUsingFacebookId("1002"), &pictures->m_PlayerData[1]);
    EXPECT_EQ(pictures->FindPlayerUsingGamerId("gwide"), &pictures->m_PlayerData[2]);
    EXPECT_EQ(pictures->FindPlayerUsingFacebookId("none"), nullptr);
    // This look-up also changes state: a friend without a picture goes to LoadingImage, while the
    // player, the first user, stays Idle. FindPlayerUsingFacebookId above is a plain search.
    EXPECT_EQ(pictures->GetUserDataFromFacebookID("1001"), &pictures->m_PlayerData[0]);
    EXPECT_EQ(pictures->m_PlayerData[0].m_State, State::Idle);
    EXPECT_EQ(pictures->GetUserDataFromFacebookID("1002"), &pictures->m_PlayerData[1]);
    EXPECT_EQ(pictures->m_PlayerData[1].m_State, State::LoadingImage);
    EXPECT_EQ(pictures->GetUserDataFromFacebookID("none"), nullptr);

    // Without users there is no player to take from the front, so these calls throw. UpdateIcon
    // does so even though sprite 0 exists.
    pictures->m_PlayerData.clear();
    EXPECT_THROW(pictures->GetUserId(), std::runtime_error);
    EXPECT_THROW(pictures->UpdateIcon("0,1001"), std::runtime_error);
    EXPECT_THROW(pictures->LoadFriendProfileImages(), std::runtime_error);
}

TEST_F(ProfilePicturesTest, PictureAddressKeepsTheIdInOneSegment) {
    struct Case {
        const char* endpoint;
        const char* id;
        const char* expected;
    };
    // An endpoint gets a slash only if it lacks one. In "../../admin?x=1#y" the slashes, "?", "="
    // and "#" are encoded and the dots stay, which leaves one segment. Dots are not encoded, so
    // "." and ".." would still act as path steps and give an empty address instead, as do an empty
    // id and an empty endpoint.
    const Case cases[] = {
        {"https://graph.example.org/", "12345", "https://graph.example.org/12345/picture?width=128&height=128"},
        {"https://graph.example.org/v2", "12345", "https://graph.example.org/v2/12345/picture?width=128&height=128"},
        {"https://graph.example.org/", "../../admin?x=1#y",
         "https://graph.example.org/..%2F..%2Fadmin%3Fx%3D1%23y/picture?width=128&height=128"},
        {"https://graph.example.org/", "a b/%", "https://graph.example.org/a%20b%2F%25/picture?width=128&height=128"},
        {"https://graph.example.org/", "..", ""},
        {"https://graph.example.org/", ".", ""},
        {"https://graph.example.org/", "", ""},
        {"", "12345", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFacebookInitialise::PictureAddress(c.endpoint, c.id), c.expected) << c.endpoint << " " << c.id;
}

// UpdateIcon("2,<id>") asks for <endpoint><id>/picture?width=128&height=128 and shows the picture
// on the third picture sprite; the user of that id keeps it as their profile image.
TEST_F(ProfilePicturesTest, UpdateIconLoadsThePictureOntoItsSprite) {
    pictures->UpdateIcon("2,1002");
    // The id is noted on the sprite's entry at once, before any answer has come.
    EXPECT_EQ(pictures->m_ProfilePictureQuads.m_Quads[2].m_FacebookId, "1002");
    settle();
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/graph/1002/picture?width=128&height=128"});
    const User& friendUser = pictures->m_PlayerData[1];
    ASSERT_TRUE(friendUser.m_ProfileImage);
    EXPECT_EQ(friendUser.m_ProfileImage->width(), 32);
    EXPECT_EQ(friendUser.m_State, State::Idle);
    EXPECT_EQ(shownOn(quad(2)), friendUser.m_ProfileImage);
    // What the sprite draws with, now and after a rebuild.
    engine::MeshRenderer* renderer = quad(2)->m_Components.m_Renderer.get();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material->mainTexture, friendUser.m_ProfileImage);
    // Setting only the renderer's material would satisfy the check above. The rebuild shows that
    // the picture also survives Generate.
    quad(2)->Generate(false, true, true);
    EXPECT_EQ(renderer->material->mainTexture, friendUser.m_ProfileImage);
    EXPECT_EQ(shownOn(quad(0)), nullptr);
    EXPECT_EQ(shownOn(quad(1)), nullptr);

    // The player's own icon goes on the first sprite.
    pictures->UpdateFriendIcons("");
    settle();
    ASSERT_TRUE(pictures->m_PlayerData[0].m_ProfileImage);
    EXPECT_EQ(pictures->m_PlayerData[0].m_ProfileImage->width(), 64);
    EXPECT_EQ(shownOn(quad(0)), pictures->m_PlayerData[0].m_ProfileImage);

    // Three sprites make 0 to 2 the valid indices, so 3 is out of range. An index that is no
    // number and a text without a comma are format errors with another exception type;
    // std::out_of_range does not derive from std::runtime_error.
    EXPECT_THROW(pictures->UpdateIcon("3,1002"), std::out_of_range);
    EXPECT_THROW(pictures->UpdateIcon("x,1002"), std::runtime_error);
    EXPECT_THROW(pictures->UpdateIcon("1002"), std::runtime_error);
}

// Every failure keeps the picture there was and says why; nothing is decoded from a refused body.
TEST_F(ProfilePicturesTest, FailedDownloadsKeepTheOldPicture) {
    // One pixel of four bytes. The checks below compare the shared pointer, so a new texture with
    // the same content would not pass as the old one.
    const auto old = engine::Texture::fromImage(engine::Image{1, 1, {1, 2, 3, 4}}, "old");
    struct Case {
        const char* id;
        const char* logged;
    };
    const Case cases[] = {
        {"404", "HTTP 404"},
        {"wide", "2000 x 2 pixels"},
        {"heavy", "larger than"},
        {"text", "not an image"},
        {"..", "not a path segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        User& target = pictures->m_PlayerData[4];
        target.m_FacebookId = c.id;
        target.m_ProfileImage = old;
        CSprite* sprite = quad(1);
        // Each round begins with a new material that shows the old picture, so nothing an earlier
        // case did to the sprite carries over.
        sprite->m_ColourAndMaterial.m_MaterialOverride = std::make_shared<engine::Material>();
        sprite->m_ColourAndMaterial.m_MaterialOverride->mainTexture = old;
        // All cases expect the line "the old picture stays", so one left from the case before
        // would satisfy the check.
        engine::Console::clearCaptured();
        pictures->UpdateIcon(std::string("1,") + c.id);
        settle();
        EXPECT_EQ(target.m_ProfileImage, old);
        EXPECT_EQ(shownOn(sprite), old);
        EXPECT_EQ(target.m_State, State::Idle);
        EXPECT_TRUE(engine::Console::contains(c.logged)) << "no line with " << c.logged;
        EXPECT_TRUE(engine::Console::contains("the old picture stays"));
    }
}

// A hostile id reaches the server as one encoded segment under the endpoint, never as a path of
// its own.
TEST_F(ProfilePicturesTest, HostileIdStaysUnderTheEndpoint) {
    pictures->m_PlayerData[4].m_FacebookId = "../../admin?steal=1#";
    pictures->UpdateIcon("1,../../admin?steal=1#");
    settle();
    const auto targets = server.targets();
    // An assertion, because the next line reads the first element. The server has no picture for
    // this target and answers 404, which is why the user ends without one.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], "/graph/..%2F..%2Fadmin%3Fsteal%3D1%23/picture?width=128&height=128");
    EXPECT_FALSE(pictures->m_PlayerData[4].m_ProfileImage);
}

TEST_F(ProfilePicturesTest, FriendImagesAndThePlayersPicture) {
    pictures->m_PlayerData.resize(3);  // the player, 1002 and wide
    pictures->LoadFriendProfileImages();
    settle();
    EXPECT_FALSE(pictures->m_PlayerData[0].m_ProfileImage);  // only the users after the first
    EXPECT_TRUE(pictures->m_PlayerData[1].m_ProfileImage);
    EXPECT_FALSE(pictures->m_PlayerData[2].m_ProfileImage);  // too wide: refused

    // The player's picture: announced once it arrived, then the player sprites show the scene's
    // picture texture with the player's texture rectangle, v flipped.
    ScoresProbe* loaded = probe;
    pictures->m_MessageCallbacks.m_OnUserProfilePictureLoaded.push_back(wireTo(loaded, "Loaded"));
    CSprite* playerSprite = runtime->createObject("PlayerPicture")->addComponent<CSprite>();
    pictures->m_ProfilePictureQuads.m_PlayerQuads.push_back(playerSprite);
    pictures->m_ProfilePictureQuads.m_ProfileImageTexture = engine::Texture::fromImage(engine::Image{2, 2, std::vector<std::uint8_t>(16, 9)});
    // x 0.25, y 0.5, width 0.5 and height 0.25 reach the sprite as (0.25, 0.5, 0.5, -0.25): only
    // the height changes its sign.
    pictures->m_PlayerData[0].m_UV = engine::Rect{0.25f, 0.5f, 0.5f, 0.25f};
    engine::Runtime::current()->startRoutine(*pictures, pictures->GetUserPicture("1001"));
    // startRoutine runs the routine up to its first wait straight away. The state already reads
    // ImageLoaded although no poll has happened since, and it returns to Idle when the request is
    // over.
    EXPECT_EQ(pictures->m_PlayerData[0].m_State, State::ImageLoaded);
    settle();
    EXPECT_EQ(pictures->m_PlayerData[0].m_State, State::Idle);
    ASSERT_TRUE(pictures->m_PlayerData[0].m_ProfileImage);
    EXPECT_EQ(loaded->loaded, 1);
    EXPECT_EQ(shownOn(playerSprite), pictures->m_ProfilePictureQuads.m_ProfileImageTexture);
    const engine::Vec4 uv = playerSprite->m_UVSettings.m_Override;
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.5f);
    EXPECT_FLOAT_EQ(uv.z, 0.5f);
    EXPECT_FLOAT_EQ(uv.w, -0.25f);

    // A player picture that does not arrive is not announced.
    pictures->m_PlayerData[0].m_FacebookId = "404";
    engine::Runtime::current()->startRoutine(*pictures, pictures->GetUserPicture("404"));
    settle();
    EXPECT_EQ(loaded->loaded, 1);
    EXPECT_EQ(pictures->m_PlayerData[0].m_State, State::Idle);
}

TEST_F(ProfilePicturesTest, NoEndpointNoRequest) {
    // Starts from the settings SetUp made and clears only the endpoint; TearDown puts the saved
    // ones back. UpdateIcon must then log and return without throwing.
    engine::PlatformSettings settings = engine::PlatformSettings::current();
    settings.socialGraphUrl.clear();
    engine::PlatformSettings::setCurrent(settings);
    pictures->UpdateIcon("0,1001");
    settle();
    EXPECT_TRUE(server.targets().empty());
    EXPECT_FALSE(pictures->m_PlayerData[0].m_ProfileImage);
    EXPECT_TRUE(engine::Console::contains("no graph endpoint is set"));
}

}  // namespace
