// The XML settings file: files made at the first enable, groups found by name, the continued
// search, items kept across a save and a reload, split files, refused group names and broken files.
#include "core/util.h"
#include "core/xml_storage.h"
#include "engine/data_folder.h"
#include "root_fixture.h"
#include "scores/xml_parser.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct LoadProbe : engine::Behaviour {
    int received = 0;
    bool loadedWhenTold = false;
    static void describe(engine::ClassInfo& info) { info.target("Received", &LoadProbe::Received); }
    void Received() {
        ++received;
        loadedWhenTold = storage && storage->IsDataLoaded();
    }
    CXMLStorage* storage = nullptr;
};

}  // namespace

ENGINE_COMPONENT(LoadProbe, void)

namespace {

namespace fs = std::filesystem;

class XMLStorageTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        previous_ = engine::DataFolder::root();
        folder_ = fs::temp_directory_path() / ("xml-storage-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        engine::DataFolder::setRoot(folder_ / "data");
        makeGame();
        logEverything();
        frame(0);  // the root starts: log lines pass from here on
    }
    void TearDown() override {
        engine::DataFolder::setRoot(previous_);
        fs::remove_all(folder_);
        RootTest::TearDown();
    }

    // A store with groups (name, id), switched on after `configure`.
    CXMLStorage* makeStorage(std::vector<std::pair<std::string, int>> groups, bool split = false,
                             const std::function<void(CXMLStorage&)>& configure = {}) {
        object_ = runtime->createObject("Storage");
        object_->setActive(false);
        probe = object_->addComponent<LoadProbe>();
        storage = object_->addComponent<CXMLStorage>();
        probe->storage = storage;
        storage->m_SplitGroupsIntoFiles = split;
        for (auto& [name, id] : groups) {
            CXMLStorage::CGroup group;
            group.m_Name = name;
            group.m_ID = id;
            storage->m_Groups.push_back(group);
        }
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Received"};
        storage->m_OnDataLoadedMessages.push_back(record);
        if (configure) configure(*storage);
        object_->setActive(true);
        return storage;
    }
    void reEnable() {
        object_->setActive(false);
        object_->setActive(true);
    }
    std::string file(const std::string& name) {
        const auto text = engine::DataFolder::read(name);
        return text ? *text : "(none)";
    }
    // The file's elements as a compact text: name[attr=value,...](children).
    static std::string shape(const std::string& xml) {
        pugi::xml_document document;
        if (!document.load_string(xml.c_str())) return "(not XML)";
        std::string out;
        std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& node) {
            out += node.name();
            std::string attributes;
            for (const auto& a : node.attributes()) attributes += (attributes.empty() ? "" : ",") + std::string(a.name()) + "=" + a.value();
            if (!attributes.empty()) out += "[" + attributes + "]";
            if (node.first_child()) {
                out += "(";
                for (const auto& child : node.children()) walk(child);
                out += ")";
            }
        };
        for (const auto& child : document.children()) walk(child);
        return out;
    }

    fs::path folder_, previous_;
    engine::SceneObject* object_ = nullptr;
    LoadProbe* probe = nullptr;
    CXMLStorage* storage = nullptr;
};

TEST_F(XMLStorageTest, FirstEnableWritesTheMainFile) {
    makeStorage({{"a", 1}, {"b", 2}});
    EXPECT_TRUE(storage->IsDataLoaded());
    EXPECT_EQ(shape(file("playerprefs.xml")), "settings(a[id=1]b[id=2])");
    EXPECT_TRUE(fs::exists(folder_ / "data" / "playerprefs.xml"));
    EXPECT_EQ(probe->received, 1);
    EXPECT_TRUE(probe->loadedWhenTold) << "receivers of the announcement see the store loaded";
    EXPECT_FALSE(storage->DoesGroupFileExist(0)) << "in one file groups have no file of their own";
}

TEST_F(XMLStorageTest, AGroupAdoptsAnElementWhoseNameContainsItsOwn) {
    engine::DataFolder::write("playerprefs.xml", R"(<settings><HighScore id="9"><best value="5"/></HighScore></settings>)");
    makeStorage({{"score", 1}});
    EXPECT_STREQ(storage->GetRootNodeForGroup(0).name(), "HighScore");
    EXPECT_EQ(storage->ChildCount(0), 1);
    EXPECT_EQ(storage->GetAttributeValue(0, "best", "value"), "5");
    EXPECT_EQ(storage->GetAttributeValue(0, "none", "value"), "");
    EXPECT_THROW(storage->GetAttributeValue(0, "best", "missing"), XMLStorageError);
}

