// The user-data store: loading entries from the preferences, lookups, writes and its targets.
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/data_folder.h"
#include "engine/message.h"
#include "root_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Counts the store's loaded messages.
class MetaProbe : public engine::Behaviour {
public:
    int loaded = 0;
    bool storeWasLoaded = false;
    static void describe(engine::ClassInfo& info) { info.target("Loaded", &MetaProbe::Loaded); }
    void Loaded() {
        ++loaded;
        storeWasLoaded = CMetaData::Instance() && CMetaData::Instance()->IsDataLoaded();
    }
};

}  // namespace

ENGINE_COMPONENT(MetaProbe, void)

namespace {

namespace fs = std::filesystem;
using Entry = CMetaData::CUserData;
using Type = CMetaData::_Type;

Entry entry(Type type, const std::string& key, const std::string& value, bool resetOnLoad = false) {
    Entry e;
    e.m_Type = type;
    e.m_ValueLabel = key;
    e.m_Value = value;
    e.m_ResetOnLoad = resetOnLoad;
    return e;
}

class MetaDataTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        previousData_ = engine::DataFolder::root();
        folder_ = fs::temp_directory_path() / ("meta-data-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        engine::DataFolder::setRoot(folder_);
        engine::DataFolder::write("device-id", "abcdef0123456789abcdef0123456789\n");
        makeGame([](Game& g) {
            g.m_LogSettings.m_LogTypes = (1 << 18) - 1;
            g.m_LogSettings.m_OnScreen = false;
        });
    }
    void TearDown() override {
        RootTest::TearDown();
        engine::DataFolder::setRoot(previousData_);
        fs::remove_all(folder_);
    }

    // A store with the given groups and a probe on its loaded list; not yet stepped.
    CMetaData* makeStore(std::vector<CMetaData::CGroup> groups) {
        engine::SceneObject* obj = runtime->createObject("MetaData");
        probe = obj->addComponent<MetaProbe>();
        store = obj->addComponent<CMetaData>();
        store->m_Groups = std::move(groups);
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Loaded"};
        record.m_Method = "Loaded";
        store->m_OnDataLoadedMessages.push_back(record);
        return store;
    }

    static CMetaData::CGroup group(const std::string& name, std::vector<Entry> data) {
        CMetaData::CGroup g;
        g.m_Name = name;
        g.m_Data = std::move(data);
        return g;
    }

    fs::path previousData_, folder_;
    CMetaData* store = nullptr;
    MetaProbe* probe = nullptr;
};

TEST_F(MetaDataTest, FirstRunCreatesMissingKeysInTheirEntrysType) {
    makeStore({group("default", {entry(Type::_Int, "concurrentGames", "0"), entry(Type::_String, "tileValue", "5"),
                                 entry(Type::_Date, "lastPlayed", "2020-01-01")})});
    frame(0);  // start step only
    EXPECT_FALSE(store->IsDataLoaded());
    EXPECT_EQ(CMetaData::Instance(), store);
    frame();

    EXPECT_TRUE(store->IsDataLoaded());
    EXPECT_EQ(store->GUID(), "0x0");
    // _Int stored as an integer, _String as text: a read of the other type gives the default.
    EXPECT_EQ(prefs->getInt("concurrentGames", -1), 0);
    EXPECT_EQ(prefs->getString("concurrentGames", "not text"), "not text");
    EXPECT_EQ(prefs->getString("tileValue"), "5");
    EXPECT_FALSE(prefs->hasKey("lastPlayed"));
    EXPECT_EQ(prefs->getString("playernameValue"), "Player_abcdef");
    EXPECT_EQ(store->GetUserDataKeyValue("concurrentGames"), "0");
    EXPECT_EQ(store->GetUserDataKeyValue("lastPlayed"), "2020-01-01");

    frames(5);
    EXPECT_EQ(probe->loaded, 1);
    EXPECT_TRUE(probe->storeWasLoaded);
    EXPECT_EQ(store->m_Groups[0].m_Data.size(), 4u);
}

