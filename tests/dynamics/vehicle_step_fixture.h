// The set-up the vehicle step tests share: the motion guard, a world of 256 rows and box vehicles over it.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/box_vehicle.h"
#include "dynamics/moving_object.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"
#include "world/danger_data.h"

namespace vehicle_test {

// The tests fill the world with the ground they need; `box` has no wheels, `wheeledBox` four.
class BoxOverGround : public testing::Test {
protected:
    MotionGuard guard;
    fixtures::WorldBuilder world{8};
    fixtures::BoxVehicle box{10};
    fixtures::BoxVehicle wheeledBox{10, 4};

    // At (1000, 100, z) with heading 1024: the body axes are the world axes with y reversed.
    static void placeBox(MovingObject& o, double z) { o.place(1, 1000, 100, static_cast<int>(z), 0, 1024, 0); }
    // A hazard zone of `kind` and `radius` centred under the placed box.
    static DangerDataType zoneUnderBox(int kind, int radius = 0) {
        DangerDataType zone;
        zone.x = 1000;
        zone.y = 100;
        zone.radius = radius;
        zone.kind = kind;
        return zone;
    }
};

}  // namespace vehicle_test
