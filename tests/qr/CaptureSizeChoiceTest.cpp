/*
 * Checks the choice of a capture size from a camera's list for a 540x960 screen, with the mode and
 * the memory varied. Each row isolates one rule, and several come in pairs that differ only in
 * order or by one unit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qr/CaptureSizeChoice.h"

using engine::CaptureSize;

TEST(CaptureSizeChoice, FollowsTheModeTheMemoryAndTheListsOrder) {
    constexpr int kLow = 0, kShape = 1, kQuality = 2;
    // Stands for no choice in the table, since value_or turns an empty result into it.
    constexpr CaptureSize kNone{};
    struct Case {
        const char* what;
        int mode, memoryMB;
        std::vector<CaptureSize> sizes;
        CaptureSize chosen;
    };
    // In the low mode a later size replaces an earlier one only if it has fewer pixels and no
    // worse shape, so the first two rows each keep their first entry. The cap at 720 applies up to
    // 2048 MB, but not to the screen's own size, turned or not.
    const Case cases[] = {
        {"fewer pixels, worse shape", kLow, 4096, {{960, 540}, {640, 480}}, {960, 540}},
        {"better shape, more pixels", kLow, 4096, {{640, 480}, {960, 540}}, {640, 480}},
        {"fewer pixels, same shape", kLow, 4096, {{960, 540}, {640, 360}}, {640, 360}},
        {"low memory caps at 720", kLow, 2048, {{960, 540}, {640, 480}}, {640, 480}},
        {"memory just above low", kLow, 2049, {{960, 540}, {640, 480}}, {960, 540}},
        {"the screen's size, turned", kShape, 2048, {{640, 480}, {960, 540}}, {960, 540}},
        {"a tie, nearer one last", kShape, 4096, {{640, 360}, {800, 450}}, {800, 450}},
        {"a tie, nearer one first", kShape, 4096, {{800, 450}, {640, 360}}, {800, 450}},
        {"shape before pixel count", kShape, 4096, {{800, 600}, {360, 640}}, {360, 640}},
        {"the screen's size beats the cap", kQuality, 2048, {{640, 480}, {540, 960}}, {540, 960}},
        {"equal pixel counts", kQuality, 4096, {{800, 450}, {450, 800}}, {800, 450}},
        {"most under the cap", kQuality, 2048, {{800, 600}, {640, 480}, {720, 480}}, {720, 480}},
        {"all too small", kLow, 4096, {{320, 240}, {639, 480}}, kNone},
        {"all too small", kShape, 4096, {{320, 240}, {176, 144}}, kNone},
        {"larger than the screen", kQuality, 4096, {{1280, 720}, {540, 961}}, kNone},
        {"an unknown mode", 3, 4096, {{960, 540}}, kNone},
    };
    for (const auto& c : cases) {
        const auto chosen =
            qr::ChooseCaptureSize(c.sizes, qr::DeviceCamera(c.mode), {540, 960, c.memoryMB});
        EXPECT_EQ(chosen.value_or(kNone), c.chosen) << c.what;
    }
}
