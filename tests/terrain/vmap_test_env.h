// Shared set-up of the terrain map tests: a fresh working directory and reset map globals.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"

class VmapEnv : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    std::unique_ptr<fixtures::ScopedChdir> cd;

    void SetUp() override {
        cd = std::make_unique<fixtures::ScopedChdir>(dir.path());
        resetGlobals();
    }
    void TearDown() override {
        delete vMap;
        vMap = nullptr;
        resetGlobals();
        cd.reset();
    }
    static void resetGlobals() {
        keepTerrainChanges = 0;
        net_game_on = 0;
        net_extra_value = 0;
        CurrentWorld = 0;
        rowSlotCount = 2050;
        TideLevel = 0;
        worldListFile = "wrlds.dat";
        worldPath(nullptr);
    }
    // Runs `fn` in a child process in the test directory; returns the error log it left.
    std::string fatalLog(const std::function<void()>& fn, int* exitCode = nullptr) {
        fixtures::ChildResult r = fixtures::runInChild(fn, dir.path());
        if (exitCode)
            *exitCode = r.exitCode;
        EXPECT_EQ(r.signal, 0) << "the child crashed";
        return r.log;
    }
    static std::string record(const std::string& message, const std::string& subject, int value = -1) {
        return "Abbort: " + message + " code:1 val:" + std::to_string(value) + "\nSubj:" + subject + "\n";
    }
    // A record without subject ends with "Subj:" and no line end.
    static std::string recordNoSubject(const std::string& message) {
        return "Abbort: " + message + " code:1 val:-1\nSubj:";
    }
};
