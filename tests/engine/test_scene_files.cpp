#include "runtime_fixture.h"

#include "engine/registry.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

class Holder : public Behaviour {
public:
    int m_Number = 0;
    Ref<SceneObject> m_Target;
    Ref<Holder> m_Other;
    static void describe(ClassInfo& info) {
        info.field("m_Number", &Holder::m_Number);
        info.field("m_Target", &Holder::m_Target);
        info.field("m_Other", &Holder::m_Other);
    }
};

}  // namespace

ENGINE_COMPONENT(Holder, void)

class SceneFiles : public RuntimeTest {
protected:
    std::string loadError(const char* text) {
        try {
            runtime->loadSceneFromJson(Json::parse(text), "bad.json", "bad");
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SceneFiles, ErrorsNameFileObjectPathAndField) {
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "NoSuchThing"}]}]}]})",
         {"bad.json", "Root/Kid", "NoSuchThing", "unknown component"}},
        {R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "m_Nmber": 3}]}]})",
         {"bad.json", "Root", "Holder", "m_Nmber", "unknown field"}},
        {R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "m_Number": "three"}]}]})",
         {"Root", "m_Number", "whole number"}},
        {R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "m_Target": "Root/Missing"}]}]})",
         {"Root", "m_Target", "Root/Missing"}},
        {R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "m_Other": "Plain"}]}, {"name": "Plain"}]})",
         {"Root", "m_Other", "has no Holder"}},
        {R"({"objects": [{"name": "Root", "colour": 3}]})", {"Root", "colour"}},
    };
    for (const auto& c : cases) {
        std::string error = loadError(c.scene);
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' missing in: " << error;
    }
}

TEST_F(SceneFiles, FailedLoadLeavesTheWorldUntouched) {
    runtime->loadSceneFromJson(Json::parse(R"({"objects": [{"name": "Kept"}]})"), "ok.json", "ok");
    EXPECT_FALSE(loadError(R"({"objects": [{"name": "New"}, {"name": "Broken", "components": [{"type": "Nope"}]}]})").empty());
    EXPECT_NE(runtime->find("Kept"), nullptr);
    EXPECT_EQ(runtime->find("New"), nullptr);
    EXPECT_EQ(runtime->scenes().size(), 1u);
}

TEST_F(SceneFiles, ReferencesResolveAcrossTheTreeAndIntoEarlierScenes) {
    runtime->loadSceneFromJson(Json::parse(R"({"objects": [{"name": "Boot", "components": [{"type": "Holder", "m_Number": 1}]}]})"),
                               "boot.json", "boot");
    runtime->loadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Holder", "m_Target": "B/Deep", "m_Other": {"object": "Boot", "component": "Holder"}}]},
        {"name": "B", "children": [{"name": "Deep"}]}]})"),
                               "title.json", "title");
    auto* h = runtime->find("A")->getComponent<Holder>();
    EXPECT_EQ(h->m_Target.get(), runtime->find("B/Deep"));
    EXPECT_EQ(h->m_Other->m_Number, 1);
}

TEST_F(SceneFiles, AsyncLoadOfAFileIsDoneAndUnknownNamesFailWithoutACrash) {
    auto dir = std::filesystem::temp_directory_path() / ("scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "extra.json") << R"({"objects": [{"name": "Extra", "components": [{"type": "Holder"}]}]})";
    Runtime::setSceneFolders({dir});
    auto op = runtime->loadSceneAsync("extra");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_NE(runtime->find("Extra"), nullptr);
    auto missing = runtime->loadSceneAsync("nowhere");
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
    auto escape = runtime->loadSceneAsync("../etc/passwd");
    EXPECT_TRUE(escape->failed());
    Runtime::setSceneFolders({});
    std::filesystem::remove_all(dir);
}

TEST_F(SceneFiles, NonAdditiveLoadKeepsOnlyMarkedObjects) {
    runtime->loadSceneFromJson(Json::parse(R"({"objects": [{"name": "Game", "keep": true}, {"name": "Title"}]})"), "a.json", "a");
    runtime->loadSceneFromJson(Json::parse(R"({"objects": [{"name": "Table"}]})"), "b.json", "b", false);
    EXPECT_NE(runtime->find("Game"), nullptr);
    EXPECT_EQ(runtime->find("Title"), nullptr);
    EXPECT_NE(runtime->find("Table"), nullptr);
}
