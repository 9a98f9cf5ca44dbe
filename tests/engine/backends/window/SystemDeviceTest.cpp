/*
 * Checks how a device reads its memory size, reports the screen size and announces vibrations. The
 * memory figure comes from a path that the test can replace, and FakeDevice must treat a throwing
 * listener just as SystemDevice does.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backends/window/SystemDevice.h"
#include "engine/testing/FakeDevice.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempFiles.h"

using namespace engine;

namespace {

TEST(SystemDevice, ReadsMemTotalInMegabytes) {
    testkit::TempFiles temp;
    // The result is the kB figure divided by 1024 and rounded down: 16318412 / 1024 is 15935.9,
    // which gives 15935. A missing or unreadable number gives 0.
    struct Case {
        const char* text;
        int mb;
    } cases[] = {{"MemFree:  1000 kB\nMemTotal:       16318412 kB\n", 15935},
                 {"MemTotal: 2048 kB\n", 2},
                 {"MemFree: 5 kB\n", 0},
                 {"MemTotal: lots\n", 0}};
    for (const auto& c : cases) {
        auto path = temp.DataFolder() + "/meminfo";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before it is read.
        std::ofstream(path) << c.text;
        EXPECT_EQ(SystemDevice(1, 1, path).SystemMemoryMB(), c.mb) << c.text;
    }
    EXPECT_EQ(ReadMemTotalMB(temp.DataFolder() + "/none"), 0);
    EXPECT_GT(SystemDevice().SystemMemoryMB(), 0) << "this machine's /proc/meminfo";
}

TEST(SystemDevice, ScreenSizeComesFromTheWindowAndVibrationOnlyNotifies) {
    SystemDevice device(800, 600);
    EXPECT_EQ(device.ScreenWidth(), 800);
    device.SetScreenSize(1920, 1080);
    EXPECT_EQ(device.ScreenWidth(), 1920);
    EXPECT_EQ(device.ScreenHeight(), 1080);

    testkit::LogCapture logs;
    device.Vibrate();  // nobody listening yet
    int heard = 0;
    device.vibrated.Add([&] { ++heard; });
    device.Vibrate();
    device.Vibrate();
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(logs.Lines().empty());
}

TEST(SystemDevice, AThrowingVibrationListenerIsLoggedNotPassedOn) {
    SystemDevice real;
    testkit::FakeDevice fake;
    for (Device* device : {static_cast<Device*>(&real), static_cast<Device*>(&fake)}) {
        testkit::LogCapture logs;
        auto first = device->vibrated.Add([] { throw std::runtime_error("listener broke"); });
        EXPECT_NO_THROW(device->Vibrate());
        EXPECT_EQ(logs.Errors(), std::vector<std::string>{"listener broke"});
        device->vibrated.Remove(first);
        // An int is no std::exception and carries no message, yet it must be caught and logged as
        // well.
        device->vibrated.Add([] { throw 7; });
        EXPECT_NO_THROW(device->Vibrate());
        EXPECT_EQ(logs.Errors().size(), 2u);
    }
    EXPECT_EQ(fake.vibrations, 2);
}

}  // namespace
