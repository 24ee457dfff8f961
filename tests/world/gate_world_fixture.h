// Test fixture: a small world with one two-frame piece "GATE" (phase 1 = one step in), the sensors S0 .. S12 and
// the passage "P1", with the location list loader and a frame step of the engines and the piece.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/view_state.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "terrain/parser.h"
#include "universe/universe_state.h"
#include "world/location_engine.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"
#include "world/world_state.h"

namespace world_test {

class GateWorldFixture : public ::testing::Test {
protected:
    fixtures::WorldBuilder world{6};
    MobileLocation gate;
    MobileLocation* mlTable[1] = {&gate};
    // Thirteen: as many as a check-point course needs.
    static constexpr int kSensors = 13;
    SensorDataType sensors[kSensors];
    SensorDataType* sensorTable[kSensors] = {};
    ektPassage passage;  // "P1"
    int sensorStepX = 0;  // sensor i stands at x = i * sensorStepX, y = i

    void SetUp() override {
        world.fill(100, 1 << 3);
        fixtures::VotPiece p = fixtures::gradualPiece("GATE", 40, 20, 2, 2, 1, 1);
        p.frames.push_back(p.frames[0]);
        p.phases[0] = 1;
        std::vector<uint8_t> bytes = fixtures::votBytes(p);
        XReader in(bytes);
        ASSERT_TRUE(gate.read(in));
        MLTable = mlTable;
        MLTableSize = 1;
        for (int i = 0; i < kSensors; ++i) {
            std::string n = "S" + std::to_string(i);
            sensors[i].name = new char[n.size() + 1];
            std::memcpy(sensors[i].name, n.c_str(), n.size() + 1);
            sensors[i].x = sensorStepX * i;
            sensors[i].y = i;
            sensorTable[i] = &sensors[i];
        }
        SensorTable = {kSensors, sensorTable};
        CurrentWorld = 3;
        ViewState::cameraX = 41;
        ViewState::cameraY = 21;
        ViewState::halfZoomX = ViewState::halfZoomY = 16;
        passage.name = "P1";
        ektLink(PassageList, &passage);
    }
    void TearDown() override {
        LocationEngine::free_all();
    }

    XLoadStatus load(const std::string& text) {
        open_vlc_tables();
        Parser list(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        return LocationEngine::read_list(list);
    }
    // One game frame: the pieces step after the engines have set their targets.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            LocationEngine::quant_all();
            gate.step(1, 0, 0);
        }
    }
    LocationEngine* engine(int i) { return LocationEngineTable.engines[i]; }
};

}  // namespace world_test
