// The static helpers: parsing, enumerations, random numbers, shuffling, bounds, scene walks, angles.
#include "core/enums.h"
#include "core/util.h"
#include "root_fixture.h"

#include <pugixml.hpp>

#include <cmath>
#include <numeric>
#include <optional>

namespace {

TEST(UtilParse, ParseBool) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"1", true},  {"TRUE", true},   {"true,0", true}, {"xtruex", true}, {"0,1", false},
                          {"yes", false}, {"", false},    {"10", false},    {" 1", false},    {"False", false}};
    for (const auto& c : cases) EXPECT_EQ(Util::ParseBool(c.text), c.expected) << c.text;
}

TEST(UtilParse, VectorsFromFields) {
    EXPECT_EQ(Util::Parse2("1,0.25"), (engine::Vec2{1, 0.25f}));
    EXPECT_EQ(Util::Parse2("1, 0.25,9"), (engine::Vec2{1, 0.25f})) << "blanks around fields, extra fields ignored";
    EXPECT_EQ(Util::Parse3("1.5,2,3"), (engine::Vec3{1.5f, 2, 3}));
    EXPECT_EQ(Util::Parse4("-1,0,1e2,4"), (engine::Vec4{-1, 0, 100, 4}));
    const char* bad2[] = {"1", "", "1,x", "1;2", "1,,"};
    for (const char* text : bad2) EXPECT_THROW(Util::Parse2(text), ParseError) << text;
    EXPECT_THROW(Util::Parse3("1,2"), ParseError);
    EXPECT_THROW(Util::Parse4("1,2,3"), ParseError);
}

TEST(UtilParse, EnumerationsByName) {
    EXPECT_EQ(Util::CheckAndReturnEnum<enums::_LoopType>("PingPong"), enums::_LoopType::PingPong);
    EXPECT_EQ(Util::CheckAndReturnEnum<enums::_ORIGIN>("None"), enums::_ORIGIN::None);
    EXPECT_EQ(Util::CheckAndReturnEnum<enums::_ORIGIN>("_3DSpace"), enums::_ORIGIN::_3DSpace);
    EXPECT_EQ(Util::CheckAndReturnEnum<Logging::_LogType>("Editor"), Logging::_LogType::Editor);
    EXPECT_EQ(Util::CheckAndReturnEnum<_ObjectFunction>("Awake"), _ObjectFunction::Awake);
    EXPECT_THROW(Util::CheckAndReturnEnum<enums::_LoopType>("pingpong"), ParseError) << "names compare exactly";
    EXPECT_THROW(Util::CheckAndReturnEnum<enums::_LoopType>("Bounce"), ParseError);
    EXPECT_EQ(static_cast<int>(enums::_LockAxis::Z), 32);
    EXPECT_EQ(static_cast<int>(enums::_MessageCallType::None), 99);
    EXPECT_EQ(Util::BoolToInt(true), 1);
    EXPECT_EQ(Util::BoolToInt(false), 0);
}

TEST(UtilRandom, SavedStateLetsTheSharedSequenceContinue) {
    Util::SetRandomSeed(1234);
    Util::StoreRandomState();
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(Util::GetNextRandom(0, 1000));

    Util::SetRandomSeed(1234);
    Util::StoreRandomState();
    Util::SetRandomSeed(5);
    std::vector<int> seeded;
    for (int i = 0; i < 5; ++i) seeded.push_back(Util::GetNextRandom(0, 1000));
    Util::UseOriginalRandomState();
    std::vector<int> after;
    for (int i = 0; i < 5; ++i) after.push_back(Util::GetNextRandom(0, 1000));
    EXPECT_EQ(after, expected) << "the draws in between left no trace";

    Util::SetRandomSeed(5);
    std::vector<int> again;
    for (int i = 0; i < 5; ++i) again.push_back(Util::GetNextRandom(0, 1000));
    EXPECT_EQ(again, seeded) << "a seed gives the same draws";
}

TEST(UtilRandom, RangesExcludeTheirMaximum) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Util::GetNextRandom(0, 1), 0);
        int r = Util::RandomRange(3, 6, -1);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 6);
    }
    EXPECT_EQ(Util::RandomRange(0, 100, 77), Util::RandomRange(0, 100, 77));
}

