#pragma once
// The simulation's plugin class chain, interface version 5. The host calls the
// callbacks by vtable slot with the Microsoft layout, so the order of the virtual
// functions below is the interface: one class per level, each adding its slots in order.

#include <cstdint>

#include "HostRecords.h"

// The host's root class of plugin objects: data, no vtable. The host stores its own
// bookkeeping pointer here; the plugin never touches it.
class PluginObject {
public:
    PluginObject() = default;

protected:
    ~PluginObject() = default;

private:
    void* mInfo = nullptr;
};

// Plugin kinds as the host enumerates them (4 bytes).
enum PluginObjectType : int32_t {
    PO_INVALID = -1,
    PO_GAMESTATS = 0,
    PO_NCPLUGIN = 1,
    PO_IVIBE = 2,
    PO_INTERNALS = 3,
    PO_RFONLINE = 4,
    PO_MAXIMUM = 5,
};

class InternalsPlugin : public PluginObject {
public:
    // Slot 0. The host's compiler gives the virtual destructor one slot with this shape;
    // GCC would give a C++ virtual destructor two, so it is declared as a plain virtual.
    virtual void* ScalarDeletingDestructor(uint32_t flags) = 0;

    virtual void Startup(int32_t) {}
    virtual void Shutdown() {}
    virtual void Load() {}
    virtual void Unload() {}
    virtual void StartSession() {}
    virtual void EndSession() {}
    virtual void EnterRealtime() {}
    virtual void ExitRealtime() {}
    virtual bool WantsScoringUpdates() { return false; }
    virtual void UpdateScoring(const ScoringInfoV01&) {}
    virtual int32_t WantsTelemetryUpdates() { return 0; }
    virtual void UpdateTelemetry(const TelemInfoV01&) {}
    virtual bool WantsGraphicsUpdates() { return false; }
    virtual void UpdateGraphics(const GraphicsInfoV01&) {}
    virtual bool RequestCommentary(CommentaryRequestInfoV01&) { return false; }
    virtual bool HasHardwareInputs() { return false; }
    virtual void UpdateHardware(const double) {}
    virtual void EnableHardware() {}
    virtual void DisableHardware() {}
    virtual bool CheckHWControl(const char* const, double&) { return false; }
    virtual bool ForceFeedback(double&) { return false; }
    virtual void Error(const char* const) {}

protected:
    InternalsPlugin() = default;
    ~InternalsPlugin() = default;
};

class InternalsPluginV01 : public InternalsPlugin {
protected:
    ~InternalsPluginV01() = default;
};

class InternalsPluginV02 : public InternalsPluginV01 {
public:
    virtual void SetPhysicsOptions(PhysicsOptionsV01&) {}

protected:
    ~InternalsPluginV02() = default;
};

class InternalsPluginV03 : public InternalsPluginV02 {
public:
    virtual uint8_t WantsToViewVehicle(CameraControlInfoV01&) { return 0; }
    virtual void UpdateGraphics(const GraphicsInfoV02&) {}
    virtual bool WantsToDisplayMessage(MessageInfoV01&) { return false; }

    // The V01 overload stays reachable by name beside the one above. It comes last: the
    // host's compiler places a name's virtuals where the name first appears in a class,
    // and a using-declaration counts.
    using InternalsPlugin::UpdateGraphics;

protected:
    ~InternalsPluginV03() = default;
};

class InternalsPluginV04 : public InternalsPluginV03 {
public:
    virtual void SetEnvironment(const EnvironmentInfoV01&) {}

protected:
    ~InternalsPluginV04() = default;
};

class InternalsPluginV05 : public InternalsPluginV04 {
public:
    virtual void InitScreen(const ScreenInfoV01&) {}
    virtual void UninitScreen(const ScreenInfoV01&) {}
    virtual void DeactivateScreen(const ScreenInfoV01&) {}
    virtual void ReactivateScreen(const ScreenInfoV01&) {}
    virtual void RenderScreenBeforeOverlays(const ScreenInfoV01&) {}
    virtual void RenderScreenAfterOverlays(const ScreenInfoV01&) {}
    virtual void PreReset(const ScreenInfoV01&) {}
    virtual void PostReset(const ScreenInfoV01&) {}
    virtual bool InitCustomControl(CustomControlInfoV01&) { return false; }

protected:
    ~InternalsPluginV05() = default;
};

static_assert(sizeof(PluginObject) == 8, "PluginObject size");
static_assert(sizeof(InternalsPlugin) == 16, "InternalsPlugin size");
static_assert(sizeof(InternalsPluginV05) == 16, "InternalsPluginV05 size");
