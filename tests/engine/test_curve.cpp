#include "engine/curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;
using Json = nlohmann::json;

constexpr float inf = std::numeric_limits<float>::infinity();

// Two segments of different lengths, so a tangent that is not scaled by the key interval shows.
AnimationCurve twoSegments() {
    AnimationCurve c;
    c.addKey(Keyframe{0, 0, 0, 1});
    c.addKey(Keyframe{2, 4, 0, 0});
    c.addKey(Keyframe{3, 2, -2, 0});
    return c;
}

TEST(CurveTest, EvaluatesHermiteSegments) {
    const AnimationCurve c = twoSegments();
    struct Case { float t, value; };
    // v = h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1, worked by hand.
    const Case cases[] = {{0, 0},       {0.5f, 0.90625f}, {1, 2.25f}, {1.5f, 3.46875f}, {2, 4},
                          {2.5f, 3.25f}, {3, 2},           {-1, 0},    {10, 2}};
    for (const auto& k : cases) EXPECT_FLOAT_EQ(c.evaluate(k.t), k.value) << "t=" << k.t;
}

TEST(CurveTest, FactoriesAndSteps) {
    const AnimationCurve line = AnimationCurve::linear(0, 0, 1, 100);
    EXPECT_EQ(line.evaluate(0.25f), 25);
    EXPECT_EQ(line.evaluate(0.5f), 50);
    EXPECT_FLOAT_EQ(line.evaluate(0.7f), 70);
    EXPECT_EQ(line.key(0).outTangent, 100);
    EXPECT_EQ(line.key(1).inTangent, 100);

    const AnimationCurve ease = AnimationCurve::easeInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);

    const AnimationCurve flat = AnimationCurve::constant(1, 3, 7);
    EXPECT_EQ(flat.length(), 2);
    for (float t : {0.0f, 1.0f, 1.7f, 3.0f, 9.0f}) EXPECT_EQ(flat.evaluate(t), 7) << t;

    const AnimationCurve point = AnimationCurve::linear(1, 5, 1, 9);
    EXPECT_EQ(point.length(), 1);
    EXPECT_EQ(point.evaluate(4), 5);

    AnimationCurve step;
    step.addKey(Keyframe{0, 1, 0, inf});
    step.addKey(Keyframe{1, 5, 0, 0});
    EXPECT_EQ(step.evaluate(0.5f), 1);
    EXPECT_EQ(step.evaluate(0.999f), 1);
    EXPECT_EQ(step.evaluate(1), 5);
}

TEST(CurveTest, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    empty.preWrap = empty.postWrap = WrapMode::Loop;
    for (float t : {-1.0f, 0.0f, 3.0f}) EXPECT_EQ(empty.evaluate(t), 0) << t;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.maxTime(), 0);
    EXPECT_TRUE(empty.keys().empty());

    AnimationCurve one;
    one.addKey(2, 7);
    one.preWrap = WrapMode::PingPong;
    one.postWrap = WrapMode::Loop;
    for (float t : {-5.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.evaluate(t), 7) << t;
    EXPECT_EQ(one.maxTime(), 2);
}

TEST(CurveTest, AddKeyKeepsTimeOrderAndRefusesTakenTimes) {
    AnimationCurve c;
    EXPECT_EQ(c.addKey(1, 10), 0);
    EXPECT_EQ(c.addKey(3, 30), 1);
    EXPECT_EQ(c.addKey(2, 20), 1);
    EXPECT_EQ(c.addKey(Keyframe{0, 5, 0.5f, -0.5f}), 0);
    const std::vector<Keyframe> before(c.keys().begin(), c.keys().end());

    EXPECT_EQ(c.addKey(2, 99), -1);
    EXPECT_EQ(c.addKey(Keyframe{0, 1, 1, 1}), -1);
    EXPECT_EQ(c.addKey(std::numeric_limits<float>::quiet_NaN(), 1), -1);
    EXPECT_EQ(c.addKey(inf, 1), -1);
    EXPECT_EQ(std::vector<Keyframe>(c.keys().begin(), c.keys().end()), before);

    ASSERT_EQ(c.length(), 4);
    const float times[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.key(i).time, times[i]);
    EXPECT_EQ(c.key(0).inTangent, 0.5f);
    EXPECT_EQ(c.key(2).inTangent, 0);  // the two-value form adds flat tangents
    EXPECT_EQ(c.maxTime(), 3);
    EXPECT_EQ(AnimationCurve::linear(-2, 0, -1, 1).maxTime(), -1);
}

