// Localisation: the string table, language choice, per-language object groups and the country
// lookup over HTTP against loopback servers.
#include "core/localization.h"
#include "core/util.h"
#include "engine/http.h"
#include "engine/message.h"
#include "engine/resources.h"
#include "platform/platform_settings.h"
#include "root_fixture.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Counts the lookup's received messages.
class LocProbe : public engine::Behaviour {
public:
    int received = 0;
    static void describe(engine::ClassInfo& info) { info.target("Received", &LocProbe::Received); }
    void Received() { ++received; }
};

}  // namespace

ENGINE_COMPONENT(LocProbe, void)

namespace {

namespace fs = std::filesystem;

class LocalizationTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        previousRoots_ = engine::Resources::roots();
        auto roots = previousRoots_;
        roots.insert(roots.begin(), fs::path(CARDGAMES_TEST_FIXTURES) / "core");
        engine::Resources::setRoots(roots);
        makeGame([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
    }
    void TearDown() override {
        engine::Http::shared().cancelAll();
        engine::Http::shared().poll();
        RootTest::TearDown();
        engine::Resources::setRoots(previousRoots_);
    }

    // A localisation on the fixture table, started (start step run) but not yet loaded. The
    // device language is set after the start step, which reads the real one.
    CLocalization* makeLocalization(const std::string& table = "localization/small",
                                    const std::string& deviceLanguage = "English", const std::string& url = "") {
        engine::SceneObject* obj = runtime->createObject("Localization");
        probe = obj->addComponent<LocProbe>();
        loc = obj->addComponent<CLocalization>();
        loc->m_LocalizationData = table;
        loc->m_GEOLocationURL = url;
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Received"};
        loc->m_OnGEOLocationReceivedMessages.push_back(record);
        frame(0);
        loc->m_ActualSystemLanguage = deviceLanguage;
        return loc;
    }

    // Steps frames and polls the HTTP client until the lookup routine has ended.
    void runLookup() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runtime->routineCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            engine::Http::shared().poll(20);
            frame();
        }
        ASSERT_EQ(runtime->routineCount(), 0u) << "the lookup did not end";
    }

    int count(const std::string& fragment) const {
        int n = 0;
        for (const auto& line : engine::Console::captured())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::vector<fs::path> previousRoots_;
    CLocalization* loc = nullptr;
    LocProbe* probe = nullptr;
};

TEST_F(LocalizationTest, FirstRunStartsInTheDevicesLanguageWhenTheTableHasItElseInEnglish) {
    struct Case {
        const char* device;
        const char* stored;
        const char* current;
        const char* hello;
    };
    const Case cases[] = {
        {"French", "fr_FR", "French", "Bonjour"},
        {"English", "en_UK", "English", "Hello"},
        {"Japanese", "en_UK", "English", "Hello"},  // not in the table
        {"Unknown", "en_UK", "English", "Hello"},   // "C", "POSIX" or nothing set
    };
    for (const auto& c : cases) {
        prefs->deleteAll();
        makeLocalization("localization/small", c.device);
        EXPECT_EQ(CLocalization::Instance(), loc);
        EXPECT_FALSE(loc->DataLoaded());  // "@" texts wait for this flag
        EXPECT_EQ(loc->GetCurrentLanguage(), c.device);  // nothing forced yet: the device's language
        frame();
        EXPECT_TRUE(loc->DataLoaded()) << c.device;
        EXPECT_EQ(prefs->getString("localizationId"), c.stored) << c.device;
        EXPECT_EQ(loc->GetCurrentLanguage(), c.current) << c.device;
        EXPECT_EQ(loc->Get("HELLO"), c.hello) << c.device;
        // A later run on a device set to another language keeps the stored choice.
        loc->m_ForcedLanguage = SystemLanguage::Unknown;
        loc->m_DataLoaded = false;
        loc->m_ActualSystemLanguage = "English";
        frame();
        EXPECT_EQ(loc->Get("hello"), c.hello) << c.device;
        runtime->destroy(&loc->object());
        frame(0);
    }
    EXPECT_EQ(count("[ Import Localized String Data ]"), 8);
}

