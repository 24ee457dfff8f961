// Shared set-up of the object drawing tests: the view globals of a small flat or perspective view, the colour
// tables the compositor reads, and a guard that puts every changed global back.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "dynamics/common_params.h"
#include "game/light_tables.h"
#include "game/view_state.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "terrain/world_palette.h"

namespace object_test {

// Saves the view globals, the common parameters, the colour-id table and the shade tables; restores them.
class ViewGuard {
public:
    ViewGuard() {
        init_fixed_tables();
        object_buffer_alloc();
        std::memcpy(colors, ColorIdTable, sizeof colors);
        std::memcpy(light, ViewState::lightVector, sizeof light);
        std::memcpy(screenToMap, ViewState::screenToMap, sizeof screenToMap);
        // Darker shade: half the index; darkening table row k, colour p: p + 16k (mod 256).
        for (int p = 0; p < 256; ++p)
            darker[p] = static_cast<uint8_t>(p / 2);
        for (int k = 0; k < 16; ++k)
            for (int p = 0; p < 256; ++p)
                mix[k * 256 + p] = static_cast<uint8_t>(p + 16 * k);
        DarkerShadeTable = darker;
        DarkeningTable = mix;
    }
    ~ViewGuard() {
        std::memcpy(ColorIdTable, colors, sizeof colors);
        std::memcpy(ViewState::lightVector, light, sizeof light);
        std::memcpy(ViewState::screenToMap, screenToMap, sizeof screenToMap);
        ViewState::cameraX = cameraX;
        ViewState::cameraY = cameraY;
        ViewState::zoom = zoom;
        ViewState::turn = turn;
        ViewState::slope = slope;
        ViewState::centerX = centerX;
        ViewState::centerY = centerY;
        ViewState::clipLeft = clip[0];
        ViewState::clipTop = clip[1];
        ViewState::clipRight = clip[2];
        ViewState::clipBottom = clip[3];
        ViewState::scale = scale;
        ViewState::invScale = invScale;
        ViewState::scale256 = scale256;
        ViewState::invScale256 = invScale256;
        ViewState::perspective = perspective;
        ViewState::sinStep = sinStep;
        ViewState::cosStep = cosStep;
        ViewState::sinInvStep = sinInvStep;
        ViewState::cosInvStep = cosInvStep;
        ViewState::rotation = rotation;
        ViewState::lightIntensity = lightIntensity;
        ViewState::currentFocus = currentFocus;
        commonParameters = common;
        DarkerShadeTable = savedDarker;
        DarkeningTable = savedMix;
    }
    ViewGuard(const ViewGuard&) = delete;
    ViewGuard& operator=(const ViewGuard&) = delete;

    uint8_t darker[256];
    uint8_t mix[16 * 256];

private:
    ColorIdEntry colors[COLOR_ID_COUNT];
    int32_t light[3];
    double screenToMap[7];
    int32_t cameraX = ViewState::cameraX, cameraY = ViewState::cameraY, zoom = ViewState::zoom;
    int32_t turn = ViewState::turn, slope = ViewState::slope;
    int32_t centerX = ViewState::centerX, centerY = ViewState::centerY;
    int32_t clip[4] = {ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom};
    double scale = ViewState::scale, invScale = ViewState::invScale;
    int32_t scale256 = ViewState::scale256, invScale256 = ViewState::invScale256;
    int32_t perspective = ViewState::perspective;
    int32_t sinStep = ViewState::sinStep, cosStep = ViewState::cosStep;
    int32_t sinInvStep = ViewState::sinInvStep, cosInvStep = ViewState::cosInvStep;
    Matrix33 rotation = ViewState::rotation;
    double lightIntensity = ViewState::lightIntensity;
    int32_t currentFocus = ViewState::currentFocus;
    CommonParameters common = commonParameters;
    uint8_t* savedDarker = DarkerShadeTable;
    uint8_t* savedMix = DarkeningTable;
};

// A flat, unturned view of scale 1 over a w x h window at the frame's origin, centred on (cameraX, cameraY).
inline void flatView(int cameraX, int cameraY, int w, int h) {
    ViewState::cameraX = cameraX;
    ViewState::cameraY = cameraY;
    ViewState::zoom = w;
    ViewState::turn = 0;
    ViewState::slope = 0;
    ViewState::centerX = w / 2;
    ViewState::centerY = h / 2;
    ViewState::clipLeft = 0;
    ViewState::clipTop = 0;
    ViewState::clipRight = w;
    ViewState::clipBottom = h;
    ViewState::scale = ViewState::invScale = 1.0;
    ViewState::scale256 = ViewState::invScale256 = 256;
    ViewState::perspective = 0;
    ViewState::sinStep = ViewState::sinInvStep = 0;
    ViewState::cosStep = ViewState::cosInvStep = 65536;
    ViewState::rotation = Matrix33();
    ViewState::currentFocus = 512;
}

// The flat view turned by `turn` (4096 per turn).
inline void turnedView(int cameraX, int cameraY, int w, int h, int turn) {
    flatView(cameraX, cameraY, w, h);
    ViewState::turn = turn;
    const double c = CosTable[turn & 4095], s = CosTable[(turn - 1024) & 4095];
    ViewState::cosStep = ViewState::cosInvStep = static_cast<int32_t>(std::lround(65536 * c));
    ViewState::sinStep = ViewState::sinInvStep = static_cast<int32_t>(std::lround(65536 * s));
    ViewState::rotation = Matrix33(c, -s, 0, s, c, 0, 0, 0, 1);
}

// The same view tilted by `slope` (negative) into perspective, with the coefficients worked out from the
// turn-free rotation M = [[1, 0, 0], [0, C, -S], [0, S, C]].
inline void perspectiveView(int cameraX, int cameraY, int w, int h, int slope) {
    flatView(cameraX, cameraY, w, h);
    ViewState::slope = slope;
    ViewState::perspective = 1;
    const double C = CosTable[slope & 4095], S = CosTable[(slope - 1024) & 4095];
    ViewState::rotation = Matrix33(1, 0, 0, 0, C, -S, 0, S, C);
    const double F = 512.0, K = 512.0 * 65536.0;
    double* p = ViewState::screenToMap;
    p[0] = K * F;
    p[1] = 0;
    p[2] = 0;
    p[3] = K * F * C;
    p[4] = F * F * C;
    p[5] = 0;
    p[6] = -F * S;
}

}  // namespace object_test
