#pragma once
// A fresh runtime per test, with console capture on and echo off.
#include "engine/log.h"
#include "engine/runtime.h"

#include <gtest/gtest.h>

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Console::setEcho(false);
        engine::Console::clearCaptured();
        engine::Console::startCapture();
        runtime = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        runtime.reset();
        engine::Console::stopCapture();
        engine::Console::setEcho(true);
    }
    std::unique_ptr<engine::Runtime> runtime;
};