TEST_F(XMLStorageTest, FindDataContinuesFromTheLastHit) {
    engine::DataFolder::write("playerprefs.xml",
                              R"(<settings><g id="1"><x i="0"/><b i="1"/><y i="2"/><a i="3"/><b i="4"/></g></settings>)");
    makeStorage({{"g", 1}});
    struct Step {
        const char* name;
        bool continueSearch;
        const char* found;  // attribute i of the hit, "" for none
        int position;
    };
    const Step steps[] = {
        {"a", false, "3", 3},
        {"b", true, "4", 4},   // from position 3 to the end first
        {"b", true, "4", 4},   // the same name again: the same element
        {"x", true, "0", 0},   // not after 4: wraps to the start
        {"b", false, "1", 1},  // from the start
        {"q", true, "", 0},    // no hit: back to 0
    };
    for (const Step& s : steps) {
        const pugi::xml_node hit = storage->FindData(0, s.name, s.continueSearch);
        EXPECT_STREQ(hit.attribute("i").value(), s.found) << s.name;
        EXPECT_EQ(storage->m_Groups[0].ContinueNodeId(), s.position) << s.name;
    }
}

TEST_F(XMLStorageTest, ItemsKeptAcrossASaveAndAReload) {
    makeStorage({{"score", 1}, {"options", 2}});
    const pugi::xml_node best = storage->AddNodeData(0, "best", {{"value", "10"}, {"date", "today"}});
    const pugi::xml_node again = storage->AddNodeData(0, "best", {{"extra", "1"}});
    EXPECT_EQ(again, best) << "an existing item is returned unchanged";
    EXPECT_FALSE(CXMLStorage::AttributeExist(again, "extra"));
    storage->UpdateAttribute(0, "best", "value", "42", true);
    EXPECT_THROW(storage->UpdateAttribute(0, "best", "missing", "1", false), XMLStorageError);
    storage->UpdateAttribute(1, storage->AddNodeData(1, "sound", {}), "on", "1");
    storage->SaveLoadData(1);

    reEnable();
    ASSERT_TRUE(storage->IsDataLoaded());
    EXPECT_EQ(shape(file("playerprefs.xml")),
              "settings(score[id=1](best[value=42,date=today])options[id=2](sound[on=1]))");
    EXPECT_EQ(CXMLStorage::GetAttributeValue(storage->FindData(0, "best", false), "value"), "42");
    storage->RemoveNode(0, storage->FindData(0, "best", false));
    EXPECT_EQ(storage->ChildCount(0), 0);
    for (const auto& entry : fs::directory_iterator(folder_ / "data"))
        EXPECT_EQ(entry.path().filename(), "playerprefs.xml") << "writes leave no temporary file";
    EXPECT_THROW(storage->FindData(5, "best", false), XMLStorageError);
}

TEST_F(XMLStorageTest, SplitGroupsHaveFilesOfTheirOwn) {
    makeStorage({{"a", 1}, {"b", 2}}, true);
    EXPECT_EQ(shape(file("a.xml")), "settings");
    EXPECT_EQ(shape(file("b.xml")), "settings");
    EXPECT_EQ(file("playerprefs.xml"), "(none)");
    EXPECT_TRUE(storage->DoesGroupFileExist(1));
    EXPECT_EQ(storage->m_Groups[0].m_ActualFilename, (folder_ / "data" / "a.xml").string());

    storage->AddNodeData(1, "item", {{"k", "v"}});
    storage->SaveLoadData(1);
    const int added = storage->CreateGroupNode(7, "c", true);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(shape(file("c.xml")), "settings");
    reEnable();
    EXPECT_EQ(storage->GetAttributeValue(1, "item", "k"), "v");
}

TEST_F(XMLStorageTest, GroupNamesThatWouldBePathsAreRefused) {
    const std::string nul("n\0ul", 4);
    makeStorage({{"../escape", 1}, {"a/b", 2}, {"x\\y", 3}, {nul, 4}, {"fine", 5}}, true);
    EXPECT_TRUE(storage->IsDataLoaded());
    for (const char* refused : {"../escape", "a/b", "x\\y"})
        EXPECT_TRUE(engine::Console::contains(std::string("[ XML settings group name refused: ") + refused + " ]")) << refused;
    for (int g = 0; g < 4; ++g) {
        EXPECT_FALSE(storage->GetRootNodeForGroup(g)) << g;
        EXPECT_FALSE(storage->DoesGroupFileExist(g)) << g;
    }
    EXPECT_FALSE(fs::exists(folder_ / "escape.xml"));
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data", "fine.xml"}));
}

TEST_F(XMLStorageTest, ABrokenFileLeavesTheStoreNotLoaded) {
    engine::DataFolder::write("playerprefs.xml", "<settings><a id=\"1\">");
    makeStorage({{"a", 1}});
    EXPECT_FALSE(storage->IsDataLoaded());
    EXPECT_EQ(probe->received, 0);
    EXPECT_EQ(file("playerprefs.xml"), "<settings><a id=\"1\">") << "the file is left for the player to rescue";
}

TEST(XMLStorage, UserAttributesOnTheGamesOwnReader) {
    XmlParser parser(R"(<a name="1" Other=""/>)");
    const XmlElement* root = parser.Parse();
    EXPECT_TRUE(CXMLStorage::DoesUserAttributeExist(root, "name"));
    EXPECT_TRUE(CXMLStorage::DoesUserAttributeExist(root, "Other"));
    EXPECT_FALSE(CXMLStorage::DoesUserAttributeExist(root, "other")) << "names compare exactly";
    EXPECT_FALSE(CXMLStorage::DoesUserAttributeExist(nullptr, "name"));
}

}  // namespace
