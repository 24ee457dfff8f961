// SensorDataType: the trigger box of a world's sensor table ("VLS1" records), also the record of the crypt lists.
#pragma once

#include <cstdint>

#include "core/world_object.h"
#include "lib/zurur/xreader.h"

class LocationEngine;

// Longest sensor name a record may carry; longer lengths mark a damaged table.
constexpr int32_t SENSOR_NAME_MAX = 1024;
// Bytes of a sensor record besides its name.
constexpr int SENSOR_RECORD_FIXED = 56;

class SensorDataType : public StaticObject {
public:
    int32_t flagWord = 0;
    int32_t radius = 0;
    uint8_t active = 0;
    int32_t sensorType = 0;     // also the crypt type of a crypt record
    int32_t word = 0;
    LocationEngine* engine = nullptr;
    char* name = nullptr;       // owned, null when the record has none
    int32_t stationMark = 0;
    int32_t index = 0;
    int32_t impulseX = 0, impulseY = 0, impulseZ = 0;
    int32_t bottomZ = 0;
    int32_t power = 0;
    int32_t topZ = 0;
    int32_t sequence = 0;
    int32_t lastWord = 0;
    // Crypt records only: the state byte (saved with the game) and the contents (a universe item type).
    int8_t state = 0;
    int32_t contents = 0;

    SensorDataType() = default;
    ~SensorDataType() override { Close(); }
    SensorDataType(const SensorDataType&) = delete;
    SensorDataType& operator=(const SensorDataType&) = delete;

    // Frees the name.
    void Close() override;
    // Forwards the touch to the linked engine's SensorEvent (nothing when no engine is linked).
    void Touch(GeneralObject* other) override;

    // Reads one record; the row mask wraps y (0 keeps y as read). False (and nothing owned) on a short record
    // or a name length outside 0..SENSOR_NAME_MAX or beyond the data.
    bool load(XReader& in, int recordIndex, int32_t rowMask);
};
