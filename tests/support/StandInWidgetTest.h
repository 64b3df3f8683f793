#pragma once
// The widget drawing tests' common ground: a 1920 x 1080 stand-in device that keeps its
// draw log (rasterising off), the screen record pointing at it, the drawing resources and
// a folder for the widget's files. The fixture's widget goes before the resources and the
// device, which go last; the replay flag is cleared after every test.

#include <gtest/gtest.h>

#include "HostRecords.h"
#include "TempFolder.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"

class StandInWidgetTest : public testing::Test {
protected:
    StandInWidgetTest() : device(standin::CreateDevice(1920, 1080)) {
        standin::SetRasterizing(device, false);
        screen.mDevice = device;
        screen.mWidth = 1920;
        screen.mHeight = 1080;
    }
    ~StandInWidgetTest() override {
        resources.ReleaseDeviceObjects();
        device->Release();
    }

    void TearDown() override { orvane::replayActive = false; }

    TempFolder temp;
    IDirect3DDevice9* device;
    orvane::DrawingResources resources;
    ScreenInfoV01 screen = {};
};
