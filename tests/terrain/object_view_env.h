// Shared set-up of the object drawing tests: a guard that starts every test from the same known globals (view
// state, render state, colour-id table, shade tables, common parameters) and puts them all back afterwards, and
// the view globals of small flat, turned and perspective views (from fixtures/view_setup.h).
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "terrain/common_params.h"
#include "fixtures/view_setup.h"
#include "game/flow/game_start.h"
#include "terrain/light_tables.h"
#include "core/view_state.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"
#include "terrain/terrain_state.h"
#include "terrain/view3d.h"
#include "terrain/world_palette.h"

namespace object_test {

// Every ViewState value, copied whole.
struct ViewStateSnapshot {
    int32_t cameraX = ViewState::cameraX, cameraY = ViewState::cameraY, zoom = ViewState::zoom;
    int32_t turn = ViewState::turn, slope = ViewState::slope;
    int32_t centerX = ViewState::centerX, centerY = ViewState::centerY;
    int32_t clip[4] = {ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom};
    int32_t focus = ViewState::focus, currentFocus = ViewState::currentFocus;
    double focusReal = ViewState::focusReal;
    int32_t halfZoomX = ViewState::halfZoomX, halfZoomY = ViewState::halfZoomY;
    double scale = ViewState::scale, invScale = ViewState::invScale;
    int32_t scale256 = ViewState::scale256, invScale256 = ViewState::invScale256;
    int32_t perspective = ViewState::perspective;
    double sinScale = ViewState::sinScale, cosScale = ViewState::cosScale;
    double sinInvScale = ViewState::sinInvScale, cosInvScale = ViewState::cosInvScale;
    int32_t sinStep = ViewState::sinStep, cosStep = ViewState::cosStep;
    int32_t sinInvStep = ViewState::sinInvStep, cosInvStep = ViewState::cosInvStep;
    Matrix33 rotation = ViewState::rotation, viewMatrix = ViewState::viewMatrix;
    double screenToMap[7];
    double lightIntensity = ViewState::lightIntensity;
    int32_t lightVector[3];
    double frameFactor = ViewState::frameFactor;

    ViewStateSnapshot() {
        std::memcpy(screenToMap, ViewState::screenToMap, sizeof screenToMap);
        std::memcpy(lightVector, ViewState::lightVector, sizeof lightVector);
    }
    void restore() const {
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
        ViewState::focus = focus;
        ViewState::currentFocus = currentFocus;
        ViewState::focusReal = focusReal;
        ViewState::halfZoomX = halfZoomX;
        ViewState::halfZoomY = halfZoomY;
        ViewState::scale = scale;
        ViewState::invScale = invScale;
        ViewState::scale256 = scale256;
        ViewState::invScale256 = invScale256;
        ViewState::perspective = perspective;
        ViewState::sinScale = sinScale;
        ViewState::cosScale = cosScale;
        ViewState::sinInvScale = sinInvScale;
        ViewState::cosInvScale = cosInvScale;
        ViewState::sinStep = sinStep;
        ViewState::cosStep = cosStep;
        ViewState::sinInvStep = sinInvStep;
        ViewState::cosInvStep = cosInvStep;
        ViewState::rotation = rotation;
        ViewState::viewMatrix = viewMatrix;
        std::memcpy(ViewState::screenToMap, screenToMap, sizeof screenToMap);
        ViewState::lightIntensity = lightIntensity;
        std::memcpy(ViewState::lightVector, lightVector, sizeof lightVector);
        ViewState::frameFactor = frameFactor;
    }
};

// The render state of one object draw, copied whole.
struct RenderStateSnapshot {
    int32_t size = objectSize;
    uint8_t centre = objectCentre;
    int8_t heightCentre = objectHeightCentre;
    IntMatrix33 intMatrix = objectIntMatrix;
    Matrix33 drawMatrix = objectDrawMatrix;
    Int3 light = objectLightVector, eye = objectEyeVector;
    uint8_t resultBits = objectResultBits;
    int32_t baseGround = objectBaseGround, baseWater = objectBaseWater;
    int shift = objectBufferShift, offsetX = objectOffsetX, offsetY = objectOffsetY;

    void restore() const {
        objectSize = size;
        objectCentre = centre;
        objectHeightCentre = heightCentre;
        objectIntMatrix = intMatrix;
        objectDrawMatrix = drawMatrix;
        objectLightVector = light;
        objectEyeVector = eye;
        objectResultBits = resultBits;
        objectBaseGround = baseGround;
        objectBaseWater = baseWater;
        objectBufferShift = shift;
        objectOffsetX = offsetX;
        objectOffsetY = offsetY;
    }
};

// Saves every global the object drawing reads or writes and starts from known values whatever ran before: the
// initial colour-id table, the static initial render state (identity matrices, light and eye (0, 0, 123)), the
// world light (123, 0, 123), an empty object buffer, common parameters at their start values, and shade tables
// of its own. Everything is restored when the guard goes.
class ViewGuard {
public:
    ViewGuard() {
        gameViewTables();
        std::memcpy(colors, ColorIdTable, sizeof colors);
        terrainRenderStateReset();  // the colour-id table, an empty object buffer, the render values

        ViewState::lightVector[0] = 123;
        ViewState::lightVector[1] = 0;
        ViewState::lightVector[2] = 123;
        commonParameters = CommonParameters();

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
        view.restore();
        render.restore();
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
    ViewStateSnapshot view;
    RenderStateSnapshot render;
    CommonParameters common = commonParameters;
    uint8_t* savedDarker = DarkerShadeTable;
    uint8_t* savedMix = DarkeningTable;
};

// The view set-ups are shared with the benchmarks.
using fixtures::flatView;
using fixtures::perspectiveView;
using fixtures::turnedView;

}  // namespace object_test
