// The game's remote-configuration provider behind the start-up gate, against a plain-HTTP loopback
// server on 127.0.0.1: a configuration is applied, a 404 and a slow answer leave the time-out to go
// on (the slow one is applied late), a body that is not JSON is ignored at once; without an address
// the bundled document is used; and plain HTTP is refused unless a test allows it.
#include "consent_fixture.h"

#include "ads/consent_form_selection.h"
#include "engine/http.h"
#include "platform/reachability.h"
#include "platform/remote_config.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

constexpr float kStep = 1.0f / 64.0f;
constexpr int kTimeOutStep = 384;

// The server holds a request on /slow until the test lets it go.
struct Latch {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
};

class ConfigServer {
public:
    ConfigServer() {
        server_.set_keep_alive_max_count(1);
        server_.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(R"({"AdvertTypesDisabled": "Android,f", "CheckForTCFString": "false", "z": 1, "a": 2})",
                            "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            latch.wait();
            res.set_content(R"({"AdvertTypesDisabled": "Android,r"})", "application/json");
        });
        server_.Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("<html>not a configuration</html>", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not started listening yet would leave its thread in accept().
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~ConfigServer() {
        latch.release();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    std::atomic<int> hits{0};
    Latch latch;

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace

class RemoteConfigHttpTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setReachability(&reach);
        engine::HttpRemoteConfig::allowPlainHttpToLoopbackForTests(true);
        // As the executable does: the HTTP client is polled at the start of every frame.
        runtime->onFrameBegin = [this] { engine::Http::shared().poll(waitMs); };
    }
    void TearDown() override {
        engine::Http::shared().cancelAll();
        engine::Http::shared().poll();
        engine::HttpRemoteConfig::allowPlainHttpToLoopbackForTests(false);
        ConsentFixture::TearDown();
    }

    void build(const std::string& source, double latency = 0) {
        service = std::make_unique<engine::HttpRemoteConfig>(source, latency);
        engine::Platform::setRemoteConfig(service.get());
        consentObject = runtime->createObject("Consent");
        consentObject->setActive(false);
        consent = consentObject->addComponent<GDPRConsent>();
        gate = runtime->createObject("RemoteConfig")->addComponent<CConsentFormSelection>();
        gate->m_GDPRConsentComp = engine::Ref<GDPRConsent>(consent);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime->stepFrame(1, kStep);
    }
    // Steps (the HTTP client waiting briefly on the network each frame) until `done` or 10 s.
    template <class Done>
    bool stepUntil(Done done, int maxSteps = kTimeOutStep + 64) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        waitMs = 10;
        for (int i = 0; i < maxSteps && !done() && std::chrono::steady_clock::now() < deadline; ++i) steps(1);
        waitMs = 0;
        return done();
    }

    engine::ScriptedReachability reach{engine::Reachability::ReachableViaLocalAreaNetwork};
    std::unique_ptr<engine::HttpRemoteConfig> service;
    engine::SceneObject* consentObject = nullptr;
    GDPRConsent* consent = nullptr;
    CConsentFormSelection* gate = nullptr;
    int waitMs = 0;
};

TEST_F(RemoteConfigHttpTest, AServedConfigurationIsAppliedInDocumentOrder) {
    ConfigServer server;
    ASSERT_GT(server.port(), 0);
    build("url:" + server.url("/config.json"));
    ASSERT_TRUE(stepUntil([&] { return gate->InitialisedRemoteSettings(); }));
    EXPECT_EQ(server.hits, 1);
    EXPECT_TRUE(consentObject->activeSelf());
    EXPECT_EQ(consent->m_AdvertsDisabled, "Android,f");
    EXPECT_FALSE(consent->m_CheckForTCFString);
    ASSERT_EQ(gate->m_Values.size(), 4u);
    EXPECT_EQ(gate->m_Values[2], CConsentFormSelection::CValue("z", "1"));  // as the document has it
    EXPECT_EQ(gate->m_Values[3], CConsentFormSelection::CValue("a", "2"));
    EXPECT_EQ(service->state(), engine::RemoteConfigService::State::Fetched);
    EXPECT_FALSE(logged("TimeOut so just move on"));
}

TEST_F(RemoteConfigHttpTest, AMissingDocumentLeavesTheTimeOutToGoOn) {
    ConfigServer server;
    build("url:" + server.url("/missing.json"));
    ASSERT_TRUE(stepUntil([&] { return service->state() == engine::RemoteConfigService::State::Failed; }));
    EXPECT_TRUE(logged("[ RemoteConfig: ERROR: the fetch failed ( " + server.url("/missing.json") + ": HTTP 404 ) ]"));
    EXPECT_FALSE(consentObject->activeSelf());
    steps(kTimeOutStep);
    EXPECT_TRUE(consentObject->activeSelf());
    EXPECT_TRUE(logged("[ CConsentFormSelection: TimeOut so just move on and go into the app ]"));
    EXPECT_FALSE(gate->InitialisedRemoteSettings());
    EXPECT_EQ(consent->m_AdvertsDisabled, "");
    EXPECT_TRUE(consent->m_DoWeHaveTCFConsentString);  // no completed fetch: the default stands
}

