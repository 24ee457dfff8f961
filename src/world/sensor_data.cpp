// SensorDataType: reading a sensor record and releasing its name.
#include "world/sensor_data.h"

#include <cstring>

#include "world/location_engine.h"

// Reads sensor records field by field and keeps each record's name as an owned heap string. load
// drops the old name before it reads, and it clears the engine link, so Touch forwards nothing
// until an engine is linked afterwards.
void SensorDataType::Close() {
    delete[] name;
    name = nullptr;
}

void SensorDataType::Touch(GeneralObject* other) {
    if (engine) engine->SensorEvent(other, this);
}

bool SensorDataType::load(XReader& in, int recordIndex, int32_t rowMask) {
    Close();
    int32_t rx = in.s32(), ry = in.s32(), rz = in.s32();
    sensorType = in.s32();
    radius = in.s32();
    int32_t nameLength = in.s32();
    // The length is checked against the bytes left before the allocation, so a damaged one can
    // neither ask for a huge buffer nor read past the data.
    if (in.failed() || nameLength < 0 || nameLength > SENSOR_NAME_MAX ||
        static_cast<size_t>(nameLength) > in.remaining()) {
        in.fail();
        return false;
    }
    if (nameLength > 0) {
        name = new char[nameLength + 1];
        in.bytes(name, static_cast<size_t>(nameLength));
        name[nameLength] = 0;
    }
    bottomZ = in.s32();
    impulseX = in.s32();
    impulseY = in.s32();
    impulseZ = in.s32();
    power = in.s32();
    topZ = in.s32();
    sequence = in.s32();
    lastWord = in.s32();
    if (in.failed()) {
        Close();
        return false;
    }
    ID = ID_STATIC_LOCATION;
    Status = 0;
    // x wraps at 2048: 2050 is stored as 2 and -1 as 2047.
    x = rx & 2047;
    y = rowMask ? (ry & rowMask) : ry;
    z = rz;
    flagWord = 1;
    active = 1;
    engine = nullptr;
    stationMark = 0;
    word = 0;
    index = recordIndex;
    return true;
}