TEST_F(LocalizationTest, TheCountryLookupAddressComesFromThePlatformSettings) {
    const engine::PlatformSettings before = engine::PlatformSettings::current();
    engine::PlatformSettings settings = before;
    settings.geolocationUrl = "https://127.0.0.1:1/geo";  // nothing listens there
    engine::PlatformSettings::setCurrent(settings);
    makeLocalization();
    engine::PlatformSettings::setCurrent(before);
    EXPECT_EQ(loc->m_GEOLocationURL, "https://127.0.0.1:1/geo");
    EXPECT_EQ(runtime->routineCount(), 1u) << "the lookup runs beside the start, which does not wait";
    frame();
    EXPECT_TRUE(loc->DataLoaded()) << "the table loads while the lookup is still out";
    runLookup();
    EXPECT_EQ(probe->received, 0) << "a failed lookup sends nothing";
    EXPECT_EQ(loc->m_GEOLocationISOCode, "");
}

TEST_F(LocalizationTest, StoredChoiceIsForcedAtLoad) {
    prefs->setString("localizationId", "fr_FR");
    makeLocalization("localization/small", "English");
    frame();
    EXPECT_EQ(loc->GetCurrentLanguage(), "French");
    EXPECT_EQ(loc->Get("hello"), "Bonjour");
}

