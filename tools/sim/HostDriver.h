/*
 * Calls a plugin through its binary interface: a wrapper passes a slot number and the arguments,
 * and Call makes an indirect call on the current object. Load fills the function pointers, Create
 * uses them to obtain the object, and the wrappers need that object, so the calls must come in
 * this order. Destroy or another Load ends the object's life, after which a new Create is needed.
 */
#pragma once
// Drives a plugin library as the simulation does: finds the five exports by name and
// calls every callback by its vtable slot on the PluginObject pointer the library hands
// out, never through the plugin's own C++ declarations.

#include <cstdint>
#include <string>

#include "DynamicLibrary.h"
#include "HostRecords.h"

// Left incomplete on purpose of use: only its address is handled, so nothing here depends on the
// layout of the plugin's class.
class PluginObject;

class HostDriver {
public:
    // Slot numbers of the interface, version 5.
    enum Slot : int {
        // The numbers are positions in the plugin's vtable, so they must not be reordered or
        // closed up. No wrapper uses this slot, as Destroy goes through the library's export.
        kScalarDeletingDestructor = 0,
        kStartup = 1,
        kShutdown = 2,
        kLoad = 3,
        kUnload = 4,
        kStartSession = 5,
        kEndSession = 6,
        kEnterRealtime = 7,
        kExitRealtime = 8,
        kWantsScoringUpdates = 9,
        kUpdateScoring = 10,
        kWantsTelemetryUpdates = 11,
        kUpdateTelemetry = 12,
        kWantsGraphicsUpdates = 13,
        // Keeps its number although UpdateGraphics calls the V02 slot; without it the names after
        // it would need their explicit values to stay right.
        kUpdateGraphicsV01 = 14,
        kRequestCommentary = 15,
        kHasHardwareInputs = 16,
        kUpdateHardware = 17,
        kEnableHardware = 18,
        kDisableHardware = 19,
        kCheckHWControl = 20,
        kForceFeedback = 21,
        kError = 22,
        kSetPhysicsOptions = 23,
        kWantsToViewVehicle = 24,
        kUpdateGraphicsV02 = 25,
        kWantsToDisplayMessage = 26,
        kSetEnvironment = 27,
        kInitScreen = 28,
        kUninitScreen = 29,
        kDeactivateScreen = 30,
        kReactivateScreen = 31,
        kRenderScreenBeforeOverlays = 32,
        kRenderScreenAfterOverlays = 33,
        kPreReset = 34,
        kPostReset = 35,
        kInitCustomControl = 36,
        // One past the last slot, so valid slots run from 0 to 36.
        kSlotCount = 37,
    };

    HostDriver() = default;
    ~HostDriver();
    // A copy would hold the same object pointer, and both destructors would destroy it.
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // Loads the library and resolves the five exports; false with Error() set otherwise.
    bool Load(const std::string& libraryPath);
    // Load clears the message when it begins; a successful Create leaves the earlier one standing.
    const std::string& Error() const { return error; }

    const char* PluginName() const;
    int32_t PluginType() const;
    int32_t PluginVersion() const;

    // CreatePluginObject / DestroyPluginObject through the exports.
    bool Create();
    void Destroy();
    // Null before Create, after Destroy and after a Create that failed.
    PluginObject* Object() const { return object; }

    // Calls slot n of the object's vtable. The vtable pointer sits 8 bytes before the
    // PluginObject part; on x64 'this' goes first, as for a plain function.
    template <typename Result, typename... Args> Result Call(int slot, Args... args) const {
        // Gives the start of the whole object, which the called method expects as 'this'. The
        // pointer is not tested, so a Create that returned true has to come first.
        char* self = reinterpret_cast<char*>(object) - 8;
        void** vtable = *reinterpret_cast<void***>(self);
        using Function = Result (*)(void*, Args...);
        // With 8-byte pointers, slot 10 is read 80 bytes into the table. Result and Args must
        // match the slot's real signature, because the cast keeps the compiler from checking them.
        return reinterpret_cast<Function>(vtable[slot])(self, args...);
    }

    void Startup(int32_t version) const { Call<void>(kStartup, version); }
    void Shutdown() const { Call<void>(kShutdown); }
    void StartSession() const { Call<void>(kStartSession); }
    void EndSession() const { Call<void>(kEndSession); }
    void EnterRealtime() const { Call<void>(kEnterRealtime); }
    void ExitRealtime() const { Call<void>(kExitRealtime); }
    bool WantsScoringUpdates() const { return Call<bool>(kWantsScoringUpdates); }
    void UpdateScoring(const ScoringInfoV01& info) const {
        // The explicit argument list fixes the pointer type that is passed; the record stays the
        // caller's and is handed over by address.
        Call<void, const ScoringInfoV01*>(kUpdateScoring, &info);
    }
    // Returns a 32-bit number, unlike the scoring and graphics questions, which return bool.
    int32_t WantsTelemetryUpdates() const { return Call<int32_t>(kWantsTelemetryUpdates); }
    bool WantsGraphicsUpdates() const { return Call<bool>(kWantsGraphicsUpdates); }
    bool RequestCommentary(CommentaryRequestInfoV01& info) const {
        return Call<bool, CommentaryRequestInfoV01*>(kRequestCommentary, &info);
    }
    bool HasHardwareInputs() const { return Call<bool>(kHasHardwareInputs); }
    void UpdateHardware(double timeStep) const { Call<void, double>(kUpdateHardware, timeStep); }
    void EnableHardware() const { Call<void>(kEnableHardware); }
    void DisableHardware() const { Call<void>(kDisableHardware); }
    // The plugin gets the address of value and can change it, so the caller should set it
    // beforehand.
    bool CheckHWControl(const char* name, double& value) const {
        return Call<bool, const char*, double*>(kCheckHWControl, name, &value);
    }
    // The answer is a number, not a yes or no; HostCamera::ViewAnswer tells 0 to 3 apart and reads
    // the same record type.
    uint8_t WantsToViewVehicle(CameraControlInfoV01& info) const {
        return Call<uint8_t, CameraControlInfoV01*>(kWantsToViewVehicle, &info);
    }
    void UpdateGraphics(const GraphicsInfoV02& info) const {
        Call<void, const GraphicsInfoV02*>(kUpdateGraphicsV02, &info);
    }
    bool WantsToDisplayMessage(MessageInfoV01& info) const {
        return Call<bool, MessageInfoV01*>(kWantsToDisplayMessage, &info);
    }
    void SetEnvironment(const EnvironmentInfoV01& info) const {
        Call<void, const EnvironmentInfoV01*>(kSetEnvironment, &info);
    }
    // Serves the several slots that take a ScreenInfoV01 pointer. The caller must choose one of
    // those, as the slot is passed on unchecked.
    void Screen(int slot, const ScreenInfoV01& info) const {
        Call<void, const ScreenInfoV01*>(slot, &info);
    }
    bool InitCustomControl(CustomControlInfoV01& info) const {
        return Call<bool, CustomControlInfoV01*>(kInitCustomControl, &info);
    }

private:
    using NameFunction = const char* (*)();
    using NumberFunction = int32_t (*)();
    using CreateFunction = PluginObject* (*)();
    using DestroyFunction = void (*)(PluginObject*);

    // The five function pointers below lead into this library and are usable only while it is
    // open.
    platform::DynamicLibrary library;
    std::string error;
    NameFunction getName = nullptr;
    NumberFunction getType = nullptr;
    NumberFunction getVersion = nullptr;
    CreateFunction create = nullptr;
    DestroyFunction destroy = nullptr;
    PluginObject* object = nullptr;
};
