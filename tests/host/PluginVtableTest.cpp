// The built plugin library as the host sees it: exports found by name, callbacks called
// by vtable slot on the PluginObject pointer it hands out. A slot that moved, or a
// pointer handed out without the +8, fails here rather than inside the simulation.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DynamicLibrary.h"
#include "HostDriver.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace {

using orvane::ExampleInternalsPlugin;

// How a constant callback is called and read back: a bool answer is read as bool (only
// its low byte is defined), the telemetry answer as int32.
enum class Shape { kBool, kInt32, kCommentary, kCustomControl };

struct ConstantSlot {
    HostDriver::Slot slot;
    const char* name;
    Shape shape;
    int32_t answer;
};

constexpr ConstantSlot kConstantSlots[] = {
    {HostDriver::kWantsScoringUpdates, "WantsScoringUpdates", Shape::kBool, 1},
    {HostDriver::kWantsTelemetryUpdates, "WantsTelemetryUpdates", Shape::kInt32, 0},
    {HostDriver::kWantsGraphicsUpdates, "WantsGraphicsUpdates", Shape::kBool, 1},
    {HostDriver::kHasHardwareInputs, "HasHardwareInputs", Shape::kBool, 1},
    {HostDriver::kRequestCommentary, "RequestCommentary", Shape::kCommentary, 0},
    {HostDriver::kInitCustomControl, "InitCustomControl", Shape::kCustomControl, 0},
};

// Slot 0 on an object no HostDriver owns (a driver would destroy it again at the end).
void* CallScalarDeletingDestructor(PluginObject* object, uint32_t flags) {
    char* self = reinterpret_cast<char*>(object) - 8;
    void** vtable = *reinterpret_cast<void***>(self);
    using Function = void* (*)(void*, uint32_t);
    return reinterpret_cast<Function>(vtable[HostDriver::kScalarDeletingDestructor])(self, flags);
}

TEST(PluginExportsTest, InfoExportsAnswerWithoutAnObject) {
    HostDriver host;
    ASSERT_TRUE(host.Load(ORVANE_PLUGIN_PATH)) << host.Error();
    ASSERT_NE(host.PluginName(), nullptr);
    EXPECT_STREQ(host.PluginName(), "Orvane - v3.0.1");
    EXPECT_EQ(host.PluginType(), 3);
    EXPECT_EQ(host.PluginVersion(), 5);
    EXPECT_EQ(host.Object(), nullptr);
}

class PluginVtableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Load(ORVANE_PLUGIN_PATH)) << host.Error();
        ASSERT_TRUE(host.Create());
        ASSERT_NE(host.Object(), nullptr);
    }

    ExampleInternalsPlugin& Plugin() const {
        return *static_cast<ExampleInternalsPlugin*>(host.Object());
    }

    int32_t Ask(const ConstantSlot& row) const {
        CommentaryRequestInfoV01 commentary{};
        CustomControlInfoV01 control{};
        switch (row.shape) {
        case Shape::kBool:
            return host.Call<bool>(row.slot);
        case Shape::kInt32:
            return host.Call<int32_t>(row.slot);
        case Shape::kCommentary:
            return host.Call<bool, CommentaryRequestInfoV01*>(row.slot, &commentary);
        case Shape::kCustomControl:
            return host.Call<bool, CustomControlInfoV01*>(row.slot, &control);
        }
        return -1;
    }

    HostDriver host;
};

TEST_F(PluginVtableTest, CreateHandsOutThePluginObjectPartEightBytesIn) {
    PluginObject* object = host.Object();
    // The host's bookkeeping word starts empty; handed out at the object's start, this
    // word would be our vtable pointer (and every slot call would go through garbage).
    void*& hostWord = *reinterpret_cast<void**>(object);
    ASSERT_EQ(hostWord, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(object) -
                  reinterpret_cast<char*>(static_cast<ExampleInternalsPlugin*>(object)),
              8);

    // The host stores its pointer there; the vtable must survive it.
    int bookkeeping = 0;
    hostWord = &bookkeeping;
    EXPECT_TRUE(host.WantsScoringUpdates());
    EXPECT_EQ(hostWord, &bookkeeping);
    hostWord = nullptr;
}

TEST_F(PluginVtableTest, ConstantAnswersBySlotBeforeAndAfterEnableHardware) {
    for (bool enabled : {false, true}) {
        if (enabled) {
            host.EnableHardware();
        }
        for (const ConstantSlot& row : kConstantSlots) {
            SCOPED_TRACE(std::string(row.name) +
                         (enabled ? " after EnableHardware" : " before EnableHardware"));
            EXPECT_EQ(Ask(row), row.answer) << "slot " << row.slot;
        }
    }
}

TEST_F(PluginVtableTest, EnableAndDisableHardwareSwitchActive) {
    struct Step {
        HostDriver::Slot slot;
        bool active;
    };
    const Step steps[] = {
        {HostDriver::kEnableHardware, true},   {HostDriver::kEnableHardware, true},
        {HostDriver::kDisableHardware, false}, {HostDriver::kDisableHardware, false},
        {HostDriver::kEnableHardware, true},
    };
    EXPECT_FALSE(Plugin().active);
    int index = 0;
    for (const Step& step : steps) {
        host.Call<void>(step.slot);
        EXPECT_EQ(Plugin().active, step.active) << "step " << index++ << ", slot " << step.slot;
    }
}

TEST_F(PluginVtableTest, DestroyNullDoesNothingAndSlotZeroFreesAnObject) {
    platform::DynamicLibrary library;
    ASSERT_TRUE(library.Open(ORVANE_PLUGIN_PATH)) << library.LastError();
    auto create = reinterpret_cast<PluginObject* (*)()>(library.Symbol("CreatePluginObject"));
    auto destroy = reinterpret_cast<void (*)(PluginObject*)>(library.Symbol("DestroyPluginObject"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);

    destroy(nullptr);
    EXPECT_TRUE(host.WantsGraphicsUpdates());

    // Only this call releases the second object: a leak or a double free shows under ASan.
    PluginObject* second = create();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, host.Object());
    char* secondStart = reinterpret_cast<char*>(second) - 8;
    EXPECT_EQ(CallScalarDeletingDestructor(second, 1), secondStart);

    host.EnableHardware();
    EXPECT_TRUE(Plugin().active);
}

} // namespace