TEST(UtilRandom, ShuffleList) {
    std::vector<int> base(52);
    std::iota(base.begin(), base.end(), 0);

    auto a = base, b = base;
    Util::ShuffleList(a, 5000, 99);
    Util::ShuffleList(b, 5000, 99);
    EXPECT_EQ(a, b) << "a fixed seed gives the same order";
    EXPECT_NE(a, base);
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, base) << "a permutation";

    std::vector<int> one{7};
    EXPECT_EQ(Util::ShuffleList(one, 100, -1), std::vector<int>{7});
    std::vector<int> none;
    EXPECT_TRUE(Util::ShuffleList(none, 100, -1).empty());

    // Amount 0 still makes one draw: at most one swap.
    for (int seed = 0; seed < 20; ++seed) {
        auto c = base;
        Util::ShuffleList(c, 0, seed);
        int moved = 0;
        for (std::size_t i = 0; i < c.size(); ++i) moved += c[i] != base[i];
        EXPECT_TRUE(moved == 0 || moved == 2) << seed;
    }
    // Two clock-seeded shuffles in the same instant differ.
    auto d = base, e = base;
    Util::ShuffleList(d, 2500, -1);
    Util::ShuffleList(e, 2500, -1);
    EXPECT_NE(d, e);
}

TEST(UtilGeometry, AngleSignedAndMaxTime) {
    const engine::Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    EXPECT_NEAR(Util::AngleSigned(x, y, z), 90.0f, 1e-4f);
    EXPECT_NEAR(Util::AngleSigned(x, y, -z), -90.0f, 1e-4f);
    EXPECT_NEAR(Util::AngleSigned(x, x, z), 0.0f, 1e-4f);

    engine::AnimationCurve empty;
    EXPECT_EQ(Util::GetMaxTime(empty), 0.0f);
    EXPECT_EQ(Util::GetMaxTime(engine::AnimationCurve::linear(-2, 0, -1, 1)), 0.0f);
    EXPECT_EQ(Util::GetMaxTime(engine::AnimationCurve::linear(0, 0, 2.5f, 1)), 2.5f);
}

TEST(UtilXml, GetNodeMatchesPartOfTheNameInAnyCase) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<root><title/><HighScore/><score/></root>"));
    pugi::xml_node root = doc.child("root");
    EXPECT_STREQ(Util::GetNode(root, "score").name(), "HighScore");
    EXPECT_STREQ(Util::GetNode(root, "TITLE").name(), "title");
    EXPECT_FALSE(Util::GetNode(root, "missing"));
    EXPECT_FALSE(Util::GetNode(pugi::xml_node(), "score"));
}

class UtilSceneTest : public RootTest {};

TEST_F(UtilSceneTest, IsClickWithinAreaUsesTheRendererBounds) {
    makeGame();
    frame();
    logEverything();
    engine::SceneObject* box = runtime->createObject("Box");
    auto* renderer = box->addComponent<engine::MeshRenderer>();
    renderer->mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    box->transform().setPosition({10, 0, 5});

    EXPECT_TRUE(Util::IsClickWithinArea({10.5f, 0.5f, -100}, box)) << "z does not matter";
    EXPECT_TRUE(Util::IsClickWithinArea({11, 1, 0}, box)) << "edges count";
    EXPECT_FALSE(Util::IsClickWithinArea({12, 0, 0}, box));
    EXPECT_FALSE(Util::IsClickWithinArea({10, 0, 0}, nullptr));

    engine::SceneObject* bare = runtime->createObject("Bare");
    EXPECT_THROW(Util::IsClickWithinArea({0, 0, 0}, bare), std::runtime_error);
    EXPECT_TRUE(engine::Console::contains("has no renderer"));
}

class WalkMarker : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}
};

TEST_F(UtilSceneTest, SceneWalks) {
    engine::SceneObject* a = runtime->createObject("A");
    engine::SceneObject* b = runtime->createObject("B", a);
    engine::SceneObject* c = runtime->createObject("C", b);
    engine::SceneObject* d = runtime->createObject("D", a);
    engine::SceneObject* e = runtime->createObject("E", d);
    engine::SceneObject* f = runtime->createObject("F", a);
    f->setActive(false);
    for (auto* o : {b, c, e, f}) o->addComponent<WalkMarker>();  // D has none: E is not reached

    auto children = Util::GetAllChildren<WalkMarker>(a);
    std::vector<engine::SceneObject*> found;
    for (auto* m : children) found.push_back(&m->object());
    EXPECT_EQ(found, (std::vector<engine::SceneObject*>{b, c, f}));

    auto all = Util::GetAllObjectsInScene(false);
    EXPECT_EQ(all.size(), 6u) << "inactive objects too";
    auto roots = Util::GetAllObjectsInScene(true);
    EXPECT_EQ(roots, std::vector<engine::SceneObject*>{a});
}

}  // namespace

ENGINE_COMPONENT(WalkMarker, void)