TEST_F(MetaDataTest, ExistingKeysAreReadAndTheLoadIsSaved) {
    const fs::path file = folder_ / "prefs.db";
    {
        auto stored = engine::Preferences::open(file);
        stored->setInt("concurrentGames", 7);
        stored->setString("playernameValue", "Zed");
        stored->save();
    }
    auto onDisk = engine::Preferences::open(file);
    engine::Preferences::setCurrent(onDisk.get());
    makeStore({group("default", {entry(Type::_Int, "concurrentGames", "0"), entry(Type::_String, "highestScore", "0")})});
    frame();

    EXPECT_EQ(store->GetUserDataKeyValue("concurrentGames"), "7");
    EXPECT_EQ(store->GetUserDataKeyValue("playernameValue"), "Zed");
    // What the load created is already on disk.
    auto reread = engine::Preferences::open(file);
    EXPECT_EQ(reread->getString("highestScore"), "0");
    EXPECT_EQ(reread->getInt("concurrentGames"), 7);
    engine::Preferences::setCurrent(prefs.get());
}

TEST_F(MetaDataTest, KeyLookupsIgnoreCaseButMatchWholeKeys) {
    makeStore({group("default", {entry(Type::_String, "tileValue", "5")})});
    frame();
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {{"PLAYERNAMEVALUE", "Player_abcdef"}, {"playernamevalue", "Player_abcdef"},
                          {"playername", ""},                    {"TILEVALUE", "5"},
                          {"tileValue2", ""},                    {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(store->GetUserDataKeyValue(c.key), c.expected) << c.key;
}

TEST_F(MetaDataTest, WithoutGroupsThePlayerNameGoesNowhere) {
    makeStore({});
    frame();
    EXPECT_TRUE(store->IsDataLoaded());
    EXPECT_EQ(store->GetUserDataKeyValue("playernameValue"), "");
    EXPECT_FALSE(prefs->hasKey("playernameValue"));
    EXPECT_EQ(probe->loaded, 1);
}

TEST_F(MetaDataTest, SetUpdatesTheFirstMatchOfEveryGroupAndGetReadsTheFirstGroup) {
    makeStore({group("a", {entry(Type::_String, "shared", "a1"), entry(Type::_String, "SHARED", "a2")}),
               group("b", {entry(Type::_String, "shared", "b1")})});
    frame();
    store->SetUserDataKeyValue("Shared", "new", true);
    EXPECT_EQ(store->m_Groups[0].m_Data[0].m_Value, "new");
    EXPECT_EQ(store->m_Groups[0].m_Data[1].m_Value, "a2");
    EXPECT_EQ(store->m_Groups[1].m_Data[0].m_Value, "new");
    EXPECT_EQ(prefs->getString("shared"), "new");
    EXPECT_EQ(store->GetUserDataKeyValue("shared"), "new");

    store->m_Groups[1].m_Data[0].m_Value = "only b";
    EXPECT_EQ(store->GetUserDataKeyValue("shared"), "new");

    // No match: nothing changes.
    store->SetUserDataKeyValue("absent", "x", true);
    EXPECT_FALSE(prefs->hasKey("absent"));
}

TEST_F(MetaDataTest, IntegerEntriesKeepMemoryAndStoreTogether) {
    makeStore({group("default", {entry(Type::_Int, "concurrentGames", "3")})});
    frame();
    store->SetUserDataKeyValue("concurrentGames", "12", true);
    EXPECT_EQ(prefs->getInt("concurrentGames"), 12);
    EXPECT_EQ(store->GetUserDataKeyValue("concurrentGames"), "12");

    // Text an integer entry cannot hold changes neither memory nor the store.
    store->SetUserDataKeyValue("concurrentGames", "twelve", true);
    EXPECT_EQ(store->GetUserDataKeyValue("concurrentGames"), "12");
    EXPECT_EQ(prefs->getInt("concurrentGames"), 12);
    EXPECT_TRUE(engine::Console::contains("takes whole numbers only"));
}

TEST_F(MetaDataTest, BadIntegerDefaultIsReportedAndTheLoadStillCompletesOnce) {
    makeStore({group("default", {entry(Type::_Int, "broken", "lots"), entry(Type::_String, "after", "x")})});
    frames(20);
    EXPECT_TRUE(store->IsDataLoaded());
    EXPECT_EQ(probe->loaded, 1);
    // The built-in entry joined once: no growth from retries.
    EXPECT_EQ(store->m_Groups[0].m_Data.size(), 3u);
    EXPECT_FALSE(prefs->hasKey("broken"));
    EXPECT_EQ(prefs->getString("after"), "x");
    EXPECT_TRUE(engine::Console::contains("not a whole number: broken"));
}

TEST_F(MetaDataTest, ResetOnLoadShowsTheStoredValueThisRunAndZeroNextRun) {
    prefs->setInt("counter", 5);
    prefs->setString("textCounter", "9");
    makeStore({group("default", {entry(Type::_Int, "counter", "0", true), entry(Type::_String, "textCounter", "0", true)})});
    frame();
    EXPECT_EQ(store->GetUserDataKeyValue("counter"), "5");
    EXPECT_EQ(prefs->getInt("counter", -1), 0);
    EXPECT_EQ(store->GetUserDataKeyValue("textCounter"), "9");
    EXPECT_EQ(prefs->getString("textCounter"), "0");
}

TEST_F(MetaDataTest, LogsEveryEntryWhenAsked) {
    prefs->setString("known", "v");
    makeStore({group("default", {entry(Type::_String, "known", "d"), entry(Type::_String, "fresh", "f")})});
    store->m_LogDataOnLoad = true;
    frame();
    EXPECT_TRUE(engine::Console::contains("known - v ]"));
    EXPECT_TRUE(engine::Console::contains("fresh - f ]"));
}

TEST_F(MetaDataTest, MemoryOnlyEntriesNeverTouchThePreferences) {
    Entry e = entry(Type::_String, "scratch", "mem");
    e.m_IsPlayerPref = false;
    makeStore({group("default", {e})});
    frame();
    store->SetUserDataKeyValue("scratch", "changed", true);
    EXPECT_EQ(store->GetUserDataKeyValue("scratch"), "changed");
    EXPECT_FALSE(prefs->hasKey("scratch"));
}

TEST_F(MetaDataTest, AddDataAppendsStoredOrDefaultText) {
    prefs->setString("stored", "old");
    makeStore({group("default", {})});
    frame();
    store->AddData("default", "stored", "unused");
    store->AddData("default", "fresh", "dflt");
    store->AddData("Default", "ignored", "x");  // group names compare exactly
    const auto& data = store->m_Groups[0].m_Data;
    ASSERT_EQ(data.size(), 3u);  // player name, stored, fresh
    EXPECT_EQ(data[1].m_Value, "old");
    EXPECT_EQ(data[2].m_Value, "dflt");
    EXPECT_EQ(prefs->getString("fresh"), "dflt");
    EXPECT_FALSE(prefs->hasKey("ignored"));
}

TEST_F(MetaDataTest, DirectKeyOperations) {
    makeStore({});
    frame();
    store->SetKeyValue("k", "v", false);
    store->SetKeyValueInt("n", 4, true);
    EXPECT_TRUE(store->KeyExists("k"));
    EXPECT_EQ(store->GetKeyValue("k"), "v");
    EXPECT_EQ(store->GetKeyValueInt("n"), 4);
    EXPECT_EQ(store->GetKeyValue("absent"), "");
    EXPECT_EQ(store->GetKeyValueInt("absent"), 0);
    store->Delete("k");
    EXPECT_FALSE(store->KeyExists("k"));
    store->SaveOverride();
    store->ClearAllPlayerPrefs();
    EXPECT_FALSE(store->KeyExists("n"));
    EXPECT_FALSE(store->KeyExists("focusAppTimer"));
}

TEST_F(MetaDataTest, ClearAllPlayerPrefsIsSaved) {
    const fs::path file = folder_ / "clear.db";
    auto onDisk = engine::Preferences::open(file);
    engine::Preferences::setCurrent(onDisk.get());
    makeStore({group("default", {entry(Type::_String, "a", "1")})});
    frame();
    ASSERT_TRUE(engine::Preferences::open(file)->hasKey("a"));
    store->ClearAllPlayerPrefs();
    EXPECT_FALSE(engine::Preferences::open(file)->hasKey("a"));
    engine::Preferences::setCurrent(prefs.get());
}

TEST_F(MetaDataTest, MessageTargetsByName) {
    makeStore({});
    frame();
    engine::SceneObject& obj = store->object();
    struct Step {
        const char* method;
        const char* argument;
        const char* key;
        const char* expected;  // nullptr: the key is absent
    };
    const Step steps[] = {
        {"CreateKey", "k,v", "k", "v"},
        {"CreateKey", "k,other", "k", "v"},                 // only when absent
        {"CreateKey", "nocomma", "nocomma", nullptr},       // needs two fields
        {"SetKeyValueViaInspector", "k,w", "k", "w"},       // only when present
        {"SetKeyValueViaInspector", "absent,w", "absent", nullptr},
        {"ClearKey", "k", "k", "0"},
        {"ClearKey", "absent", "absent", nullptr},
        {"IncrementKey", "count", "count", "1"},            // absent: stores "1"
        {"IncrementKey", "count", "count", "2"},
        {"IncrementKey", "k", "k", "1"},                    // "0" + 1
        {"CreateKey", "word,abc", "word", "abc"},
        {"IncrementKey", "word", "word", "abc"},            // not a whole number: unchanged
    };
    for (const auto& s : steps) {
        engine::sendMessage(obj, s.method, std::string(s.argument));
        if (s.expected) EXPECT_EQ(prefs->getString(s.key, "<absent>"), s.expected) << s.method << " " << s.argument;
        else EXPECT_FALSE(prefs->hasKey(s.key)) << s.method << " " << s.argument;
    }
}

TEST_F(MetaDataTest, IncrementKeyReturnsTheNewValue) {
    makeStore({});
    frame();
    EXPECT_EQ(store->IncrementKey("fresh"), 0);
    EXPECT_EQ(store->IncrementKey("fresh"), 2);
    EXPECT_EQ(store->IncrementKey("fresh,ignored"), 3);
    store->SetKeyValue("bad", "1.5", true);
    EXPECT_EQ(store->IncrementKey("bad"), std::nullopt);
    EXPECT_EQ(prefs->getString("bad"), "1.5");
}

TEST_F(MetaDataTest, SceneDataDescribesGroupsAndEntries) {
    const auto scene = engine::Json::parse(R"({"objects": [{"name": "Store", "components": [{
        "type": "CMetaData", "m_LogDataOnLoad": false,
        "m_Groups": [{"m_Name": "default", "m_Data": [
            {"m_Type": "_Int", "m_ValueLabel": "concurrentGames", "m_Value": "0"},
            {"m_Type": "_String", "m_ValueLabel": "dialogmanager", "m_Value": "", "m_ResetOnLoad": false,
             "m_IsPlayerPref": true}]}],
        "m_OnDataLoadedMessages": []}]}]})");
    runtime->loadSceneFromJson(scene, "meta.json", "meta");
    frame();
    CMetaData* loaded = CMetaData::Instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsDataLoaded());
    EXPECT_EQ(prefs->getInt("concurrentGames", -1), 0);
    EXPECT_TRUE(prefs->hasKey("dialogmanager"));
    EXPECT_EQ(loaded->GetUserDataKeyValue("playernameValue"), "Player_abcdef");
}

}  // namespace