TEST(CurveTest, WrapsOutsideTheKeys) {
    // Linear from (1, 0) to (3, 10): value = 5 (t - 1) inside.
    struct Case { WrapMode pre, post; float t, value; };
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, 0, 0},          {WrapMode::Clamp, WrapMode::Clamp, 9, 10},
        {WrapMode::Loop, WrapMode::Loop, 3.5f, 2.5f},      {WrapMode::Loop, WrapMode::Loop, 4.5f, 7.5f},
        {WrapMode::Loop, WrapMode::Loop, 5, 0},            {WrapMode::Loop, WrapMode::Loop, 3, 10},
        {WrapMode::Loop, WrapMode::Loop, 0, 5},            {WrapMode::Loop, WrapMode::Loop, -0.5f, 2.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 4.5f, 2.5f}, {WrapMode::PingPong, WrapMode::PingPong, 5, 0},
        {WrapMode::PingPong, WrapMode::PingPong, 7, 10},   {WrapMode::PingPong, WrapMode::PingPong, 0.5f, 2.5f},
        {WrapMode::PingPong, WrapMode::PingPong, -1, 10},
        // each side follows its own mode
        {WrapMode::Clamp, WrapMode::Loop, 0, 0},           {WrapMode::Clamp, WrapMode::Loop, 4.5f, 7.5f},
        {WrapMode::Loop, WrapMode::Clamp, 0, 5},           {WrapMode::Loop, WrapMode::Clamp, 4.5f, 10},
    };
    for (const auto& c : cases) {
        AnimationCurve curve = AnimationCurve::linear(1, 0, 3, 10);
        curve.preWrap = c.pre;
        curve.postWrap = c.post;
        EXPECT_NEAR(curve.evaluate(c.t), c.value, 1e-5) << "t=" << c.t << " pre=" << engine::wrapModeName(c.pre)
                                                       << " post=" << engine::wrapModeName(c.post);
    }
}

TEST(CurveTest, JsonRoundTripAndKeyForms) {
    AnimationCurve c = twoSegments();
    c.addKey(Keyframe{5, 1, inf, -inf});
    c.preWrap = WrapMode::PingPong;
    c.postWrap = WrapMode::Loop;
    const Json j = toJson(c);
    EXPECT_EQ(j.at("preWrap"), "PingPong");
    EXPECT_EQ(j.at("postWrap"), "Loop");
    EXPECT_EQ(j.at("keys").at(3).at(2), "Infinity");
    EXPECT_EQ(engine::curveFromJson(Json::parse(j.dump())), c);

    // Floats are written by their shortest text, not by the nearest double's digits.
    EXPECT_EQ(toJson(AnimationCurve::linear(0, 0.3f, 1, 0.3f)).at("keys").at(0).dump(), "[0.0,0.3,0.0,0.0]");

    const AnimationCurve read = engine::curveFromJson(Json::parse(R"({"keys": [
        {"time": 1, "value": 3, "in": 2, "out": -2}, [0, 1], [2, 0, 0.5, "-Infinity"]],
        "postWrap": "PingPong"})"));
    ASSERT_EQ(read.length(), 3);
    EXPECT_EQ(read.key(0), (Keyframe{0, 1, 0, 0}));
    EXPECT_EQ(read.key(1), (Keyframe{1, 3, 2, -2}));
    EXPECT_EQ(read.key(2), (Keyframe{2, 0, 0.5f, -inf}));
    EXPECT_EQ(read.preWrap, WrapMode::Clamp);
    EXPECT_EQ(read.postWrap, WrapMode::PingPong);
}

TEST(CurveTest, BadJsonIsRefusedWithAReason) {
    struct Case { const char* json; const char* message; };
    const Case cases[] = {
        {R"([])", "expected an object"},
        {R"({})", "no \"keys\""},
        {R"({"keys": 3})", "\"keys\" must be an array"},
        {R"({"keys": [], "wrap": "Loop"})", "unknown member \"wrap\""},
        {R"({"keys": [], "postWrap": "Bounce"})", "postWrap must be \"Clamp\", \"Loop\" or \"PingPong\""},
        {R"({"keys": [], "preWrap": 1})", "preWrap must be"},
        {R"({"keys": [[0]]})", "key 0 must be [time, value]"},
        {R"({"keys": [[0, 1, 2]]})", "key 0 must be [time, value]"},
        {R"({"keys": [[0, 1], [1, "a"]]})", "key 1 value must be a number"},
        {R"({"keys": [["Infinity", 1]]})", "key 0 time must be a number"},
        {R"({"keys": [[1e39, 0]]})", "key 0 time is out of range"},
        {R"({"keys": [[0, true]]})", "key 0 value must be a number"},
        {R"({"keys": ["x"]})", "key 0 must be an array or an object"},
        {R"({"keys": [{"time": 0}]})", "key 0 has no \"value\""},
        {R"({"keys": [{"value": 0}]})", "key 0 has no \"time\""},
        {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})", "unknown member \"slope\""},
        {R"({"keys": [[0, 1], [1, 2], [0, 3]]})", "keys 0 and 2 share the time 0"},
    };
    for (const auto& c : cases) {
        try {
            engine::curveFromJson(Json::parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith("curve: ")) << c.json;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.json;
        }
    }
}

}  // namespace