TEST_F(LocalizationTest, GetInFrench) {
    makeLocalization();
    frame();
    loc->SetLanguageCode("fr_FR");
    EXPECT_EQ(prefs->getString("localizationId"), "fr_FR");
    struct Case {
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", "Bonjour"},  {"HeLLo", "Bonjour"},        {"hel", "hel"},         {"missing", "missing"},
        {"twolines", "a\nb"},  {"emptyfr", "Default"},      {"twice", "second"},   {"englishonly", "Only English"},
        {"", ""},              {"a\\nb", "a\\nb"},  // an id without a string comes back unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(loc->Get(c.id), c.expected) << c.id;
}

TEST_F(LocalizationTest, ChoosingAnUnknownOrNonSystemLanguageChangesNothing) {
    makeLocalization();
    frame();
    loc->SetLanguageCode("de_DE");
    loc->SetLanguageCode("fr_fr");  // codes compare exactly
    EXPECT_EQ(prefs->getString("localizationId"), "en_UK");
    loc->SetLanguageCode("xx_QQ");  // in the table, but "Elvish" is no system language
    EXPECT_EQ(prefs->getString("localizationId"), "en_UK");
    EXPECT_EQ(loc->GetCurrentLanguage(), "English");
    EXPECT_TRUE(engine::Console::contains("is not a system language"));
}

TEST_F(LocalizationTest, LanguageCodeIsAMessageTarget) {
    makeLocalization();
    frame();
    engine::sendMessage(loc->object(), "SetLanguageCode", std::string("fr_FR"));
    EXPECT_EQ(loc->Get("hello"), "Bonjour");
}

TEST_F(LocalizationTest, LanguageQueries) {
    makeLocalization();
    frame();
    EXPECT_EQ(loc->GetAbbreviationCodeFromLanguage("english"), "en_UK");
    EXPECT_EQ(loc->GetAbbreviationCodeFromLanguage("Fren"), "fr_FR");
    EXPECT_EQ(loc->GetAbbreviationCodeFromLanguage("German"), "");
    EXPECT_EQ(loc->LanguagesCode(SystemLanguage::French), std::vector<std::string>{"fr_FR"});
    EXPECT_TRUE(loc->LanguagesCode(SystemLanguage::German).empty());
    EXPECT_EQ(CLocalization::GetLanguageFromString("ChineseSimplified"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(CLocalization::GetLanguageFromString("Elvish"), std::nullopt);
    ASSERT_EQ(loc->m_Languages.size(), 3u);
    EXPECT_EQ(loc->m_Languages[1].m_ISO3166Code, "FR");

    loc->m_GEOLocationISOCode = "fr_FR";
    EXPECT_TRUE(loc->IsCurrentLanguageWithinList(""));
    EXPECT_TRUE(loc->IsCurrentLanguageWithinList("en_UK,FR_fr"));
    EXPECT_FALSE(loc->IsCurrentLanguageWithinList("en_UK,fr"));
}

TEST_F(LocalizationTest, BrokenTablesFailOnceAndAreNotRetriedEveryStep) {
    struct Case {
        const char* table;
        const char* reason;
    };
    const Case cases[] = {{"localization/no_languages", "no \"localization/languages\" section"},
                          {"localization/unknown_language", "translation for \"German\""},
                          {"localization/absent", "was not found"}};
    for (const auto& c : cases) {
        engine::Console::clearCaptured();
        makeLocalization(c.table);
        frames(10);
        EXPECT_FALSE(loc->DataLoaded()) << c.table;
        EXPECT_EQ(count(c.reason), 1) << c.table;
        EXPECT_LE(count("[ Import Localized String Data ]"), 1) << c.table;
        EXPECT_EQ(loc->Get("hello"), "hello") << c.table;

        // Another table is read at the next step.
        loc->m_LocalizationData = "localization/small";
        frame();
        EXPECT_TRUE(loc->DataLoaded()) << c.table;
        EXPECT_EQ(loc->Get("hello"), "Hello") << c.table;
        runtime->destroy(&loc->object());
        frame(0);
    }
}

TEST_F(LocalizationTest, StoredLanguageThatIsNoSystemLanguageFailsTheLoad) {
    prefs->setString("localizationId", "xx_QQ");
    makeLocalization();
    frames(3);
    EXPECT_FALSE(loc->DataLoaded());
    EXPECT_EQ(count("is not a system language"), 1);
}

TEST_F(LocalizationTest, TheGameStringTableHasEveryTextInEveryLanguage) {
    makeLocalization("localization/strings", "English");
    frame();
    ASSERT_TRUE(loc->DataLoaded());
    ASSERT_EQ(loc->m_Languages.size(), 4u);
    const char* expected[][2] = {{"en_UK", "English"}, {"fr_FR", "French"}, {"de_DE", "German"}, {"es_ES", "Spanish"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(loc->m_Languages[i].m_Abbreviation, expected[i][0]);
        EXPECT_EQ(loc->m_Languages[i].m_ActualLanguageString, expected[i][1]);
    }
    for (const auto& s : loc->m_Strings) {
        EXPECT_FALSE(s.m_DefaultText.empty()) << s.m_StringName;
        for (std::size_t i = 1; i < 4; ++i) {
            bool translated = false;
            for (const auto& t : s.m_Strings)
                translated = translated || (t.m_Abbreviation == expected[i][0] && !t.m_DefaultText.empty());
            EXPECT_TRUE(translated) << s.m_StringName << " has no " << expected[i][1] << " text";
        }
    }
    const char* ids[] = {"title",  "klondike",   "pyramid",    "clock",     "memory",        "pairs",
                         "highlow", "spider",    "play",       "settings",  "resume",        "home",
                         "redeal", "close",      "help",       "score",     "moves",         "time",
                         "paused", "welldone",   "gameover",   "comingsoon", "drawthree",    "sound",
                         "cardback", "background", "help_klondike", "help_pyramid", "help_clock", "help_memory",
                         "help_pairs", "help_highlow"};
    for (const char* id : ids) EXPECT_NE(loc->Get(id), id) << id << " is missing";
    EXPECT_EQ(loc->Get("klondike"), "Klondike");
    EXPECT_EQ(loc->Get("highlow"), "High-Low");
    EXPECT_NE(loc->Get("help_clock").find('\n'), std::string::npos);

    loc->SetLanguageCode("fr_FR");
    EXPECT_EQ(loc->Get("play"), "Jouer");
    EXPECT_EQ(loc->Get("welldone"), "Bravo !");
    loc->SetLanguageCode("de_DE");
    EXPECT_EQ(loc->Get("settings"), "Einstellungen");
    loc->SetLanguageCode("es_ES");
    EXPECT_EQ(loc->Get("welldone"), "¡Bien hecho!");
}

// ---- per-language object groups ----------------------------------------------------------------

class LocalizedObjectsTest : public LocalizationTest {
protected:
    CLocalizedObjects* makeGroups() {
        engine::SceneObject* holder = runtime->createObject("Localized");
        english = runtime->createObject("English", holder);
        french = runtime->createObject("French", holder);
        fallback = runtime->createObject("Default", holder);
        objects = holder->addComponent<CLocalizedObjects>();
        auto group = [](const std::string& codes, engine::SceneObject* obj) {
            CLocalizedObjects::CLocaleGroup g;
            g.m_ISOCode = codes;
            g.m_Objects.push_back(obj);
            return g;
        };
        objects->m_Groups = {group("en_UK", english), group("fr_FR,fr_CA", french), group("default", fallback)};
        return objects;
    }
    engine::SceneObject *english = nullptr, *french = nullptr, *fallback = nullptr;
    CLocalizedObjects* objects = nullptr;
};

TEST_F(LocalizedObjectsTest, ShowsTheCurrentLanguagesGroupOnceLoadedAndOnEveryChange) {
    makeLocalization();
    makeGroups();
    loc->m_LocalizedObjectComps.push_back(objects);
    frame(0);
    EXPECT_TRUE(english->activeSelf() && french->activeSelf() && fallback->activeSelf());  // untouched before the load
    frames(2);
    EXPECT_TRUE(objects->m_IsInitialised);
    EXPECT_TRUE(english->activeSelf());
    EXPECT_FALSE(french->activeSelf());
    EXPECT_FALSE(fallback->activeSelf());

    loc->SetLanguageCode("fr_FR");
    EXPECT_FALSE(english->activeSelf());
    EXPECT_TRUE(french->activeSelf());
    EXPECT_TRUE(objects->DoWeHaveLanguageSetup("fr_CA"));
    EXPECT_FALSE(objects->DoWeHaveLanguageSetup("de_DE"));

    objects->HideDefaultGroup();
    EXPECT_FALSE(fallback->activeSelf());
}

TEST_F(LocalizedObjectsTest, LanguageWithoutTableEntryShowsTheFirstGroup) {
    makeLocalization("", "German");  // no table: nothing forced, the device language has no entry
    makeGroups();
    frames(2);
    EXPECT_TRUE(loc->DataLoaded());
    EXPECT_TRUE(english->activeSelf());
    EXPECT_FALSE(french->activeSelf());
    EXPECT_FALSE(fallback->activeSelf());
}

// ---- country lookup ----------------------------------------------------------------------------

// A plain-HTTP loopback server on 127.0.0.1 answering fixed routes.
class GeoServer {
public:
    explicit GeoServer(httplib::Server& server) : server_(server) {
        // One request per connection, so stopping does not wait for idle keep-alive connections.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~GeoServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server& server_;
    int port_ = -1;
    std::thread thread_;
};

TEST_F(LocalizationTest, CountryLookupPicksTheCodeOfTheAnsweredCountry) {
    httplib::Server server;
    server.Get("/geo", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("81.2.69.142,United Kingdom,FR,Paris\n", "text/plain");
    });
    server.Get("/last", [](const httplib::Request&, httplib::Response& res) { res.set_content("1.2.3.4,x,FR\r\n", "text/plain"); });
    server.Get("/unknown", [](const httplib::Request&, httplib::Response& res) { res.set_content("1.2.3.4,x,JP", "text/plain"); });
    server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("1.2.3.4,x,", "text/plain"); });
    server.Get("/short", [](const httplib::Request&, httplib::Response& res) { res.set_content("1.2.3.4,x", "text/plain"); });
    server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("1.2.3.4,x,FR", "text/plain");
    });
    GeoServer running(server);
    ASSERT_GT(running.port(), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(running.port());

    struct Case {
        const char* path;
        const char* expectedCode;
        int messages;
    };
    const Case cases[] = {
        {"/geo", "fr_FR", 1},      // the third field names the country
        {"/last", "fr_FR", 1},     // the line's end is not part of the field
        {"/unknown", "keep", 1},   // answered, but no language of that country: unchanged
        {"/empty", "keep", 1},     // an empty field names no country: unchanged
        {"/short", "keep", 0},     // no third field: a failed lookup
        {"/error", "keep", 0},     // HTTP 500: a failed lookup
        {"/missing", "keep", 0},   // HTTP 404
    };
    for (const auto& c : cases) {
        engine::Console::clearCaptured();
        // The table is there before the answer arrives.
        makeLocalization("localization/small", "English", base + c.path);
        loc->m_GEOLocationISOCode = "keep";
        runLookup();
        EXPECT_EQ(loc->m_GEOLocationISOCode, c.expectedCode) << c.path;
        EXPECT_EQ(probe->received, c.messages) << c.path;
        EXPECT_TRUE(engine::Console::contains("[ Get Current Localized GEO Location ]")) << c.path;
        EXPECT_EQ(loc->GetCurrentLanguage(), "English") << c.path;  // the lookup never switches the language
        runtime->destroy(&loc->object());
        frame(0);
    }
}

TEST_F(LocalizationTest, WithoutAnAddressThereIsNoLookup) {
    makeLocalization();
    EXPECT_EQ(runtime->routineCount(), 0u);
    EXPECT_FALSE(engine::Console::contains("GEO Location"));
}

TEST_F(LocalizationTest, UnreachableServerLeavesEverythingAsItIs) {
    // A port that was free a moment ago: nothing listens there.
    int port = 0;
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(s);
    }
    makeLocalization("localization/small", "English", "http://127.0.0.1:" + std::to_string(port) + "/geo");
    loc->m_GEOLocationISOCode = "keep";
    runLookup();
    EXPECT_EQ(loc->m_GEOLocationISOCode, "keep");
    EXPECT_EQ(probe->received, 0);
}

