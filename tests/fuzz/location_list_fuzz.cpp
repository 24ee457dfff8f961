// Fuzz target: a "location.lst" text read into the engine table and enter centres of a small world (one piece
// "GATE", sensors S0 .. S12, the escave "E1", the spot "T1", the passage "P1"), then stepped, touched (by an object
// and by a vehicle), its gates taken for leaving vehicles, and freed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "terrain/parser.h"
#include "units/tovrel_unit.h"
#include "universe/universe_state.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/location_engine.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"

// As many sensors as a check-point course needs.
constexpr int kSensors = 13;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixtures::WorldBuilder* world = [] {
        auto* w = new fixtures::WorldBuilder(6);
        w->fill(100, 1 << 3);
        fixtures::VotPiece p = fixtures::gradualPiece("GATE", 40, 20, 2, 2, 1, 1);
        p.frames.push_back(p.frames[0]);
        p.phases[0] = 1;
        auto* gate = new MobileLocation;
        std::vector<uint8_t> bytes = fixtures::votBytes(p);
        XReader in(bytes);
        (void)gate->read(in);
        MLTable = new MobileLocation*[1]{gate};
        MLTableSize = 1;
        auto** table = new SensorDataType*[kSensors];
        for (int i = 0; i < kSensors; ++i) {
            table[i] = new SensorDataType;
            std::string n = "S" + std::to_string(i);
            table[i]->name = new char[n.size() + 1];
            std::memcpy(table[i]->name, n.c_str(), n.size() + 1);
        }
        SensorTable = {kSensors, table};
        auto* escave = new ektEscave;
        escave->name = "E1";
        ektLink(EscaveList, escave);
        auto* spot = new ektSpot;
        spot->name = "T1";
        ektLink(SpotList, spot);
        auto* passage = new ektPassage;
        passage->name = "P1";
        ektLink(PassageList, passage);
        return w;
    }();
    (void)world;
    if (size > (1u << 16)) return 0;
    open_vlc_tables();
    Parser list(data, static_cast<int>(size), nullptr);
    if (LocationEngine::read_list(list).ok()) {
        EnterCenter::shuffle_all();
        // A leaving vehicle at every centre that has a free gate.
        for (int c = 0; c < EnterCenterTable.count; ++c) {
            EnterCenter& center = EnterCenterTable.centers[c];
            (void)center.choose(40, 20);
            if (center.freeCount <= 0) continue;
            (void)center.get();
            if (EnterEngine* gate = center.just_taken()) gate->StartExit();
        }
        GeneralObject thing;
        TovrelUnit car;
        car.ID = ID_TOVREL;
        for (int i = 0; i < kSensors; ++i) {
            SensorTable.sensors[i]->Touch(&thing);
            car.lightLevel = i % 8;
            SensorTable.sensors[i]->Touch(&car);
        }
        for (int i = 0; i < 6; ++i) {
            LocationEngine::quant_all();
            MLTable[0]->step(1, 0, 0);
        }
        for (int i = 0; i < LocationEngineTable.count; ++i) LocationEngineTable.engines[i]->activate();
        (void)LocationEngine::find_by_ml_name("GATE");
        for (int i = 0; i < LocationEngineTable.count; ++i) {
            int type = 0;
            (void)EnterCenter::find_by_engine(LocationEngineTable.engines[i], &type);
        }
    }
    LocationEngine::free_all();
    for (int i = 0; i < kSensors; ++i) {
        SensorTable.sensors[i]->engine = nullptr;
        SensorTable.sensors[i]->active = 1;
    }
    return 0;
}
