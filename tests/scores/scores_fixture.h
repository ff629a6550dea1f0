#pragma once
// A runtime with the user-data store, the local score tables and (optionally) the game services,
// on an injected clock and in-memory preferences; runs can be restarted on the same preferences
// to play a second start of the game.
#include "core/meta_data.h"
#include "core/root_fixture.h"
#include "engine/culture.h"
#include "engine/log.h"
#include "platform/platform.h"
#include "scores/game_services.h"
#include "scores/local_scores.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Counts the messages it receives, by name.
class ScoresProbe : public engine::Behaviour {
public:
    int loaded = 0;
    int updated = 0;
    int other = 0;
    int failed = 0;
    static void describe(engine::ClassInfo& info);
    void Loaded() { ++loaded; }
    void Updated() { ++updated; }
    void Other() { ++other; }
    void Failed() { ++failed; }
};

inline ComponentMessenger::MessageData wireTo(engine::Component* receiver, const std::string& method) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = method;
    record.m_Methods = {method};
    return record;
}

inline engine::CivilTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return {y, m, d, h, mi, s}; }

class ScoresTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        engine::Clock::setCurrent(&clock);
        engine::Platform::setReachability(&reachability);
        newRuntime();
    }
    void TearDown() override {
        engine::Platform::setReachability(nullptr);
        engine::Clock::setCurrent(nullptr);
        engine::Culture::setCurrent(nullptr);
        RootTest::TearDown();
    }

    // A fresh runtime on the same preferences: the next start of the game.
    void newRuntime() {
        if (runtime) {
            runtime.reset();
            runtime = std::make_unique<engine::Runtime>();
            runtime->onLabelsEnd = [this] { render->drawLabels(); };
        }
        makeGame();
        logEverything();
        engine::Console::clearCaptured();
        probe = runtime->createObject("Probe")->addComponent<ScoresProbe>();
    }

    // The store and the tables, loaded (the store on the first step, the tables on the next).
    GameServices::CLocalScores* startScores(bool load = true) {
        meta = runtime->createObject("MetaData")->addComponent<CMetaData>();
        engine::SceneObject* obj = runtime->createObject("LocalScores");
        obj->setActive(false);
        scores = obj->addComponent<GameServices::CLocalScores>();
        scores->m_OnLoadedMessages.push_back(wireTo(probe, "Loaded"));
        scores->m_OnUpdatedMessages.push_back(wireTo(probe, "Updated"));
        obj->setActive(true);
        if (load) frames(3);
        return scores;
    }

    std::string key(GameServices::CLocalScores::_ScoreType type, int row) const { return scores->RowKey(type, row); }

    engine::FixedClock clock{at(2024, 5, 15, 10, 0, 0)};  // a Wednesday
    engine::ScriptedReachability reachability;
    ScoresProbe* probe = nullptr;
    CMetaData* meta = nullptr;
    GameServices::CLocalScores* scores = nullptr;
};