// A self-signed certificate for 127.0.0.1, written as PEM files, for a TLS server that no
// verifying client trusts.
bool writeSelfSignedCertificate(const fs::path& certFile, const fs::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certFile.c_str(), "w");
        FILE* k = std::fopen(keyFile.c_str(), "w");
        ok = c && k && PEM_write_X509(c, cert) == 1 && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST_F(LocalizationTest, HttpsAnswerFromAnUntrustedServerIsRefused) {
    const fs::path folder = fs::temp_directory_path() / ("geo-tls-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_TRUE(writeSelfSignedCertificate(folder / "cert.pem", folder / "key.pem"));
    {
        httplib::SSLServer server((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
        ASSERT_TRUE(server.is_valid());
        int hits = 0;
        server.Get("/geo", [&hits](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("1.2.3.4,x,FR", "text/plain");
        });
        GeoServer running(server);
        ASSERT_GT(running.port(), 0);

        makeLocalization("localization/small", "English", "https://127.0.0.1:" + std::to_string(running.port()) + "/geo");
        loc->m_GEOLocationISOCode = "keep";
        runLookup();
        EXPECT_EQ(loc->m_GEOLocationISOCode, "keep");
        EXPECT_EQ(probe->received, 0);
        EXPECT_EQ(hits, 0);  // the certificate check stopped the request before it was answered
        EXPECT_TRUE(engine::Console::contains("certificate"));
    }
    fs::remove_all(folder);
}

TEST_F(LocalizationTest, SceneDataCarriesTheTableAndTheLookupAddress) {
    const auto scene = engine::Json::parse(R"({"objects": [{"name": "Localization", "components": [{
        "type": "CLocalization", "m_ForcedLanguage": "Unknown", "m_LocalizationData": "localization/small",
        "m_PlayerPrefVar": "localizationId", "m_GEOLocationURL": "",
        "m_FlagSettings": {"m_FlagMaterial": null, "m_FlagMaterialData": [{"m_Abbreviation": "fr_FR", "m_Texture": "flags/fr"}]},
        "m_OnGEOLocationReceivedMessages": []},
        {"type": "CLocalizedObjects", "m_IsEnabled": true, "m_Groups": [{"m_ISOCode": "default", "m_Objects": []}]}]}]})");
    runtime->loadSceneFromJson(scene, "localization.json", "localization");
    frame();
    ASSERT_NE(CLocalization::Instance(), nullptr);
    EXPECT_TRUE(CLocalization::Instance()->DataLoaded());
    EXPECT_EQ(CLocalization::Instance()->Get("Hello"), "Hello");
}

}  // namespace