TEST_F(RemoteConfigHttpTest, ASlowAnswerPastTheTimeOutIsAppliedLate) {
    ConfigServer server;
    build("url:" + server.url("/slow"));
    // The server holds the request while six seconds of game time pass.
    steps(kTimeOutStep);
    EXPECT_TRUE(consentObject->activeSelf());
    EXPECT_FALSE(gate->enabled());
    EXPECT_EQ(consent->m_AdvertsDisabled, "");
    server.latch.release();
    ASSERT_TRUE(stepUntil([&] { return gate->InitialisedRemoteSettings(); }));
    EXPECT_EQ(consent->m_AdvertsDisabled, "Android,r");
    EXPECT_TRUE(consent->IsAdvertDisabled(_AdvertType::Rewarded));
    EXPECT_EQ(server.hits, 1);
}

TEST_F(RemoteConfigHttpTest, ABodyThatIsNotJsonIsIgnoredAndStartUpGoesOn) {
    ConfigServer server;
    build("url:" + server.url("/broken"));
    ASSERT_TRUE(stepUntil([&] { return consentObject->activeSelf(); }, 64));
    EXPECT_TRUE(logged("[ RemoteConfig: ERROR: " + server.url("/broken") + " is not valid JSON; it is ignored ]"));
    EXPECT_TRUE(gate->m_Values.empty());
    EXPECT_EQ(consent->m_AdvertsDisabled, "");
    EXPECT_TRUE(consent->m_CheckForTCFString);
    EXPECT_EQ(service->appConfig(), nullptr);
    EXPECT_FALSE(logged("TimeOut so just move on"));
}

TEST_F(RemoteConfigHttpTest, WithoutAnAddressOrAServerTheBundledDocumentIsUsed) {
    struct Case {
        std::string source;
        const char* why;
    };
    const std::string unreachable = "http://127.0.0.1:1/config.json";  // nothing listens on port 1
    const Case cases[] = {
        {"none", "[ RemoteConfig: no address is set, so the bundled remote_config.json is used ]"},
        {"url:" + unreachable, "cannot be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        engine::Console::clearCaptured();
        build(c.source);
        ASSERT_TRUE(stepUntil([&] { return gate->InitialisedRemoteSettings(); }));
        EXPECT_TRUE(logged(c.why));
        ASSERT_NE(service->appConfig(), nullptr);
        EXPECT_TRUE(service->appConfig()->contains("CheckForTCFString"));
        EXPECT_FALSE(logged("the configuration is ignored"));
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
}

TEST_F(RemoteConfigHttpTest, PlainHttpIsFetchedOnlyFromLoopbackAndOnlyWhenATestAllowsIt) {
    ConfigServer server;
    struct Case {
        bool allowed;
        std::string source;
    };
    const Case cases[] = {
        {false, "url:" + server.url("/config.json")},
        {true, "url:http://example.invalid/config.json"},
        {true, "url:ftp://127.0.0.1/config.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        engine::Console::clearCaptured();
        engine::HttpRemoteConfig::allowPlainHttpToLoopbackForTests(c.allowed);
        build(c.source);
        ASSERT_TRUE(stepUntil([&] { return service->state() == engine::RemoteConfigService::State::Failed; }, 64));
        EXPECT_TRUE(logged("only https addresses are fetched"));
        EXPECT_EQ(server.hits, 0);
        runtime->destroy(consentObject);
        runtime->destroy(&gate->object());
        steps(1);
    }
}

TEST_F(RemoteConfigHttpTest, ALocalFileArrivesAfterTheSimulatedLatency) {
    const auto file = std::filesystem::temp_directory_path() / ("remote-config-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"DisplayNotes": "From a file"})";
    build("file:" + file.string(), 1.0);
    steps(7 + 32);  // the check at 0.1 s, then half the latency
    EXPECT_FALSE(consentObject->activeSelf());
    steps(40);
    EXPECT_TRUE(consentObject->activeSelf());
    EXPECT_EQ(consent->GetDisplayNotes(), "From a file");
    std::filesystem::remove(file);

    engine::Console::clearCaptured();
    runtime->destroy(consentObject);
    runtime->destroy(&gate->object());
    steps(1);
    build("file:" + file.string());
    ASSERT_TRUE(stepUntil([&] { return service->state() == engine::RemoteConfigService::State::Failed; }, 64));
    EXPECT_TRUE(logged("[ RemoteConfig: ERROR: the fetch failed ( no file " + file.string() + " ) ]"));
}
